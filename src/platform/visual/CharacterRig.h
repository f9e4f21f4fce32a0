#pragma once
// CharacterRig: a small articulated figure built from primitives (body, head,
// two arms, two legs), standing on its object's origin and facing its +z.
//
// Its skeleton is made of objects: a child "Rig" of the rig's object, and under
// it, in this order, "Body", "Head", "ArmL", "ArmR", "LegL" and "LegR", each
// placed at its joint (the waist, the neck, a shoulder, a hip) and turned as
// the part is; an arm's length is its local y scale. The rig uses such
// children when the data lists them (a ragdoll gives them bodies, colliders and
// joints) and makes the missing ones, puts them first under "Rig" in this order
// and places them in the rest pose when it wakes. The renderer draws each part from its object, so
// whatever moves the objects (the pose, physics, code) moves the figure.
//
// Each late frame an animated rig reads the animation controller on its object
// or its nearest parent (see AnimationSource), plays the clip named after the
// current state from its clip library, cross-fading from the previous pose, and
// scales arm length between the look's armLength and fullArmLength by the
// "Arms" parameter (unclamped, so a 13th diamond still shows). The clip's clock
// runs every frame; the pose is worked out every frame for a figure near the
// main camera and every few frames for a small, far one (RigPoseRate). While
// that controller is disabled the figure holds its pose. A rig with `animate` false
// never poses its skeleton after the rest pose (a ragdoll's, moved by physics).
// Proportions and colours come from a look file, so the boy, the girl and the
// mobs differ in data only. Posing runs headless.

#include <array>
#include <memory>
#include <string>

#include "platform/data/FieldRule.h"
#include "platform/data/TemplateRef.h"
#include "platform/visual/Matrix4.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/RigClips.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

class AnimationSource;
class GraphicsWorld;
template <class T>
class TypeBuilder;

// Proportions in units and colours of one kind of character (assets/rigs/<name>.json).
struct RigLook {
    float legLength = 0.7f;
    float legThickness = 0.22f;
    float hipWidth = 0.26f;
    float bodyHeight = 0.75f;
    float bodyWidth = 0.5f;
    float bodyDepth = 0.32f;
    float headSize = 0.42f;
    float armLength = 0.65f;     // at "Arms" 0
    float fullArmLength = 1.6f;  // at "Arms" 1
    float armThickness = 0.16f;
    Color bodyColor{0.3f, 0.45f, 0.8f};
    Color headColor{0.96f, 0.8f, 0.66f};
    Color armColor{0.96f, 0.8f, 0.66f};
    Color legColor{0.2f, 0.22f, 0.3f};

    template <class B>
    static void Reflect(B& b) {
        b.Field("legLength", &RigLook::legLength, AtLeast(0))
            .Field("legThickness", &RigLook::legThickness, AtLeast(0))
            .Field("hipWidth", &RigLook::hipWidth, AtLeast(0))
            .Field("bodyHeight", &RigLook::bodyHeight, AtLeast(0))
            .Field("bodyWidth", &RigLook::bodyWidth, AtLeast(0))
            .Field("bodyDepth", &RigLook::bodyDepth, AtLeast(0))
            .Field("headSize", &RigLook::headSize, AtLeast(0))
            .Field("armLength", &RigLook::armLength, AtLeast(0))
            .Field("fullArmLength", &RigLook::fullArmLength, AtLeast(0))
            .Field("armThickness", &RigLook::armThickness, AtLeast(0))
            .Field("bodyColor", &RigLook::bodyColor)
            .Field("headColor", &RigLook::headColor)
            .Field("armColor", &RigLook::armColor)
            .Field("legColor", &RigLook::legColor);
    }
};

enum class RigPartId { Body, Head, ArmLeft, ArmRight, LegLeft, LegRight, Count };

