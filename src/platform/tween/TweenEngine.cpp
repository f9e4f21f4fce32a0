/*
 * Keeps the tweens in one vector in creation order and reaches them from handles through slots, so
 * a handle survives its entry being moved. Advance takes each entry through target lookup, elapsed
 * time, easing, Apply and then the callbacks. Release only marks an entry dead and retires its
 * handle; Compact removes dead entries once the outermost Advance is done. Setters and callbacks
 * are game code that may add or kill tweens, so references into the vector must be fetched again
 * after they run.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/BodyMove.h"

namespace Platform {

namespace {

// Float sums of frame times land a hair short of round durations.
constexpr double kTimeEpsilon = 1e-6;

// Counts from 1, so a null handle's engine number 0 matches no engine, and a handle made by an
// earlier engine is refused by a later one.
std::uint32_t NextSerial() {
    static std::uint32_t next = 0;
    return ++next;
}

Vector3 Mix(Vector3 a, Vector3 b, float e, bool end) {
    return end ? b : Vector3::LerpUnclamped(a, b, e);
}

// The end returns b itself, since a + (b - a) can round to something slightly different. Before
// the end, e may lie outside 0 to 1 and the result overshoots with it.
float Mix(float a, float b, float e, bool end) {
    return end ? b : a + (b - a) * e;
}

// The point at fraction e of a polyline's length (lengths[i]: distance to points[i]).
Vector3 AlongPolyline(const TweenExtra& x, float e) {
    const float total = x.lengths.back();
    if (total <= 0)
        return x.points.back();
    const float d = e * total;
    if (d <= 0)
        return Vector3::LerpUnclamped(x.points[0], x.points[1], d / x.lengths[1]);
    std::size_t i = 1;
    // With lengths {0, 2, 5} and e = 0.6, d is 3, so i stops at 2 and f is (3 - 2) / 3, a third of
    // the way along the second segment. With e = 1.1, d is 5.5; i stays on the last segment and f
    // exceeds 1, which carries the point past the end.
    while (i + 1 < x.points.size() && x.lengths[i] < d)
        ++i;
    const float segment = x.lengths[i] - x.lengths[i - 1];
    // A zero segment gets here only when e overshoots and the last two points coincide; 1 then
    // picks the last point.
    const float f = segment > 0 ? (d - x.lengths[i - 1]) / segment : 1.0f;
    return Vector3::LerpUnclamped(x.points[i - 1], x.points[i], f);
}

// The shake offset at progress e: straight moves between the offsets, from and back to zero.
Vector3 ShakeOffset(const TweenExtra& x, float e) {
    const std::size_t n = x.points.size();
    // With 4 offsets and e = 0.625, s is 2.5 and k is 2: halfway from points[1] to points[2]. The
    // clamp keeps an overshooting ease from indexing outside the list, and capping k at n - 1 lets
    // e = 1 land on the last offset.
    const float s = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
    const std::size_t k = std::min(static_cast<std::size_t>(s), n - 1);
    const Vector3 a = k == 0 ? Vector3::Zero() : x.points[k - 1];
    return Vector3::LerpUnclamped(a, x.points[k], s - static_cast<float>(k));
}

}  // namespace

// Eases are written by name: "OutQuad".
template <>
struct FieldCodec<Ease> {
    static void Read(Ease& out, const Json& v, ReadContext& ctx) {
        // The type test comes first because get<std::string> throws on other JSON types. On
        // failure `out` keeps the value it had.
        const auto ease = v.is_string() ? ParseEase(v.get<std::string>()) : std::nullopt;
        if (!ease) {
            return ctx.Error("expected the name of an ease such as \"OutQuad\", found " +
                             detail::DescribeJson(v));
        }
        out = *ease;
    }
    static Json Write(Ease e) { return std::string(EaseName(e)); }
};

void TweenSettings::Reflect(StructBuilder<TweenSettings>& s) {
    s.Name("TweenSettings");
    s.Field("defaultEase", &TweenSettings::defaultEase);
}

TweenSettings& TweenSettings::Current() {
    static TweenSettings settings;
    return settings;
}

void TweenSettings::Read(const Json& section, const ProjectSettings&, ReadContext& ctx) {
    // Starts from fresh defaults, so nothing from an earlier section carries over. Engines already
    // built hold their own copy and do not change.
    TweenSettings s;
    if (!section.is_null())
        FieldCodec<TweenSettings>::Read(s, section, ctx);
    Current() = s;
}

TweenEngine::TweenEngine(TweenSettings settings) : settings_(settings), serial_(NextSerial()) {
    slots_.emplace_back();  // slot 0 is never handed out
}

TweenEngine::~TweenEngine() = default;

TweenEngine* TweenEngine::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetService<TweenEngine>() : nullptr;
}

Tween TweenEngine::Add(TweenData data) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // The entry always joins at the back, even when its slot is a reused one, which keeps creation
    // order. The push below may reallocate the vector and invalidate pointers to other tweens.
    slots_[slot].index = static_cast<std::uint32_t>(tweens_.size());
    data.slot = slot;
    data.alive = true;
    tweens_.push_back(std::move(data));
    ++activeCount_;
    return Tween{serial_, slot, slots_[slot].generation};
}

TweenData* TweenEngine::Find(const Tween& handle) {
    if (handle.engine_ != serial_ || handle.slot_ == 0 || handle.slot_ >= slots_.size())
        return nullptr;
    const Slot& s = slots_[handle.slot_];
    // Must come before the index is used: a retired slot's index may be stale, even past the end
    // after compaction.
    if (s.generation != handle.generation_)
        return nullptr;
    TweenData& t = tweens_[s.index];
    return t.alive ? &t : nullptr;
}

// The entry stays in place so that indices held by a running step remain right and a setter is not
// destroyed while it runs. Raising the generation makes old handles fail in Find at once, and the
// slot may be reused before the entry is removed.
void TweenEngine::Release(TweenData& t) {
    t.alive = false;
    Slot& s = slots_[t.slot];
    if (++s.generation == 0)
        s.generation = 1;
    freeSlots_.push_back(t.slot);
    --activeCount_;
    dirty_ = true;
}

Object* TweenEngine::ResolveTarget(const TweenData& t) {
    Object* o = Object::Resolve(t.target);
    if (!o)
        return nullptr;
    // targetKind decides which static_cast is valid, so it must match the object's real type. A
    // component counts as going away when its GameObject does.
    const GameObject& owner = t.targetKind == TweenTarget::GameObject
                                  ? static_cast<const GameObject&>(*o)
                                  : static_cast<const Component&>(*o).GetGameObject();
    return owner.IsBeingDestroyed() ? nullptr : o;
}

void TweenEngine::Apply(TweenData& t, Object& target, float e, bool end) {
    switch (t.kind) {
        case TweenKind::Position:
            static_cast<Transform&>(target).SetPosition(Mix(t.from, t.to, e, end));
            break;
        case TweenKind::PositionAxis: {
            auto& transform = static_cast<Transform&>(target);
            // Reads the position anew at each step and replaces one axis, so tweens on different
            // axes of one transform can run together.
            Vector3 p = transform.GetPosition();
            const float v = Mix(t.from.x, t.to.x, e, end);
            (t.axis == 0 ? p.x : t.axis == 1 ? p.y : p.z) = v;
            transform.SetPosition(p);
            break;
        }
        case TweenKind::BodyPosition:
            MoveBodyTo(static_cast<Rigidbody&>(static_cast<Component&>(target)),
                       Mix(t.from, t.to, e, end));
            break;
        case TweenKind::Rotation:
            static_cast<Transform&>(target).SetRotation(
                end ? t.qTo : Quaternion::SlerpUnclamped(t.qFrom, t.qTo, e));
            break;
        case TweenKind::LocalScale:
            static_cast<Transform&>(target).SetLocalScale(Mix(t.from, t.to, e, end));
            break;
        case TweenKind::Float: {
            // The setter is game code; it may add tweens and so move `t`, but not
            // the extra block, which the engine frees only after this step.
            const TweenExtra& x = *t.extra;
            x.setter(Mix(t.from.x, t.to.x, e, end));
            break;
        }
        case TweenKind::Path:
            static_cast<Transform&>(target).SetPosition(end ? t.extra->points.back()
                                                            : AlongPolyline(*t.extra, e));
            break;
        case TweenKind::ShakeRotation:
            // The offset is applied on top of the rotation saved at the start, not the current
            // one, so offsets do not add up and other changes to the local rotation are
            // overwritten.
            static_cast<Transform&>(target).SetLocalRotation(
                end ? t.qFrom : t.qFrom * Quaternion::Euler(ShakeOffset(*t.extra, e)));
            break;
    }
}

void TweenEngine::Advance(float dt, long frame) {
    // A counter, not a flag, because a completing Kill or a nested Advance can raise it again from
    // inside a callback.
    ++advancing_;
    // Tweens made by callbacks during this step join at the end and wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenData& t = tweens_[i];
        if (!t.alive || t.bornFrame == frame)
            continue;
        Object* target = ResolveTarget(t);
        if (!target) {
            Release(t);
            continue;
        }
        t.elapsed += dt;
        // Three steps of 0.1f add up to about 0.3000000045, just under 0.3f at about 0.3000000119;
        // the epsilon ends the tween here and not a frame later. A zero duration also ends here,
        // before the division below.
        const bool end = t.elapsed + kTimeEpsilon >= t.duration;
        const float e =
            end ? 1.0f : EvaluateEase(t.ease, static_cast<float>(t.elapsed / t.duration));
        Apply(t, *target, e, end);
        // From here on game code runs: re-read the entry by index after each call.
        if (!tweens_[i].alive)
            continue;  // the setter killed it
        // Copied, because a callback may add a tween and move this entry, or add to the very list
        // being run.
        const CallbackList updates = tweens_[i].onUpdate;
        CallbackList completions;
        if (end) {
            completions = std::move(tweens_[i].onComplete);
            // Released before any callback of the last step, so the handle already reads as
            // inactive there and a Kill from an update callback cannot cancel the completions.
            Release(tweens_[i]);
        }
        updates.Invoke();
        if (end)
            completions.Invoke();
    }
    --advancing_;
    // Also clears entries killed since the last step, as Kill does not compact.
    if (advancing_ == 0 && dirty_)
        Compact();
}

void TweenEngine::Kill(const Tween& handle, bool complete) {
    TweenData* t = Find(handle);
    if (!t)
        return;
    const std::uint32_t slot = t->slot;
    Object* target = ResolveTarget(*t);
    // Completing needs a live target; without one the tween ends with no callbacks. The update
    // callbacks do not run in either case.
    if (!complete || !target) {
        Release(*t);
        return;
    }
    ++advancing_;
    Apply(*t, *target, 1.0f, true);
    // The setter may have moved or killed it.
    if (slots_[slot].generation == handle.generation_) {
        TweenData& live = tweens_[slots_[slot].index];
        CallbackList completions = std::move(live.onComplete);
        Release(live);
        completions.Invoke();
    }
    --advancing_;
}

void TweenEngine::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (!tweens_[i].alive)
            continue;
        if (out != i)
            tweens_[out] = std::move(tweens_[i]);
        // Only live entries update their slot: a dead entry's slot may already belong to a newer
        // tween. With A, dead, C, entry C moves from 2 to 1 and its slot follows.
        slots_[tweens_[out].slot].index = static_cast<std::uint32_t>(out);
        ++out;
    }
    tweens_.resize(out);
    dirty_ = false;
}

TweenEngine& InstallTweens(Runtime& runtime) {
    // A second install must stop here, or a second hook would advance each tween twice per frame.
    if (TweenEngine* existing = runtime.GetService<TweenEngine>())
        return *existing;
    TweenEngine& engine =
        runtime.SetService(std::make_unique<TweenEngine>(TweenSettings::Current()));
    TweenEngine* pointer = &engine;  // owned by the runtime, which also owns the hook
    Runtime* owner = &runtime;
    runtime.AddPhaseHook(FramePhase::Tweens, [pointer, owner] {
        const Clock& clock = owner->GetClock();
        pointer->Advance(clock.deltaTime, clock.frameCount);
    });
    return engine;
}

void RegisterTweenTypes() {
    ProjectSettings::AddSectionReader("tween", &TweenSettings::Read);
}

}  // namespace Platform
