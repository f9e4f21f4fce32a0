#pragma once
// Singleton<T>: base of the scene-scoped single-instance components. Its
// creation hook stores the instance in I, unconditionally: the most recently
// created instance wins, and after a scene reload I names the new scene's
// instance as soon as its creation hook has run. I is a weak handle, so code
// that reaches it between scenes finds null instead of a freed object.

#include "platform/scene/Component.h"

template <class T>
class Singleton : public Platform::Component {
public:
    inline static Platform::Ref<T> I;

    void Awake() override { I = static_cast<T*>(this); }
};
