// The chase scenario through the game runtime: the girl, the player and every
// mob are objects with a Rigidbody, a collider and a component that drives
// them in its Update; mobs and the player hear every contact the world
// delivers to them (enters and stays, with their points), and mobs count the
// enters.

#include <algorithm>
#include <chrono>
#include <vector>

#include "Chase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

namespace Chase {

namespace {

using namespace Platform;

struct Shared {
    Transform* girl = nullptr;  // not owned: the scene's
    int frames = 0;
    long contacts = 0;
    double depth = 0;
    PairRecord record;

    void Heard(int self, const Collision& c);
};

// The last component of every object of the chase, ground included: the id both
// worlds give it, read as cheaply as the bare world reads its user index.
class ChaseBody : public Component {
public:
    explicit ChaseBody(int id) : id_(id) {}
    [[nodiscard]] int GetChaseId() const { return id_; }

private:
    int id_;
};

// A contact as a mob or the player hears it: the pair goes in the step's record.
void Shared::Heard(int self, const Collision& c) {
    const Component& last = *c.gameObject->GetComponents().back();
    record.Add(PairKey(self, static_cast<const ChaseBody&>(last).GetChaseId()));
    for (const ContactPoint& p : c.GetContacts())
        depth += p.separation;
}

class ChaseGirl final : public ChaseBody {
public:
    explicit ChaseGirl(Shared& s) : ChaseBody(kGirlId), shared_(s) {}
    void Update() override {
        if (k_ >= shared_.frames)
            return;
        const float t = static_cast<float>(k_++) * kStep;
        Transform& tr = GetTransform();
        const Vector3 p = tr.GetPosition();
        const Vector3 d = Vector3{0, 1, kGirlSpeed * t + 1} - p;
        if (d.SqrMagnitude() > 1e-8f)
            tr.SetPosition(p + d.Normalized() * (kGirlSpeed * kStep));
    }

private:
    Shared& shared_;
    int k_ = 0;
};

class ChasePlayer final : public ChaseBody {
public:
    explicit ChasePlayer(Shared& s) : ChaseBody(kPlayerId), shared_(s) {}
    void OnCollisionEnter(const Collision& c) override { shared_.Heard(kPlayerId, c); }
    void OnCollisionStay(const Collision& c) override { shared_.Heard(kPlayerId, c); }
    void Start() override { body_ = GetComponent<Rigidbody>(); }
    void Update() override {
        if (k_++ >= shared_.frames)
            return;
        const Vector3 p = GetTransform().GetPosition();
        body_->SetVelocity((shared_.girl->GetPosition() + Vector3{0, 0, kPlayerAhead} - p) *
                           kPlayerGain);
    }

private:
    Shared& shared_;
    Rigidbody* body_ = nullptr;  // on this object
    int k_ = 0;
};

class ChaseMob final : public ChaseBody {
public:
    ChaseMob(Shared& s, int id) : ChaseBody(id), shared_(s) {}
    void Start() override { body_ = GetComponent<Rigidbody>(); }
    void Update() override {
        if (k_++ >= shared_.frames)
            return;
        Transform& tr = GetTransform();
        const Vector3 p = tr.GetPosition();
        const Vector3 g = shared_.girl->GetPosition();
        const Vector3 d = g - p;
        body_->SetVelocity(d.SqrMagnitude() > 1e-8f ? d.Normalized() * kMobSpeed : Vector3{});
        const Vector3 look{g.x, p.y, g.z};
        if ((look - p).SqrMagnitude() > 1e-4f)
            tr.LookAt(look);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++shared_.contacts;
        shared_.Heard(GetChaseId(), c);
    }
    void OnCollisionStay(const Collision& c) override { shared_.Heard(GetChaseId(), c); }

private:
    Shared& shared_;
    Rigidbody* body_ = nullptr;  // on this object
    int k_ = 0;
};

Vector3 V(const float v[3]) {
    return {v[0], v[1], v[2]};
}

}  // namespace

Result RunRuntime(int n, int frames) {
    PhysicsSettings settings;
    settings.gravity = {0, -kGravity, 0};
    settings.friction = kFriction;
    settings.bounciness = kRestitution;
    PhysicsSettings::Current() = settings;

    Shared shared;
    shared.frames = frames;
    Result result;
    result.frames = frames;
    {
        Runtime runtime;
        InstallPhysics(runtime);
        runtime.GetClock().fixedDeltaTime = kStep;

        // Built as a level loads: every value is set before the objects wake.
        runtime.BeginLoadBatch();
        GameObject& ground = runtime.CreateObject("Ground");
        ground.GetTransform().SetPosition(V(kGroundCentre));
        ground.AddComponent<BoxCollider>().SetSize(V(kGroundHalf) * 2.0f);
        ground.AddComponent<ChaseBody>(kGroundId);

        GameObject& girl = runtime.CreateObject("Girl");
        girl.GetTransform().SetPosition(V(kGirlStart));
        auto& girlBody = girl.AddComponent<Rigidbody>();
        girlBody.SetIsKinematic(true);
        girlBody.SetFreezeRotation(true);
        auto& capsule = girl.AddComponent<CapsuleCollider>();
        capsule.SetRadius(kGirlRadius);
        capsule.SetHeight(kGirlHeight);
        girl.AddComponent<ChaseGirl>(shared);
        shared.girl = &girl.GetTransform();

        GameObject& player = runtime.CreateObject("Player");
        player.GetTransform().SetPosition(V(kPlayerStart));
        auto& playerBody = player.AddComponent<Rigidbody>();
        playerBody.SetMass(kMass);
        playerBody.SetFreezeRotation(true);
        player.AddComponent<BoxCollider>().SetSize(V(kPlayerHalf) * 2.0f);
        player.AddComponent<ChasePlayer>(shared);

        std::vector<Transform*> mobs;
        for (int i = 0; i < n; ++i) {
            float at[3];
            MobStart(i, n, at);
            GameObject& mob = runtime.CreateObject("Mob");
            mob.GetTransform().SetPosition(V(at));
            auto& body = mob.AddComponent<Rigidbody>();
            body.SetMass(kMass);
            body.SetFreezeRotation(true);
            mob.AddComponent<BoxCollider>().SetSize(V(kMobHalf) * 2.0f);
            mob.AddComponent<ChaseMob>(shared, 3 + i);
            mobs.push_back(&mob.GetTransform());
        }
        std::vector<GameObject*> roots{&ground, &girl, &player};
        for (Transform* m : mobs)
            roots.push_back(&m->GetGameObject());
        runtime.EndLoadBatch(roots);
        // A frame without a step runs the Start hooks and the drive of frame 0.
        runtime.Frame(0);

        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < frames; ++k) {
            runtime.Frame(kStep);
            shared.record.EndStep();
        }
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        result.contacts = shared.contacts;
        result.pairs = shared.record.Pairs();
        result.pairHash = shared.record.Hash();
        result.depth = shared.depth;
        result.girlZ = girl.GetTransform().GetPosition().z;
        result.playerZ = player.GetTransform().GetPosition().z;
        double sum = 0;
        result.mobMaxY = -1e9f;
        for (Transform* m : mobs) {
            sum += m->GetPosition().z;
            result.mobMaxY = std::max(result.mobMaxY, m->GetPosition().y);
        }
        result.mobMeanZ = n > 0 ? static_cast<float>(sum / n) : 0;
    }
    return result;
}

}  // namespace Chase
