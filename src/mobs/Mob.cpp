/*
 * Drives one mob by editing a list of per-frame callbacks, so changing state means adding,
 * removing or clearing entries rather than testing flags. Start fills the list and subscribes to
 * the end-of-level events; Update runs it once Activate has set a target and a speed. Collisions
 * and level events arrive from outside and rewrite the list, the layer and the body's velocity.
 * Losing the ground empties the list and hands the rest to two delayed actions, the splash and the
 * removal.
 */
#include "mobs/Mob.h"

#include <cmath>

#include "core/Configs.h"
#include "girl/GirlBehaviour.h"
#include "mobs/EnemyManager.h"
#include "mobs/MobAnimationHandler.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Random.h"
#include "platform/scene/Runtime.h"
#include "player/PlayerController.h"
#include "services/FeedbackHub.h"
#include "toolkit/DelayedAction.h"

using Game::Scripts::Core::PlayerController;
using Game::Scripts::Game::Mobs::Handlers::MobAnimationHandler;
using Platform::CheckPresent;
using Platform::Vector3;

namespace {

constexpr const char* kAnimation = "a mob's animation handler";
constexpr const char* kBody = "a mob's body";
constexpr float kSplashWidth = 2.5f;  // the ring of spray on the water

}  // namespace

// A Speed from the data lasts only until Activate replaces it. If the data sets _isActive,
// Activate returns at once, and the mob walks with the stored _target and Speed.
void Mob::Reflect(Platform::TypeBuilder<Mob>& t) {
    t.Field("mobAnimationHandler", &Mob::mobAnimationHandler)
        .Field("mobBody", &Mob::mobBody)
        .Field("groundCheckTransform", &Mob::groundCheckTransform)
        .Field("_passedTimeSinceFall", &Mob::_passedTimeSinceFall, Platform::AtLeast(0))
        .Property("Speed", &Mob::GetSpeed, &Mob::SetSpeed, Platform::AtLeast(0))
        .Field("_target", &Mob::_target)
        .Field("_isActive", &Mob::_isActive)
        .Operation("Activate", &Mob::Activate);
}

void Mob::Start() {
    _groundMask = Platform::LayerMask::GetMask({"Ground", "PlatformPart"});
    // Move comes before the ground check, so a mob that steps off an edge falls with the velocity
    // set in that same frame.
    _onUpdate.Add(Op(&Mob::Move));
    _onUpdate.Add(Op(&Mob::LookTarget));
    _onUpdate.Add(Op(&Mob::HandleGroundControl));
    if (EnemyManager* enemies = EnemyManager::Get()) {
        enemies->OnWonMethod.Add(Op(&Mob::OnFinish));
        enemies->OnLoseMethod.Add(Op(&Mob::OnLose));
    }
}

void Mob::Update() {
    if (_isActive && !_onUpdate.IsEmpty())
        _onUpdate.Invoke();
}

void Mob::Activate() {
    // Each contact calls Activate again; without this guard a touch would reset the speed and
    // target that OnFinish has given a running mob.
    if (_isActive)
        return;
    _isActive = true;
    if (GirlBehaviour* girl = GirlBehaviour::Get())
        _target = &girl->GetTransform();
    Speed = Configs::Enemy::MaxSpeed;
}

void Mob::Move() {
    if (auto* animation = CheckPresent(mobAnimationHandler.Get(), kAnimation))
        animation->PlayWalkAnimation();
    Platform::Rigidbody* body = CheckPresent(mobBody.Get(), kBody);
    Platform::Transform* target = CheckPresent(_target.Get(), "a mob's target");
    if (!body || !target)
        return;
    // All three axes: the height difference is walked as well.
    const Vector3 direction = (target->GetPosition() - GetTransform().GetPosition()).Normalized();
    // This replaces the whole velocity, including any from a push or from gravity. A target offset
    // of (3, 0, 4) at speed 3 gives (1.8, 0, 2.4).
    body->SetVelocity(direction * Speed);
}

