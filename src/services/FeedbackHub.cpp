#include "services/FeedbackHub.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/data/Reflect.h"
#include "platform/device/Haptics.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Time.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/ParticleSystem.h"
#include "services/Vibrator.h"

using Platform::HapticKind;
using Platform::Vector3;

namespace {

// What a moment feels like beside its particles: the haptic pulse, how hard
// the camera shakes (times shakeStrength), whether a "+1" rises, and whether
// the game clock slows. Pulses follow the weight of what happened: a light tap
// for each push, a medium one for a mob in the water, a heavy one for the
// capture, the success pattern for a win. Moments that come in runs (score
// ticks, bricks, confetti) stay silent to the hand.
struct MomentFeel {
    HapticKind haptic = HapticKind::None;
    float shake = 0;
    bool pop = false;
    bool slowMotion = false;
};

constexpr std::array<MomentFeel, kFeedbackMomentCount> kFeel{{
    /* push */ {.haptic = HapticKind::LightImpact, .shake = 1.0f},
    /* hit */ {.pop = true},
    /* splash */ {.haptic = HapticKind::MediumImpact},
    /* diamond */ {},
    /* bad_diamond */ {},
    /* brick_pickup */ {},
    /* brick_land */ {},
    /* girl_caught */ {.haptic = HapticKind::HeavyImpact, .shake = 1.5f, .slowMotion = true},
    /* lose */ {},
    /* win */ {.haptic = HapticKind::Success},
    /* boss_punch */ {.haptic = HapticKind::HeavyImpact, .shake = 2.5f},
    /* wall_break */ {.haptic = HapticKind::MediumImpact, .shake = 1.0f},
    /* score_tick */ {},
    /* confetti */ {},
    /* button_tap */ {.haptic = HapticKind::Selection},
}};

constexpr float kShakeHertz = 22;           // sideways swings per second
constexpr float kSlowEaseShare = 1.0f / 3;  // the last third of the slow motion eases back
constexpr float kRingSpread = 10;           // degrees: a ring's particles fly straight out

std::vector<std::pair<int, FeedbackHub::Listener>>& Listeners() {
    static std::vector<std::pair<int, FeedbackHub::Listener>> listeners;
    return listeners;
}

}  // namespace

void FeedbackHub::Effect::Reflect(Platform::StructBuilder<Effect>& b) {
    b.Field("particles", &Effect::particles)
        .Field("count", &Effect::count, Platform::Between(0, 1000));
}

void FeedbackHub::Reflect(Platform::TypeBuilder<FeedbackHub>& t) {
    t.Field("push", &FeedbackHub::push)
        .Field("hit", &FeedbackHub::hit)
        .Field("splash", &FeedbackHub::splash)
        .Field("diamond", &FeedbackHub::diamond)
        .Field("badDiamond", &FeedbackHub::badDiamond)
        .Field("brickPickup", &FeedbackHub::brickPickup)
        .Field("brickLand", &FeedbackHub::brickLand)
        .Field("girlCaught", &FeedbackHub::girlCaught)
        .Field("bossPunch", &FeedbackHub::bossPunch)
        .Field("wallBreak", &FeedbackHub::wallBreak)
        .Field("pops", &FeedbackHub::pops)
        .Field("popRise", &FeedbackHub::popRise)
        .Field("popTime", &FeedbackHub::popTime, Platform::Above(0))
        .Field("popHeight", &FeedbackHub::popHeight)
        .Field("shakeStrength", &FeedbackHub::shakeStrength, Platform::Between(0, 2))
        .Field("shakeTime", &FeedbackHub::shakeTime, Platform::Above(0))
        .Field("slowMotionScale", &FeedbackHub::slowMotionScale, Platform::Between(0.05, 1))
        .Field("slowMotionTime", &FeedbackHub::slowMotionTime, Platform::Between(0, 5))
        .Field("waterHeight", &FeedbackHub::waterHeight);
}

