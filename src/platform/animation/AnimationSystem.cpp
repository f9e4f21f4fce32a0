/*
 * Keeps the list of enabled animators and advances them from one hook in the tween phase.
 * Animators add and remove themselves as they are enabled and disabled, and fetch their parsed
 * controllers from the cache here. The list may change while it is being walked, so removal only
 * empties a slot and Advance drops empty slots at the end.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <filesystem>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/SplineFollower.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"
#include "platform/data/Validate.h"

namespace Platform {

AnimationSystem& AnimationSystem::Install(Runtime& runtime) {
    // Returning the existing service keeps the hook single; a second hook would advance every
    // animator twice a frame.
    if (AnimationSystem* existing = runtime.GetService<AnimationSystem>())
        return *existing;
    AnimationSystem& system = runtime.SetService(std::make_unique<AnimationSystem>());
    AnimationSystem* pointer = &system;  // owned by the runtime, which also owns the hook
    Runtime* owner = &runtime;
    runtime.AddPhaseHook(FramePhase::Tweens,
                         [pointer, owner] { pointer->Advance(owner->GetClock().deltaTime); });
    return system;
}

void AnimationSystem::Add(Animator& animator) {
    animators_.emplace_back(animator);
}

void AnimationSystem::Remove(Animator& animator) {
    // Cleared, not erased, so an Advance under way keeps its place.
    for (Ref<Animator>& a : animators_) {
        if (a.Get() == &animator)
            a = nullptr;
    }
}

void AnimationSystem::Advance(float dt) {
    // Animators enabled by an animation event join next frame.
    const std::size_t count = animators_.size();
    // Walks by index because an event may append an animator and reallocate the vector. One
    // disabled and enabled again during the walk gets a new slot past count, so it is not advanced
    // twice.
    for (std::size_t i = 0; i < count; ++i) {
        if (Animator* a = animators_[i].Get())
            a->Advance(dt);
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(AssetLibrary& assets,
                                                                          std::string_view path) {
    const std::string key(path);
    if (const auto it = controllers_.find(key); it != controllers_.end())
        return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (std::optional<Json> doc = assets.ReadJson(key)) {
        LoadErrors errors;
        controller = AnimatorController::Read(*doc, key, errors);
        for (LoadError& e : errors)
            assets.AddError(std::move(e));
    }
    // A null result is cached too, so a broken file is read and its errors are added only once.
    controllers_.emplace(key, controller);
    return controller;
}

void InstallAnimation(Runtime& runtime) {
    (void)AnimationSystem::Install(runtime);
}

void ValidateAnimationAssets(AssetLibrary& assets) {
    for (const std::string& f : assets.ListJsonFiles("animation")) {
        if (std::optional<Json> doc = assets.ReadJson(f)) {
            LoadErrors errors;
            (void)AnimatorController::Read(*doc, f, errors);
            for (LoadError& e : errors)
                assets.AddError(std::move(e));
        }
    }
}

void RegisterAnimationTypes() {
    TypeRegistry::Instance().Register<Animator>("Animator");
    AddAssetValidator("animation controllers", &ValidateAnimationAssets);
    TypeRegistry::Instance().Register<SplineFollower>("SplineFollower");
}

}  // namespace Platform
