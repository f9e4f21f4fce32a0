#pragma once
// Singleton<T>: base of the scene-scoped single-instance components. Its
// creation hook stores the instance in I, unconditionally: the most recently
// created instance wins, and after a scene reload I names the new scene's
// instance as soon as its creation hook has run. I is a weak handle, so code
// that reaches it between scenes finds null instead of a freed object.
//
// Game code calls through Get(), never through I directly: a scene that lacks
// the component then logs it once and the call is skipped, rather than the
// game stopping on a null instance.
//
//   if (UIManager* ui = UIManager::Get())
//       ui->OnFail();
//
// Find() asks without a report, where the instance may be gone on an ordinary
// path of the game.

#include <typeinfo>

#include "platform/data/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/MissingReference.h"

template <class T>
class Singleton : public Platform::Component {
public:
    inline static Platform::Ref<T> I;

    // The scene's instance, or null (reported once per scene) when it has none.
    [[nodiscard]] static T* Get() {
        if (T* instance = I.Get())
            return instance;
        const Platform::TypeInfo* type = Platform::TypeRegistry::Instance().Find(typeid(T));
        Platform::ReportMissing(type ? type->name : typeid(T).name());
        return nullptr;
    }

    // The scene's instance, or null without a report: for a caller to whom its
    // absence is an ordinary state of the game (the girl, carried off by a mob
    // after a loss, leaves the scene with it), never a broken scene.
    [[nodiscard]] static T* Find() { return I.Get(); }

    void Awake() override { I = static_cast<T*>(this); }
};
