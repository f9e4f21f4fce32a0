#include "platform/visual/CharacterRig.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/math/SameBits.h"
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
// its side by `spread` degrees (Euler angles); side is -1 for the left limb, +1 for the right.
Vector3 LimbAngles(float swing, float spread, float side) {
    return {-swing, 0, side * spread};
}

// A limb's primitive under its joint: the 2-unit capsule hangs from the joint down
// its length.
Matrix4 LimbShape(float length, float thickness) {
    return Matrix4::TRS({0, -length * 0.5f, 0}, Quaternion::Identity(),
                        {thickness, length * 0.5f, thickness});
}

}  // namespace

void CharacterRig::Reflect(TypeBuilder<CharacterRig>& t) {
    t.Field("look", &CharacterRig::look)
        .Field("clips", &CharacterRig::clips)
        .Field("tint", &CharacterRig::tint)
        .Field("castShadows", &CharacterRig::castShadows)
        .Field("animate", &CharacterRig::animate);
}

void CharacterRig::Awake() {
    Resolve();
}

void CharacterRig::OnEnable() {
    graphics_ = &GraphicsWorld::Of(Runtime::Current());
    graphics_->rigs.Add(this);
    posePhase_ = graphics_->NextPosePhase();
    poseDue_ = true;
    interval_ = 1;
}

void CharacterRig::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).rigs.Remove(this);
}

void CharacterRig::Resolve() {
    if (resolved_)
        return;
    resolved_ = true;
    own_ = &GetTransform();
    GraphicsWorld& world = GraphicsWorld::Of(Runtime::Current());
    if (look.IsSet())
        look_ = world.LoadRigLook(look.path);
    if (!look_)
        look_ = std::shared_ptr<const RigLook>(&DefaultLook(), [](const RigLook*) {});
    height_ = look_->legLength + look_->bodyHeight + look_->headSize * 0.95f;
    if (clips.IsSet())
        library_ = world.LoadClips(clips.path);
    BuildSkeleton();
    ApplyPose(0);  // the rest pose: what a ragdoll's joints are made in
}

void CharacterRig::BuildSkeleton() {
    const RigLook& k = *look_;
    Runtime& runtime = Runtime::Current();
    // The data's own skeleton objects where it lists them, new ones for the rest.
    auto child = [&runtime](Transform& parent, const char* name) -> Transform& {
        for (Transform* c : parent.GetChildren()) {
            if (c->GetGameObject().GetName() == name)
                return *c;
        }
        return runtime.CreateObject(name, &parent).GetTransform();
    };
    Transform& skeleton = child(GetTransform(), kRigSkeletonName);
    posing_.skeleton = skeleton;
    posing_.armRest = std::max(0.05f, k.armLength);
    const float legLength = k.legLength + k.legThickness * 0.5f;
    const Matrix4 shapes[] = {
        Matrix4::TRS({0, k.bodyHeight * 0.5f, 0}, Quaternion::Identity(),
                     {k.bodyWidth, k.bodyHeight * 0.5f, k.bodyDepth}),
        Matrix4::TRS({0, k.headSize * 0.45f, 0}, Quaternion::Identity(),
                     Vector3::One() * k.headSize),
        LimbShape(posing_.armRest, k.armThickness), LimbShape(posing_.armRest, k.armThickness),
        // Legs are a touch longer than the hip height so the feet meet the ground.
        LimbShape(legLength, k.legThickness), LimbShape(legLength, k.legThickness)};
    const Color colors[] = {k.bodyColor, k.headColor, k.armColor,
                            k.armColor,  k.legColor,  k.legColor};
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        parts_[i] = {i == static_cast<std::size_t>(RigPartId::Head) ? PrimitiveType::Sphere
                                                                    : PrimitiveType::Capsule,
                     shapes[i], colors[i]};
        posing_.partTransforms[i] = child(skeleton, kRigPartNames[i]);
        models_[i].valid = false;
    }
    // In the skeleton's order, whatever order the data listed them in, so that two
    // skeletons match child by child (the boss's swap to its ragdoll copies them so).
    for (std::size_t i = 0; i < parts_.size(); ++i)
        posing_.partTransforms[i]->SetSiblingIndex(static_cast<int>(i));
}

CharacterRig::TurnMemo& CharacterRig::Turn(TurnMemo& memo, Vector3 degrees) {
    // Bit for bit, so that -0 and 0 (whose rotations differ in a zero's sign) are told apart.
    if (!memo.valid || !SameBits(memo.degrees, degrees)) {
        memo.degrees = degrees;
        memo.turn = Quaternion::Euler(degrees);
        memo.valid = true;
        memo.unitValid = false;
    }
    return memo;
}

