#pragma once
// FeedbackHub: what the player sees and feels at each moment of play. Game
// code calls Play with the moment and where it happens, and nothing else; the
// hub answers with the moment's particles, a camera shake, a haptic pulse and
// a "+1" rising from a mob knocked over, and at the girl's capture a short
// slow motion. What each moment gets is the table at the top of FeedbackHub.cpp;
// the particle systems and the pop labels are scene data on the hub's object.
//
// Feedback changes nothing the game simulates: no body, collider, timer or
// flag is touched. The shake is drawn only (the camera hands GetShakeOffset to
// its view offset), so the camera's pose, and the finger's ground point that a
// drag steers by, are what they would be without it. The slow motion comes
// after the level is lost. The haptic pulse goes through Vibrator::Haptic,
// so the player's haptics switch silences it.
//
// Listeners (the sound, tools) hear every moment, with or without a hub in the
// scene. A scene without a hub still gets the haptic pulses.

#include <functional>
#include <vector>

#include "core/Singleton.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "services/FeedbackMoment.h"

namespace Platform {
class ParticleSystem;
class WorldText;
template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;
}  // namespace Platform

class FeedbackHub : public Singleton<FeedbackHub> {
public:
    // Particles played at a moment: `count` of them at its place, or spread
    // round a ring as wide as the moment's width.
    struct Effect {
        Platform::Ref<Platform::ParticleSystem> particles;
        int count = 12;
        static void Reflect(Platform::StructBuilder<Effect>& b);
    };

    using Listener = std::function<void(FeedbackMoment moment, Platform::Vector3 at)>;

    static void Reflect(Platform::TypeBuilder<FeedbackHub>& t);

    // The one entry: `moment` happened at world point `at`; `width` is how
    // wide it is where that matters (a push and a diamond: the arms' reach; a
    // splash: its spray on the water), drawn as a ring, 0 elsewhere.
    static void Play(FeedbackMoment moment, Platform::Vector3 at = {}, float width = 0);

    // The camera's shake this frame: a world offset of the drawn view.
    [[nodiscard]] static Platform::Vector3 GetShakeOffset();
    // The height of the water's surface, where a falling mob splashes.
    [[nodiscard]] static float GetWaterHeight();

    // Adds a listener for the whole run of the app; returns its id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Where the shake and the slow motion stand (for tests and the snapshot).
    [[nodiscard]] bool IsShaking() const { return _shakeAge < shakeTime; }
    [[nodiscard]] bool IsSlowingTime() const { return _slowing; }

private:
    struct Pop {
        Platform::Ref<Platform::WorldText> label;
        Platform::Vector3 from;
        float age = 0;
        bool live = false;
    };

    void Show(FeedbackMoment moment, Platform::Vector3 at, float width);
    [[nodiscard]] const Effect* GetEffect(FeedbackMoment moment) const;
    static void EmitAt(const Effect& effect, Platform::Vector3 at);
    static void EmitRing(const Effect& effect, Platform::Vector3 centre, float radius);
    void StartPop(Platform::Vector3 at);
    void StartShake(float strength);
    void StartSlowMotion();
    void UpdatePops(float deltaTime);
    void UpdateSlowMotion(float unscaledDeltaTime);
    void EndSlowMotion();

    Effect push;
    Effect hit;
    Effect splash;
    Effect diamond;
    Effect badDiamond;
    Effect brickPickup;
    Effect brickLand;
    Effect girlCaught;
    Effect bossPunch;
    Effect wallBreak;
    // The "+1" labels, used in turn; hidden until a mob is knocked over.
    std::vector<Platform::Ref<Platform::WorldText>> pops;
    float popRise = 1.6f;          // world units the label climbs
    float popTime = 0.7f;          // seconds it lives
    float popHeight = 2.3f;        // where it starts above the mob's feet
    float shakeStrength = 0.12f;   // world units sideways at the start of a push's shake
    float shakeTime = 0.18f;       // seconds
    float slowMotionScale = 0.3f;  // the game clock's speed right after the capture
    float slowMotionTime = 0.9f;   // real seconds, the last third easing back to 1
    float waterHeight = -2.9f;

    std::vector<Pop> _pops;
    float _shakeAge = 1e9f;
    float _shakeAmplitude = 0;
    bool _slowing = false;
    float _slowLeft = 0;
    float _lastScale = 1;  // what the hub last set, to leave alone a scale someone else set
};
