#pragma once
// AnimationSystem: the runtime service that advances every enabled Animator
// once per frame, in the order they were enabled, from a FramePhase::Tweens
// hook: after the frame hooks and routines (so triggers set there take effect
// in the same frame) and before the late-frame hooks. It also keeps each
// animation controller file parsed once.
//
// Animators install it on first use; install it yourself after the tween
// engine (InstallTweens) so tween callbacks run before animators advance.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class Animator;
class AnimatorController;
class AssetLibrary;

class AnimationSystem final : public Service {
public:
    // The runtime's system, installed with its phase hook on the first call.
    static AnimationSystem& Install(Runtime& runtime);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    // Advances every enabled animator by `dt` seconds.
    void Advance(float dt);

    // The controller at an assets-relative path, parsed once; null (with its
    // errors added to the library, which logs them) when it cannot be read.
    std::shared_ptr<const AnimatorController> LoadController(AssetLibrary& assets,
                                                             std::string_view path);

private:
    std::vector<Ref<Animator>> animators_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

// Installs the animation system on `runtime` (the same as AnimationSystem::Install).
void InstallAnimation(Runtime& runtime);

// Parses every controller under animation/ of the assets folder and adds their
// problems to the library's errors, for --validate.
void ValidateAnimationAssets(AssetLibrary& assets);

// Registers Animator and SplineFollower with the data layer.
void RegisterAnimationTypes();

}  // namespace Platform
