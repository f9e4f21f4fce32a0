#include "platform/visual/CharacterRig.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/visual/AnimationSource.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

const RigLook& DefaultLook() {
    static const RigLook look;
    return look;
}

// A limb hanging down (-y) from its joint, swung forward by `swing` and out to
// its side by `spread` degrees; side is -1 for the left limb, +1 for the right.
Quaternion LimbRotation(float swing, float spread, float side) {
    return Quaternion::Euler(-swing, 0, side * spread);
}

Matrix4 LimbMatrix(const Matrix4& parent, Vector3 joint, Quaternion rot, float length,
                   float thickness) {
    // The capsule is 2 units tall; its centre sits half a limb below the joint.
    return parent * Matrix4::TRS(joint, rot, Vector3::One()) *
           Matrix4::TRS({0, -length * 0.5f, 0}, Quaternion::Identity(),
                        {thickness, length * 0.5f, thickness});
}

}  // namespace

void CharacterRig::Reflect(TypeBuilder<CharacterRig>& t) {
    t.Field("look", &CharacterRig::look)
        .Field("clips", &CharacterRig::clips)
        .Field("tint", &CharacterRig::tint)
        .Field("castShadows", &CharacterRig::castShadows);
}

void CharacterRig::Awake() {
    Resolve();
}

void CharacterRig::OnEnable() {
    GraphicsWorld::Of(GetGameObject().GetRuntime()).rigs.Add(this);
}

void CharacterRig::OnDisable() {
    GraphicsWorld::Of(GetGameObject().GetRuntime()).rigs.Remove(this);
}

void CharacterRig::Resolve() {
    if (resolved_)
        return;
    resolved_ = true;
    GraphicsWorld& world = GraphicsWorld::Of(GetGameObject().GetRuntime());
    if (look.IsSet())
        look_ = world.LoadRigLook(look.path);
    if (!look_)
        look_ = std::shared_ptr<const RigLook>(&DefaultLook(), [](const RigLook*) {});
    if (clips.IsSet())
        library_ = world.LoadClips(clips.path);
    BuildParts(0);
}

AnimationSource* CharacterRig::FindSource() {
    if (Component* c = source_.Get())
        return dynamic_cast<AnimationSource*>(c);
    // On this object, else the nearest parent: a model child under the animated root.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        for (const auto& c : t->GetGameObject().GetComponents()) {
            if (auto* s = dynamic_cast<AnimationSource*>(c.get())) {
                source_ = c.get();
                return s;
            }
        }
    }
    return nullptr;
}

void CharacterRig::LateUpdate() {
    Animate(Runtime::Current().GetClock().deltaTime);
}

void CharacterRig::Animate(float deltaTime) {
    Resolve();
    const AnimationSource* source = FindSource();
    // A switched-off controller freezes the figure mid-move (a mob stopped by the level's end).
    if (source && !source->IsAnimationPlaying())
        return;
    const std::string_view state = source ? source->GetAnimationStateName() : "Idle";
    const std::uint32_t entry = source ? source->GetAnimationStateEntryCount() : 0;
    if (state != playingState_ || entry != playingEntry_) {
        const bool reentered = state == playingState_;
        playingState_ = std::string(state);
        playingEntry_ = entry;
        const RigClip* next = library_ ? library_->FindClipForState(state) : nullptr;
        if (next != clip_ || !next || reentered) {
            fromPose_ = pose_;
            clip_ = next;
            clipTime_ = 0;
            blendTime_ = clip_ ? clip_->blendTime : 0;
            blendLeft_ = blendTime_;
            playingClip_ = clip_ ? clip_->name : "";
        }
    }
    float rate = 1;
    if (clip_ && source && !clip_->speedParameter.empty()) {
        rate = source->GetAnimationFloat(clip_->speedParameter).value_or(1.0f);
    }
    clipTime_ += deltaTime * rate;
    const RigPose target = clip_ ? clip_->Sample(clipTime_) : RigPose{};
    if (blendLeft_ > 0) {
        blendLeft_ = std::max(0.0f, blendLeft_ - deltaTime);
        const float t = blendTime_ > 0 ? 1 - blendLeft_ / blendTime_ : 1;
        pose_ = RigPose::Lerp(fromPose_, target, t);
    } else {
        pose_ = target;
    }
    const std::string armsName = library_ ? library_->armsParameter : "Arms";
    arms_ = source ? source->GetAnimationFloat(armsName).value_or(0.0f) : 0.0f;
    BuildParts(arms_);
}