void FeedbackHub::Play(FeedbackMoment moment, Vector3 at, float width) {
    const auto index = static_cast<std::size_t>(moment);
    if (index >= kFeel.size())
        return;
    if (kFeel[index].haptic != HapticKind::None)
        Vibrator::Haptic(kFeel[index].haptic);
    // By index, and no further than the listeners there were: one added by a
    // listener hears the next moment, and no copy is made per moment (the
    // score's count-up plays one every frame).
    auto& listeners = Listeners();
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count && i < listeners.size(); ++i) {
        const Listener listener = listeners[i].second;  // it may remove itself
        listener(moment, at);
    }
    // The hub is decoration: a scene without one plays on without a report.
    if (FeedbackHub* hub = I.Get())
        hub->Show(moment, at, width);
}

Vector3 FeedbackHub::GetShakeOffset() {
    const FeedbackHub* hub = I.Get();
    if (!hub || !hub->IsShaking())
        return {};
    const float t = hub->_shakeAge / hub->shakeTime;
    const float fade = (1 - t) * (1 - t);
    const float phase = 2 * Platform::Mathf::Pi * kShakeHertz * hub->_shakeAge;
    // Mostly sideways, with a smaller bob at a different rate so it never looks like a slide.
    return Vector3{std::sin(phase), 0.5f * std::sin(1.7f * phase + 1), 0} *
           (hub->_shakeAmplitude * fade);
}

float FeedbackHub::GetWaterHeight() {
    const FeedbackHub* hub = I.Get();
    return hub ? hub->waterHeight : -2.9f;
}

int FeedbackHub::AddListener(Listener listener) {
    static int next = 0;
    Listeners().emplace_back(++next, std::move(listener));
    return next;
}