AnimationSource* CharacterRig::FindSource() {
    if (source_.Get())
        return sourceCast_;
    // On this object, else the nearest parent: a model child under the animated root.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        for (const auto& c : t->GetGameObject().GetComponents()) {
            if (auto* s = dynamic_cast<AnimationSource*>(c.get())) {
                source_ = c.get();
                sourceCast_ = s;
                stateKnown_ = false;  // a new source's state is read in full
                return s;
            }
        }
    }
    return nullptr;
}

void CharacterRig::LateUpdate() {
    if (!animate)
        return;
    const Clock& clock = Runtime::Current().GetClock();
    if (Advance(clock.deltaTime) && PosesThisFrame(clock.frameCount))
        Pose();
}

void CharacterRig::Animate(float deltaTime) {
    if (Advance(deltaTime))
        Pose();
}

bool CharacterRig::PosesThisFrame(long frame) {
    if (poseDue_) {
        poseDue_ = false;
        return true;
    }
    // A far figure is measured again only in the frames it could pose in at half rate:
    // one coming nearer poses at most a frame late.
    if (interval_ > 1 && !RigPoseRate::PosesIn(frame, posePhase_, 2))
        return false;
    const Transform& t = *own_;
    interval_ = graphics_->PoseRate(frame).Interval(t.GetPosition(), height_ * t.GetLossyScale().y);
    return RigPoseRate::PosesIn(frame, posePhase_, interval_);
}