void CharacterRig::BuildParts(float arms) {
    const RigLook& k = look_ ? *look_ : DefaultLook();
    const RigPose& p = pose_;
    const Matrix4 root = Matrix4::TRS(
        {0, p.Get(RigChannel::RootLift), 0},
        Quaternion::Euler(p.Get(RigChannel::RootPitch), 0, p.Get(RigChannel::RootRoll)),
        Vector3::One());
    const Vector3 hip{0, k.legLength, 0};
    const Matrix4 body = root * Matrix4::TRS(hip,
                                             Quaternion::Euler(p.Get(RigChannel::BodyLean),
                                                               p.Get(RigChannel::BodyTurn),
                                                               -p.Get(RigChannel::BodyTilt)),
                                             Vector3::One());
    auto part = [this](RigPartId id) -> RigPart& { return parts_[static_cast<std::size_t>(id)]; };

    part(RigPartId::Body) = {
        PrimitiveType::Capsule,
        body * Matrix4::TRS({0, k.bodyHeight * 0.5f, 0}, Quaternion::Identity(),
                            {k.bodyWidth, k.bodyHeight * 0.5f, k.bodyDepth}),
        k.bodyColor};
    const Matrix4 neck = body * Matrix4::TRS({0, k.bodyHeight, 0},
                                             Quaternion::Euler(p.Get(RigChannel::HeadNod),
                                                               p.Get(RigChannel::HeadTurn), 0),
                                             Vector3::One());
    part(RigPartId::Head) = {PrimitiveType::Sphere,
                             neck * Matrix4::TRS({0, k.headSize * 0.45f, 0}, Quaternion::Identity(),
                                                 Vector3::One() * k.headSize),
                             k.headColor};

    // Arm length follows "Arms" without a clamp, as the reach does; a floor keeps it drawable.
    const float reach = 1 + p.Get(RigChannel::ArmsReach);
    const float armLen =
        std::max(0.05f, (k.armLength + (k.fullArmLength - k.armLength) * arms) * reach);
    const float shoulderX = k.bodyWidth * 0.5f + k.armThickness * 0.5f;
    const float shoulderY = k.bodyHeight * 0.85f;
    const RigChannel armSwing[2] = {RigChannel::ArmLSwing, RigChannel::ArmRSwing};
    const RigChannel armSpread[2] = {RigChannel::ArmLSpread, RigChannel::ArmRSpread};
    const RigChannel legSwing[2] = {RigChannel::LegLSwing, RigChannel::LegRSwing};
    const RigChannel legSpread[2] = {RigChannel::LegLSpread, RigChannel::LegRSpread};
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const Vector3 shoulder{side * shoulderX, shoulderY, 0};
        const Quaternion arm = LimbRotation(p.Get(armSwing[s]), p.Get(armSpread[s]), side);
        part(s == 0 ? RigPartId::ArmLeft : RigPartId::ArmRight) = {
            PrimitiveType::Capsule, LimbMatrix(body, shoulder, arm, armLen, k.armThickness),
            k.armColor};
        armTips_[static_cast<std::size_t>(s)] =
            body.MultiplyPoint3x4(shoulder + arm * Vector3{0, -armLen, 0});

        const Vector3 hipJoint{side * k.hipWidth * 0.5f, k.legLength, 0};
        const Quaternion leg = LimbRotation(p.Get(legSwing[s]), p.Get(legSpread[s]), side);
        // Legs are a touch longer than the hip height so the feet meet the ground.
        part(s == 0 ? RigPartId::LegLeft : RigPartId::LegRight) = {
            PrimitiveType::Capsule,
            LimbMatrix(root, hipJoint, leg, k.legLength + k.legThickness * 0.5f, k.legThickness),
            k.legColor};
    }
}

Vector3 CharacterRig::GetArmTip(bool right) const {
    const Transform& t = GetTransform();
    const Matrix4 world = Matrix4::TRS(t.GetPosition(), t.GetRotation(), t.GetLossyScale());
    return world.MultiplyPoint3x4(armTips_[right ? 1 : 0]);
}

}  // namespace Platform