void FeedbackHub::RemoveListener(int id) {
    auto& listeners = Listeners();
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void FeedbackHub::Start() {
    _pops.clear();
    for (const auto& label : pops) {
        if (Platform::WorldText* text = label.Get()) {
            text->GetGameObject().SetActive(false);
            _pops.push_back(Pop{.label = label, .from = {}, .age = 0, .live = false});
        }
    }
}

void FeedbackHub::Update() {
    const float dt = Platform::Time::DeltaTime();
    if (IsShaking())
        _shakeAge += dt;
    UpdatePops(dt);
    if (_slowing)
        UpdateSlowMotion(Platform::Time::UnscaledDeltaTime());
}

void FeedbackHub::OnDestroy() {
    // A reload during the slow motion must not leave the next level slowed.
    if (_slowing)
        EndSlowMotion();
}

const FeedbackHub::Effect* FeedbackHub::GetEffect(FeedbackMoment moment) const {
    switch (moment) {
        case FeedbackMoment::Push:
            return &push;
        case FeedbackMoment::Hit:
            return &hit;
        case FeedbackMoment::Splash:
            return &splash;
        case FeedbackMoment::Diamond:
            return &diamond;
        case FeedbackMoment::BadDiamond:
            return &badDiamond;
        case FeedbackMoment::BrickPickup:
            return &brickPickup;
        case FeedbackMoment::BrickLand:
            return &brickLand;
        case FeedbackMoment::GirlCaught:
            return &girlCaught;
        case FeedbackMoment::BossPunch:
            return &bossPunch;
        case FeedbackMoment::WallBreak:
            return &wallBreak;
        default:
            return nullptr;
    }
}

void FeedbackHub::Show(FeedbackMoment moment, Vector3 at, float width) {
    const MomentFeel& feel = kFeel[static_cast<std::size_t>(moment)];
    if (const Effect* effect = GetEffect(moment)) {
        if (moment == FeedbackMoment::Push) {
            EmitRing(*effect, at, width / 2);
        } else {
            EmitAt(*effect, at);
            // A diamond shows the new reach round the boy as well, a splash its spray.
            if (width > 0)
                EmitRing(*effect, at, width / 2);
        }
    }
    if (feel.pop)
        StartPop(at);
    if (feel.shake > 0)
        StartShake(feel.shake * shakeStrength);
    if (feel.slowMotion)
        StartSlowMotion();
}

void FeedbackHub::EmitAt(const Effect& effect, Vector3 at) {
    Platform::ParticleSystem* particles = effect.particles.Get();
    if (!particles || effect.count <= 0)
        return;
    Platform::Transform& t = particles->GetTransform();
    t.SetPosition(at);
    t.SetRotation(Platform::Quaternion::Identity());
    particles->Emit(effect.count);
}

void FeedbackHub::EmitRing(const Effect& effect, Vector3 centre, float radius) {
    Platform::ParticleSystem* particles = effect.particles.Get();
    if (!particles || effect.count <= 0)
        return;
    // One particle per point round the ring, each flying straight outwards.
    Platform::Transform& t = particles->GetTransform();
    const float spread = std::exchange(particles->spread, std::min(particles->spread, kRingSpread));
    const float r = std::max(radius, 0.1f);
    for (int i = 0; i < effect.count; ++i) {
        const float angle =
            2 * Platform::Mathf::Pi * static_cast<float>(i) / static_cast<float>(effect.count);
        const Vector3 out{std::cos(angle), 0, std::sin(angle)};
        t.SetPosition(centre + out * r);
        t.SetRotation(Platform::Quaternion::FromToRotation(Vector3::Up(), out));
        particles->Emit(1);
    }
    particles->spread = spread;
    t.SetRotation(Platform::Quaternion::Identity());
}

void FeedbackHub::StartPop(Vector3 at) {
    if (_pops.empty())
        return;
    // A free label, or else the one that has been up longest.
    auto pop = std::find_if(_pops.begin(), _pops.end(), [](const Pop& p) { return !p.live; });
    if (pop == _pops.end()) {
        pop = std::max_element(_pops.begin(), _pops.end(),
                               [](const Pop& a, const Pop& b) { return a.age < b.age; });
    }
    Platform::WorldText* text = pop->label.Get();
    if (!text)
        return;
    pop->from = at + Vector3{0, popHeight, 0};
    pop->age = 0;
    pop->live = true;
    text->SetText("+1");
    Platform::Color c = text->GetColor();
    c.a = 1;
    text->SetColor(c);
    text->GetTransform().SetPosition(pop->from);
    text->GetTransform().SetLocalScale(Vector3::One());
    text->GetGameObject().SetActive(true);
}

void FeedbackHub::UpdatePops(float deltaTime) {
    for (Pop& pop : _pops) {
        if (!pop.live)
            continue;
        Platform::WorldText* text = pop.label.Get();
        pop.age += deltaTime;
        const float t = std::clamp(pop.age / popTime, 0.0f, 1.0f);
        if (!text || t >= 1) {
            pop.live = false;
            if (text)
                text->GetGameObject().SetActive(false);
            continue;
        }
        // Up fast, then slowing; a swell at the start; fading over the second half.
        const float rise = 1 - (1 - t) * (1 - t);
        text->GetTransform().SetPosition(pop.from + Vector3{0, popRise * rise, 0});
        const float swell = 1 + 0.4f * std::max(0.0f, 1 - t * 4);
        text->GetTransform().SetLocalScale(Vector3::One() * swell);
        Platform::Color c = text->GetColor();
        c.a = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
        text->SetColor(c);
    }
}

void FeedbackHub::StartShake(float strength) {
    // A new shake never weakens one still strong.
    const float left = IsShaking() ? _shakeAmplitude * (1 - _shakeAge / shakeTime) : 0;
    _shakeAmplitude = std::max(strength, left);
    _shakeAge = 0;
}

void FeedbackHub::StartSlowMotion() {
    if (slowMotionTime <= 0)
        return;
    // A game clock stopped (the app hidden) or already slowed is left alone.
    if (!_slowing && Platform::Time::TimeScale() != 1.0f)
        return;
    _slowing = true;
    _slowLeft = slowMotionTime;
    _lastScale = slowMotionScale;
    Platform::Time::SetTimeScale(_lastScale);
}

void FeedbackHub::UpdateSlowMotion(float unscaledDeltaTime) {
    if (Platform::Time::TimeScale() != _lastScale) {
        _slowing = false;  // someone else set the clock (the app was hidden): theirs now
        return;
    }
    _slowLeft -= unscaledDeltaTime;
    if (_slowLeft <= 0) {
        EndSlowMotion();
        return;
    }
    const float ease = slowMotionTime * kSlowEaseShare;
    const float share = _slowLeft < ease ? _slowLeft / ease : 1;
    _lastScale = 1 + (slowMotionScale - 1) * share;
    Platform::Time::SetTimeScale(_lastScale);
}

void FeedbackHub::EndSlowMotion() {
    _slowing = false;
    if (Platform::Time::TimeScale() == _lastScale)
        Platform::Time::SetTimeScale(1);
}