bool CharacterRig::Advance(float deltaTime) {
    Resolve();
    const AnimationSource* source = FindSource();
    // A switched-off controller freezes the figure mid-move (a mob stopped by the level's end).
    if (source && !source->IsAnimationPlaying())
        return false;
    const std::uint32_t entry = source ? source->GetAnimationStateEntryCount() : 0;
    // A source that counts its entries names a new state only with a new count.
    const bool sameState =
        stateKnown_ && entry == playingEntry_ && source && source->CountsStateEntries();
    const std::string_view state =
        sameState ? std::string_view(playingState_)
                  : (source ? source->GetAnimationStateName() : std::string_view("Idle"));
    stateKnown_ = source != nullptr;
    if (!sameState && (state != playingState_ || entry != playingEntry_)) {
        const bool reentered = state == playingState_;
        playingState_ = std::string(state);
        playingEntry_ = entry;
        const RigClip* next = library_ ? library_->FindClipForState(state) : nullptr;
        if (next != clip_ || !next || reentered) {
            fromPose_ = posing_.pose;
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
    blending_ = blendLeft_ > 0;
    if (blending_)
        blendLeft_ = std::max(0.0f, blendLeft_ - deltaTime);
    return true;
}

void CharacterRig::Pose() {
    // The part objects lie scattered in memory: ask for them before sampling the clip,
    // so that the writes at the end find them at hand.
    PrefetchParts();
    // And for the rig's own posing state.
    const auto* own = reinterpret_cast<const char*>(&posing_);
    for (const char* line = own; line < own + sizeof(Posing); line += 64)
        __builtin_prefetch(line, 1);
    const RigPose target = clip_ ? clip_->Sample(clipTime_) : RigPose{};
    if (blending_) {
        const float t = blendTime_ > 0 ? 1 - blendLeft_ / blendTime_ : 1;
        posing_.pose = RigPose::Lerp(fromPose_, target, t);
    } else {
        posing_.pose = target;
    }
    const AnimationSource* source = FindSource();
    const std::string_view armsName = library_ ? std::string_view(library_->armsParameter) : "Arms";
    posing_.arms = source ? source->GetAnimationFloat(armsName).value_or(0.0f) : 0.0f;
    ApplyPose(posing_.arms);
}

void CharacterRig::ApplyPose(float arms) {
    const RigLook& k = look_ ? *look_ : DefaultLook();
    const RigPose& p = posing_.pose;
    std::array<Transform*, static_cast<std::size_t>(RigPartId::Count)> parts;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = posing_.partTransforms[i].Get();
    // The whole figure about its feet, on the skeleton's root. Each part's position and
    // rotation go in one write; a rotation the memo already normalised is stored as is,
    // a product is normalised here, as SetLocalRotation would.
    if (Transform* root = posing_.skeleton.Get()) {
        root->SetLocalPose({0, p.Get(RigChannel::RootLift), 0},
                           Turn(posing_.turns.back(),
                                {p.Get(RigChannel::RootPitch), 0, p.Get(RigChannel::RootRoll)})
                               .Unit());
    }
    // Every part relative to that root; the head and arms ride on the body.
    const Vector3 hip{0, k.legLength, 0};
    auto turn = [this](RigPartId id, Vector3 degrees) -> TurnMemo& {
        return Turn(posing_.turns[static_cast<std::size_t>(id)], degrees);
    };
    TurnMemo& bodyTurn = turn(
        RigPartId::Body,
        {p.Get(RigChannel::BodyLean), p.Get(RigChannel::BodyTurn), -p.Get(RigChannel::BodyTilt)});
    const Quaternion body = bodyTurn.turn;
    auto place = [&parts](RigPartId id, Vector3 position, Quaternion unitRotation, Vector3 scale) {
        if (Transform* t = parts[static_cast<std::size_t>(id)]) {
            t->SetLocalPose(position, unitRotation);
            if (t->GetLocalScale() != scale)
                t->SetLocalScale(scale);
        }
    };
    place(RigPartId::Body, hip, bodyTurn.Unit(), Vector3::One());
    place(RigPartId::Head, hip + body * Vector3{0, k.bodyHeight, 0},
          (body *
           turn(RigPartId::Head, {p.Get(RigChannel::HeadNod), p.Get(RigChannel::HeadTurn), 0}).turn)
              .Normalized(),
          Vector3::One());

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
        const RigPartId arm = s == 0 ? RigPartId::ArmLeft : RigPartId::ArmRight;
        const RigPartId leg = s == 0 ? RigPartId::LegLeft : RigPartId::LegRight;
        const Vector3 shoulder{side * shoulderX, shoulderY, 0};
        place(arm, hip + body * shoulder,
              (body * turn(arm, LimbAngles(p.Get(armSwing[s]), p.Get(armSpread[s]), side)).turn)
                  .Normalized(),
              {1, armLen / posing_.armRest, 1});
        place(leg, {side * k.hipWidth * 0.5f, k.legLength, 0},
              turn(leg, LimbAngles(p.Get(legSwing[s]), p.Get(legSpread[s]), side)).Unit(),
              Vector3::One());
    }
}

bool CharacterRig::GetSkeletonModel(const Matrix4& objectWorld, Matrix4& out) const {
    const Transform* t = posing_.skeleton.Get();
    if (!t)
        return false;
    if (t->GetParent() != own_) {  // own_ is set before the skeleton is built
        out = Matrix4::TRS(t->GetPosition(), t->GetRotation(), t->GetLossyScale());
        return true;
    }
    out = objectWorld * skeletonModel_.At(t->GetChangeCount(), [t] {
        return Matrix4::TRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
    });
    return true;
}

bool CharacterRig::GetPartModel(RigPartId id, const Matrix4& skeletonWorld, Matrix4& out) const {
    return ModelOf(static_cast<std::size_t>(id), posing_.skeleton.Get(), skeletonWorld, out);
}

void CharacterRig::GetPartModels(const Matrix4& skeletonWorld, PartModels& out,
                                 PartsPresent& present) const {
    const Transform* skeleton = posing_.skeleton.Get();
    for (std::size_t i = 0; i < parts_.size(); ++i)
        present[i] = ModelOf(i, skeleton, skeletonWorld, out[i]);
}

void CharacterRig::PrefetchParts() const {
    if (const Transform* skeleton = posing_.skeleton.Get())
        skeleton->PrefetchLocalPose();
    for (const Ref<Transform>& part : posing_.partTransforms) {
        if (const Transform* t = part.Get())
            t->PrefetchLocalPose();
    }
}

bool CharacterRig::ModelOf(std::size_t i, const Transform* skeleton, const Matrix4& skeletonWorld,
                           Matrix4& out) const {
    const Transform* t = posing_.partTransforms[i].Get();
    if (!t)
        return false;
    if (t->GetParent() != skeleton) {
        // Moved out of the skeleton by code: drawn where it is.
        out =
            Matrix4::TRS(t->GetPosition(), t->GetRotation(), t->GetLossyScale()) * parts_[i].local;
        return true;
    }
    // Relative to the skeleton, kept until the part's object next changes.
    out = skeletonWorld * models_[i].At(t->GetChangeCount(), [this, i, t] {
        return Matrix4::TRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale()) *
               parts_[i].local;
    });
    return true;
}

Vector3 CharacterRig::GetArmTip(bool right) const {
    const Transform* arm = GetPartTransform(right ? RigPartId::ArmRight : RigPartId::ArmLeft);
    return arm ? arm->TransformPoint({0, -posing_.armRest, 0}) : GetTransform().GetPosition();
}

}  // namespace Platform
