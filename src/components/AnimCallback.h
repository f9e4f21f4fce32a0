#pragma once
// AnimCallback: lets animation events fire scene events by number. An
// animation event calls CallEventByID with its integer argument; event number
// i is evts[i]. A number outside the table (negative, or at or past its end)
// fires nothing, as an empty slot does: an animation may carry more events
// than a given object answers.

#include <vector>

#include "platform/data/SceneEvent.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class AnimCallback : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<AnimCallback>& t);

    void CallEventByID(int id);

    std::vector<Platform::SceneEvent> evts;
};
