#pragma once
// PlayerIndicatorHandler: the ground indicator. It travels with the girl: in
// free mode it hangs under `girlParent` (a point that moves with her) with its
// world x held within ±6.67; while a finger is down it is set loose and only
// keeps pace with her progress along world z. Touch input switches the modes
// at press (OnMouseMovement) and release (OnFreeMovement). Its world rotation
// is reset to identity every frame, so it never turns with its parent. Before
// the first press it stays where the scene put it.

#include "core/Singleton.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Callback.h"

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class PlayerIndicatorHandler : public Singleton<PlayerIndicatorHandler> {
public:
    static void Reflect(Platform::TypeBuilder<PlayerIndicatorHandler>& t);

    void Update() override;

    // Finger-driven mode: detached, following the girl's z only.
    void OnMouseMovement();
    // Free mode: a child of girlParent again (world pose kept), x clamped each frame.
    void OnFreeMovement();

private:
    void UpdatePosition();
    void FitXOffset();

    Platform::Ref<Platform::Transform> girlParent;
    Platform::CallbackList onUpdate;
    Platform::Vector3 fp;
    Platform::Vector3 lp;
    Platform::Vector3 dif;
};