// The objects' names under "Rig", in RigPartId order.
inline constexpr const char* kRigPartNames[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
inline constexpr const char* kRigSkeletonName = "Rig";

// How a part is drawn; its object is GetPartTransform's.
struct RigPart {
    PrimitiveType shape = PrimitiveType::Capsule;
    Matrix4 local;  // the primitive relative to its part's object
    Color color;
};

class CharacterRig final : public Component {
public:
    static void Reflect(TypeBuilder<CharacterRig>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Reads the animation source, advances the clip by `deltaTime` seconds and poses
    // the figure (LateUpdate advances by the frame's scaled delta time and poses at
    // the figure's pose rate).
    void Animate(float deltaTime);

    [[nodiscard]] const std::array<RigPart, static_cast<std::size_t>(RigPartId::Count)>& GetParts()
        const {
        return parts_;
    }
    // The skeleton's root, "Rig" (null only if it was destroyed).
    [[nodiscard]] Transform* GetSkeleton() const { return posing_.skeleton.Get(); }
    [[nodiscard]] Transform* GetPartTransform(RigPartId id) const {
        return posing_.partTransforms[static_cast<std::size_t>(id)].Get();
    }
    // The skeleton root's world matrix, given the rig object's (what the renderer has at
    // hand); false when the skeleton is gone.
    [[nodiscard]] bool GetSkeletonModel(const Matrix4& objectWorld, Matrix4& out) const;
    // Every part's model at once (GetPartModel for each), for the renderer: `present`
    // says which parts still have their object.
    using PartModels = std::array<Matrix4, static_cast<std::size_t>(RigPartId::Count)>;
    using PartsPresent = std::array<bool, static_cast<std::size_t>(RigPartId::Count)>;
    void GetPartModels(const Matrix4& skeletonWorld, PartModels& out, PartsPresent& present) const;
    // Where a part's primitive is drawn, given the skeleton root's world matrix;
    // false when the part's object is gone.
    [[nodiscard]] bool GetPartModel(RigPartId id, const Matrix4& skeletonWorld, Matrix4& out) const;
    // Asks the memory for the skeleton's and the parts' transforms without waiting for
    // them: the renderer calls it some figures before it asks for their models.
    void PrefetchParts() const;
    [[nodiscard]] const RigPose& GetPose() const { return posing_.pose; }
    [[nodiscard]] const RigLook& GetLook() const { return *look_; }
    // World position of a hand: the far end of the arm.
    [[nodiscard]] Vector3 GetArmTip(bool right) const;
    [[nodiscard]] bool IsAnimated() const { return animate; }
    [[nodiscard]] const std::string& GetPlayingClip() const { return playingClip_; }
    // Seconds into the playing clip, at its playback rate.
    [[nodiscard]] float GetClipTime() const { return clipTime_; }
    // Colour of the whole figure multiplied by this (fades, hit flashes).
    [[nodiscard]] Color GetTint() const { return tint; }
    void SetTint(Color c) { tint = c; }

    AssetPath look;                      // rig look file; built-in proportions when unset
    AssetPath clips{"rigs/clips.json"};  // clip library
    Color tint = Color::White();
    bool castShadows = true;
    bool animate = true;  // false: the skeleton stays where physics or code puts it

private:
    void Resolve();
    void BuildSkeleton();
    [[nodiscard]] AnimationSource* FindSource();
    // The clip's and the cross-fade's clocks; false while the source holds the figure still.
    bool Advance(float deltaTime);
    // The pose at the clocks' time, on the skeleton.
    void Pose();
    [[nodiscard]] bool PosesThisFrame(long frame);
    void ApplyPose(float arms);
    // Quaternion::Euler(degrees) and, once asked for, its normalised form (what a
    // transform stores), taken again only when the angles change bit for bit: many
    // channels hold still through a clip (a walk's head and root).
    struct TurnMemo {
        Vector3 degrees;
        Quaternion turn;
        Quaternion unit;
        bool valid = false;
        bool unitValid = false;
        [[nodiscard]] const Quaternion& Unit() {
            if (!unitValid) {
                unit = turn.Normalized();
                unitValid = true;
            }
            return unit;
        }
    };
    static TurnMemo& Turn(TurnMemo& memo, Vector3 degrees);
    // A matrix made from one transform's local values, kept while that transform's
    // change count (Transform::GetChangeCount) stays what it was when it was made.
    struct KeptModel {
        Matrix4 matrix;
        std::uint32_t stamp = 0;
        bool valid = false;
        template <class Make>
        const Matrix4& At(std::uint32_t changeCount, Make&& make) {
            if (!valid || stamp != changeCount) {
                matrix = make();
                stamp = changeCount;
                valid = true;
            }
            return matrix;
        }
    };
    bool ModelOf(std::size_t part, const Transform* skeleton, const Matrix4& skeletonWorld,
                 Matrix4& out) const;

    static constexpr std::size_t kParts = static_cast<std::size_t>(RigPartId::Count);

    // What every late frame reads, side by side, then what a pose reads and writes.
    GraphicsWorld* graphics_ = nullptr;      // the runtime's, while enabled
    const Transform* own_ = nullptr;         // the rig's object's, from its wake
    AnimationSource* sourceCast_ = nullptr;  // source_ seen as a source, while source_ lives
    Ref<Component> source_;
    const RigClip* clip_ = nullptr;  // owned by library_
    float clipTime_ = 0;
    float blendTime_ = 0;
    float blendLeft_ = 0;
    float height_ = 0;  // the figure standing, from its look, units
    unsigned posePhase_ = 0;
    int interval_ = 1;  // frames between poses, as last measured
    std::uint32_t playingEntry_ = 0;
    bool blending_ = false;  // the cross-fade ran in the last Advance
    bool poseDue_ = true;    // poses in its next late frame whatever its rate
    bool resolved_ = false;
    std::string playingState_;
    bool stateKnown_ = false;  // playingState_ is the source's state at playingEntry_
    // What a pose reads and writes, one run of lines that Pose asks the memory for
    // before it samples the clip (a far figure poses every few frames, and its rig is
    // cold in memory then).
    struct Posing {
        RigPose pose;
        float arms = 0;
        float armRest = 0.65f;  // the arm's length at local y scale 1
        Ref<Transform> skeleton;
        std::array<Ref<Transform>, kParts> partTransforms{};  // the parts' objects under it
        std::array<TurnMemo, kParts + 1> turns{};             // parts, root
    };
    Posing posing_;
    std::shared_ptr<const RigLook> look_;
    std::shared_ptr<const RigClipLibrary> library_;

    RigPose fromPose_;
    std::string playingClip_;
    std::array<RigPart, kParts> parts_{};
    // Each part's model relative to the skeleton root, and the skeleton root's local
    // matrix, each kept until its object next changes.
    mutable std::array<KeptModel, kParts> models_{};
    mutable KeptModel skeletonModel_;
};

}  // namespace Platform
