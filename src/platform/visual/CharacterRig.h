#pragma once
// CharacterRig: a small articulated figure built from primitives (body, head,
// two arms, two legs), standing on its object's origin and facing its +z. Each
// late frame it reads the animation controller on its object or its nearest
// parent (see AnimationSource), plays the clip named after the current state from its clip
// library, cross-fading from the previous pose, and scales arm length between
// the look's armLength and fullArmLength by the "Arms" parameter (unclamped, so
// a 13th diamond still shows). While that controller is disabled the figure
// holds its pose. Proportions and colours come from a look file,
// so the boy, the girl and the mobs differ in data only. Posing runs headless;
// the renderer draws the parts it leaves in GetParts.

#include <array>
#include <memory>
#include <string>

#include "platform/data/TemplateRef.h"
#include "platform/visual/Matrix4.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/RigClips.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class AnimationSource;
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
        b.Field("legLength", &RigLook::legLength)
            .Field("legThickness", &RigLook::legThickness)
            .Field("hipWidth", &RigLook::hipWidth)
            .Field("bodyHeight", &RigLook::bodyHeight)
            .Field("bodyWidth", &RigLook::bodyWidth)
            .Field("bodyDepth", &RigLook::bodyDepth)
            .Field("headSize", &RigLook::headSize)
            .Field("armLength", &RigLook::armLength)
            .Field("fullArmLength", &RigLook::fullArmLength)
            .Field("armThickness", &RigLook::armThickness)
            .Field("bodyColor", &RigLook::bodyColor)
            .Field("headColor", &RigLook::headColor)
            .Field("armColor", &RigLook::armColor)
            .Field("legColor", &RigLook::legColor);
    }
};

enum class RigPartId { Body, Head, ArmLeft, ArmRight, LegLeft, LegRight, Count };

struct RigPart {
    PrimitiveType shape = PrimitiveType::Capsule;
    Matrix4 local;  // relative to the rig's object
    Color color;
};

class CharacterRig final : public Component {
public:
    static void Reflect(TypeBuilder<CharacterRig>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Reads the animation source and advances the pose by `deltaTime` seconds
    // (LateUpdate does this with the frame's scaled delta time).
    void Animate(float deltaTime);

    [[nodiscard]] const std::array<RigPart, static_cast<std::size_t>(RigPartId::Count)>& GetParts()
        const {
        return parts_;
    }
    [[nodiscard]] const RigPose& GetPose() const { return pose_; }
    [[nodiscard]] const RigLook& GetLook() const { return *look_; }
    // World position of a hand: the far end of the arm.
    [[nodiscard]] Vector3 GetArmTip(bool right) const;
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

private:
    void Resolve();
    [[nodiscard]] AnimationSource* FindSource();
    void BuildParts(float arms);

    std::shared_ptr<const RigLook> look_;
    std::shared_ptr<const RigClipLibrary> library_;
    const RigClip* clip_ = nullptr;  // owned by library_
    std::string playingState_;
    std::uint32_t playingEntry_ = 0;
    std::string playingClip_;
    float clipTime_ = 0;
    float blendTime_ = 0;
    float blendLeft_ = 0;
    RigPose fromPose_;
    RigPose pose_;
    float arms_ = 0;
    Ref<Component> source_;
    bool resolved_ = false;
    std::array<RigPart, static_cast<std::size_t>(RigPartId::Count)> parts_{};
    std::array<Vector3, 2> armTips_{};  // left, right, object space
};

}  // namespace Platform
