#pragma once
// FixPosition: pins chosen coordinates of its object's position to fixed
// values every frame, in world space or, with isLocal, in its parent's space.
// The offsets are the coordinates themselves, not distances from where the
// object is. The flags and isLocal are read once, in the start hook; changing
// them later changes nothing. The pins run in the frame hook, after physics
// and before tweens, in the order x, y, z.

#include "platform/scene/Callback.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class FixPosition : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<FixPosition>& t);

    void Start() override;
    void Update() override;

    bool x = false;
    float xOffset = 0;
    bool y = false;
    float yOffset = 0;
    bool z = false;
    float zOffset = 0;
    bool isLocal = false;

private:
    void Fix_X();
    void Fix_Y();
    void Fix_Z();
    void Fix_LocalX();
    void Fix_LocalY();
    void Fix_LocalZ();

    Platform::CallbackList onUpdate;  // the pins chosen by the start hook
};
