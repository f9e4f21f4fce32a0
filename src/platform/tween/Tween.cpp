/*
 * Each call on a handle looks its tween up afresh in the current runtime's engine, because a
 * stored pointer would dangle once the engine's vector grows or is compacted.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenEngine.h"

namespace Platform {

namespace {

TweenData* Resolve(const Tween& handle) {
    TweenEngine* engine = TweenEngine::Current();
    return engine ? engine->Find(handle) : nullptr;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (TweenData* t = Resolve(*this))
        t->ease = ease;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    // An empty function is dropped here, so it is never wrapped and called.
    if (TweenData* t = Resolve(*this); t && callback)
        t->onUpdate.Add(Callback::Lambda(std::move(callback)));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenData* t = Resolve(*this); t && callback) {
        t->onComplete.Add(Callback::Lambda(std::move(callback)));
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // Passes the handle on unresolved: the engine does its own lookup and has to release the slot
    // as well.
    if (TweenEngine* engine = TweenEngine::Current())
        engine->Kill(*this, complete);
}

bool Tween::IsActive() const {
    return Resolve(*this) != nullptr;
}

float Tween::GetDuration() const {
    const TweenData* t = Resolve(*this);
    return t ? t->duration : 0.0f;
}

float Tween::GetElapsed() const {
    const TweenData* t = Resolve(*this);
    return t ? static_cast<float>(t->elapsed) : 0.0f;
}

}  // namespace Platform
