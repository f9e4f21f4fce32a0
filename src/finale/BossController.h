#pragma once
// BossController: swaps the animated boss for his ragdoll at the end of the
// flight. The ragdoll (hidden until then) appears where the animated boss
// stood, its rig's direct children take the world pose and local scale of the
// animated rig's children of the same index, and its body is shoved along its
// own forward with force 200, so it tumbles on. ragdollRig's children match
// animatedRig's one to one, in order.

#include "core/Singleton.h"

namespace Platform {
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class BossController : public Singleton<BossController> {
public:
    static constexpr float RagdollPush = 200.0f;

    static void Reflect(Platform::TypeBuilder<BossController>& t);

    void SwitchToRagdoll();

private:
    void getAnimationDataForRagdoll();

    Platform::Ref<Platform::GameObject> animated;
    Platform::Ref<Platform::GameObject> ragdoll;
    Platform::Ref<Platform::Transform> animatedRig;
    Platform::Ref<Platform::Transform> ragdollRig;
};