void Mob::LookTarget() {
    if (Platform::Transform* target = CheckPresent(_target.Get(), "a mob's target"))
        GetTransform().LookAt(target->GetPosition());
}

void Mob::HandleGroundControl() {
    const Platform::Transform* check =
        CheckPresent(groundCheckTransform.Get(), "a mob's ground check point");
    // Without a check point the mob's own position serves, so the check still runs.
    const Vector3 at = check ? check->GetPosition() : GetTransform().GetPosition();
    if (Platform::Physics::CheckSphere(at, GroundCheckRadius, _groundMask))
        return;
    // The ground is lost: no more per-frame work (this check included), out of
    // the end-of-level lists, and gone two seconds later. The body keeps its
    // velocity and falls.
    _onUpdate.Clear();
    if (EnemyManager* enemies = EnemyManager::Get()) {
        // Op builds a new callback here; removal relies on it comparing equal to the one added in
        // Start, by object and method.
        enemies->OnWonMethod.Remove(Op(&Mob::OnFinish));
        enemies->OnLoseMethod.Remove(Op(&Mob::OnLose));
    }
    SetLayer("NotGroundedEnemy");
    ScheduleSplash();
    Platform::GameObject* self = &GetGameObject();
    // The action holds a Ref and tests it when it fires, because the object may already be gone by
    // then.
    const Platform::Ref<Platform::GameObject> object = self;
    Velmo::Toolkit::DelayedAction(
        [object] {
            if (Platform::GameObject* o = object.Get())
                Platform::Destroy(*o);
        },
        RemoveDelay)
        .Execute(*this);
}

void Mob::OnPlayerCollision() {
    Activate();
    PlayerController* player = PlayerController::Get();
    Platform::Rigidbody* body = CheckPresent(mobBody.Get(), kBody);
    if (!player || !body)
        return;
    const float factor = player->GetMoveSpeedForForce();
    body->AddForce(player->GetTransform().GetForward() * factor, Platform::ForceMode::Force);
}

void Mob::OnPusherCollision() {
    Activate();
    FeedbackHub::Play(FeedbackMoment::Hit, GetTransform().GetPosition());
    if (auto* animation = CheckPresent(mobAnimationHandler.Get(), kAnimation))
        animation->PlayStumbleAnimation();
    Platform::Rigidbody* body = CheckPresent(mobBody.Get(), kBody);
    // The force acts in the next physics step, after the velocity below has
    // stopped the body: the mob is knocked away from rest.
    if (body)
        body->AddForce(GetRandomDir(PushRandomness) * PushForce, Platform::ForceMode::Force);
    // Move must leave the list, or its next call would overwrite the push with walking velocity.
    // LookTarget and HandleGroundControl stay, so a mob knocked over an edge is still noticed.
    _onUpdate.Remove(Op(&Mob::Move));
    _onUpdate.Add(Op(&Mob::HandleStumble));
    _passedTimeSinceFall = 0;
    if (body)
        body->SetVelocity(Vector3{});
    SetLayer("IdleEnemy");
}

void Mob::ScheduleSplash() {
    // The mob falls freely from here: the splash comes when it reaches the
    // water, y(t) = y0 + vy t - g t^2 / 2, and before it is removed.
    const Platform::Rigidbody* body = mobBody.Get();
    const float y0 = GetTransform().GetPosition().y - FeedbackHub::GetWaterHeight();
    const float vy = body ? body->GetVelocity().y : 0.0f;
    const float g = -Platform::Physics::GetGravity().y;
    // At or below the water, or without downward gravity, there is no fall to time; this also
    // keeps the division and the square root below valid.
    if (y0 <= 0 || g <= 0)
        return;
    // The later root of the fall equation. With y0 = 5, vy = 0 and g = 10 it is sqrt(100) / 10 = 1
    // s; with y0 = 20 it is 2 s, which is not before the removal, so no splash is scheduled.
    const float fall = (vy + std::sqrt(vy * vy + 2 * g * y0)) / g;
    if (fall >= RemoveDelay)
        return;
    const Platform::Ref<Mob> self = this;
    Velmo::Toolkit::DelayedAction(
        [self] {
            if (Mob* mob = self.Get()) {
                Vector3 at = mob->GetTransform().GetPosition();
                at.y = FeedbackHub::GetWaterHeight();
                FeedbackHub::Play(FeedbackMoment::Splash, at, kSplashWidth);
            }
        },
        fall)
        .Execute(*this);
}

Vector3 Mob::GetRandomDir(float randomnessInterval) const {
    PlayerController* player = PlayerController::Get();
    // A zero direction makes the push zero, yet the caller still starts the stumble.
    if (!player)
        return Vector3{};
    const Platform::Transform& t = player->GetTransform();
    // An interval of 0.5 gives k from -0.25 to 0.25, so the direction's length stays between 1 and
    // about 1.03.
    const float k = Platform::Random::Range(-randomnessInterval / 2, randomnessInterval / 2);
    // Not normalised: the push grows a little with its angle.
    return t.GetForward() + t.GetRight() * k;
}

void Mob::HandleStumble() {
    _passedTimeSinceFall += Platform::Time::DeltaTime();
    if (_passedTimeSinceFall >= FallStateDuration) {
        _passedTimeSinceFall = 0;
        GetBackToNormalState();
    }
}

void Mob::GetBackToNormalState() {
    // Called from HandleStumble, so the list is changed while it is being invoked. Move goes to
    // the end, after the ground check.
    _onUpdate.Add(Op(&Mob::Move));
    _onUpdate.Remove(Op(&Mob::HandleStumble));
    if (auto* animation = CheckPresent(mobAnimationHandler.Get(), kAnimation))
        animation->PlayWalkAnimation();
    SetLayer("Enemy");
}

void Mob::OnFinish() {
    // Must come first: for a dormant mob it sets Speed and _target, which the lines below then
    // scale and replace. From 3, a factor of 2 gives 6.
    Activate();
    SetLayer("IgnorePlayer");
    Speed *= Platform::Random::Range(1.0f, 3.0f);
    if (PlayerController* player = PlayerController::Get())
        _target = player->escapePoint;
}

void Mob::OnLose() {
    // Clearing also drops the ground check and any stumble in progress. With Move gone, zeroing
    // the velocity once is enough. A dormant mob plays the animation but does not turn, since
    // Update skips its list.
    _onUpdate.Clear();
    _onUpdate.Add(Op(&Mob::LookTarget));
    if (Platform::Rigidbody* body = CheckPresent(mobBody.Get(), kBody))
        body->SetVelocity(Vector3{});
    if (auto* animation = CheckPresent(mobAnimationHandler.Get(), kAnimation))
        animation->PlayLoseAnimation();
}

void Mob::SetLayer(const char* layer) {
    const int index = Platform::LayerMask::NameToLayer(layer);
    // An unknown layer name is reported and the object keeps its present layer.
    if (index < 0) {
        Platform::ReportMissing(std::string("the physics layer \"") + layer + "\"");
        return;
    }
    GetGameObject().SetLayer(index);
}

std::vector<std::string> Mob::DescribeOnUpdate() const {
    // Op needs a non-const object to bind to; the callbacks are only compared here, never run.
    Mob& self = const_cast<Mob&>(*this);
    const std::pair<Platform::Callback, const char*> names[] = {
        {self.Op(&Mob::Move), "Move"},
        {self.Op(&Mob::LookTarget), "LookTarget"},
        {self.Op(&Mob::HandleGroundControl), "HandleGroundControl"},
        {self.Op(&Mob::HandleStumble), "HandleStumble"}};
    std::vector<std::string> out;
    for (const Platform::Callback& c : _onUpdate.GetEntries()) {
        // An entry that matches none of the four operations shows as "?", so the result keeps the
        // list's length and order.
        const char* name = "?";
        for (const auto& [callback, label] : names) {
            if (callback == c)
                name = label;
        }
        out.emplace_back(name);
    }
    return out;
}
