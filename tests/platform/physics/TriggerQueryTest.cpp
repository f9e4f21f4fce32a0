// Triggers whose layer meets few others are found by a query of their own instead
// of the shared broadphase: a crowd scene gives the same events in the same order
// either way, and queries still find those triggers.

#include <memory>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

// The game's layers as they meet: a mob's detection meets the girl alone.
const char* kCrowdProject = R"({
  "layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground", "PlatformPart",
             "Enemy", "IdleEnemy", "NotGroundedEnemy", "IgnorePlayer", "Player", "Girl",
             "MobDetection"],
  "fixedStep": 0.02,
  "physics": {
    "gravity": [0, -9.81, 0],
    "layerCollisions": {
      "MobDetection": ["Girl"],
      "Girl": ["Default", "Ground", "PlatformPart", "Player", "Girl", "MobDetection"]
    }
  }
})";

// One world with the crowd project's layers.
struct CrowdWorld {
    explicit CrowdWorld(bool allInBroadphase) {
        RegisterPhysicsTypes();
        LoadErrors errors;
        ProjectSettings::Current().Load(Json::parse(kCrowdProject), "project.json", errors);
        EXPECT_TRUE(errors.empty());
        world = &ValidateEachStep(InstallPhysics(runtime));
        world->SetAllTriggersInBroadphase(allInBroadphase);
    }
    GameObject& Make(const std::string& name, Vector3 position, const std::string& layer,
                     Transform* parent = nullptr) {
        GameObject& o = runtime.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        o.SetLayer(LayerMask::NameToLayer(layer));
        return o;
    }
    Recorder& Listen(GameObject& o) {
        auto& r = o.AddComponent<Recorder>();
        r.shared = &log;
        return r;
    }
    // A mob: a capsule body with a detection sphere on a child, both listening.
    Rigidbody& Mob(const std::string& name, Vector3 at, float detection) {
        GameObject& o = Make(name, at, "Enemy");
        auto& body = o.AddComponent<Rigidbody>();
        body.SetFreezeRotation(true);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.9f);
        capsule.SetCenter({0, 0.95f, 0});
        Listen(o);
        GameObject& d = Make(name + " Detection", at, "MobDetection", &o.GetTransform());
        auto& sphere = d.AddComponent<SphereCollider>();
        sphere.SetRadius(detection);
        sphere.SetIsTrigger(true);
        Listen(d);
        return body;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(0.02f);
    }

    Runtime runtime;
    PhysicsWorld* world = nullptr;
    std::vector<std::string> log;  // every event heard, in order: "Listener.Hook:Other@step"
};

// A crowd of 80 mobs (enough to be kept apart) standing apart on the ground (each detection sphere
// overlapping its neighbours'), a girl flying through it and turning, a girl-layer post the first
// rows stand by, a mob destroyed while the girl is inside its sphere, the detection
// layer switched off and on again, and mobs falling asleep and waking.
std::vector<std::string> PlayCrowd(bool allInBroadphase) {
    CrowdWorld w(allInBroadphase);
    GameObject& ground = w.Make("Ground", {0, -0.5f, 0}, "Ground");
    ground.AddComponent<BoxCollider>().SetSize({80, 1, 80});
    w.Listen(ground);
    std::vector<Rigidbody*> mobs;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 8; ++column) {
            const std::string name = "Mob " + std::to_string(row) + "." + std::to_string(column);
            mobs.push_back(&w.Mob(name, {-10.5f + 3 * column, 0.02f, 3.0f * row}, 2.5f));
        }
    }
    GameObject& post = w.Make("Post", {-12.5f, 1, 1.5f}, "Girl");
    post.AddComponent<BoxCollider>().SetSize({1, 2, 4});
    w.Listen(post);
    GameObject& girl = w.Make("Girl", {-15, 1, 4}, "Girl");
    auto& body = girl.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(true);
    girl.AddComponent<SphereCollider>().SetRadius(0.35f);
    w.Listen(girl);
    body.SetVelocity({6, 0, 1});
    w.Steps(100);
    body.SetVelocity({-2, 0, 5});
    w.Steps(40);
    // The mob whose sphere holds her now goes: its pairs end without an exit.
    for (Rigidbody* m : mobs) {
        const Vector3 d = m->GetTransform().GetPosition() - girl.GetTransform().GetPosition();
        if (d.x * d.x + d.z * d.z < 4) {
            w.runtime.Destroy(m->GetGameObject());
            break;
        }
    }
    w.Steps(20);
    const int detection = LayerMask::NameToLayer("MobDetection");
    const int girls = LayerMask::NameToLayer("Girl");
    Physics::IgnoreLayerCollision(detection, girls);
    w.Steps(10);
    Physics::IgnoreLayerCollision(detection, girls, false);
    w.Steps(100);
    body.SetVelocity({0, 0, -7});
    w.Steps(150);
    return w.log;
}

TEST(TriggerQuery, ACrowdHearsTheSameEventsInTheSameOrderAsThroughTheBroadphase) {
    const std::vector<std::string> apart = PlayCrowd(false);
    const std::vector<std::string> shared = PlayCrowd(true);
    auto count = [](const std::vector<std::string>& log, const std::string& what) {
        int n = 0;
        for (const auto& e : log)
            n += e.find(what) != std::string::npos;
        return n;
    };
    // The scene does what it is for: detection enters and exits, the post, contacts.
    EXPECT_GT(count(apart, "Detection.TriggerEnter:Girl"), 20);
    EXPECT_GT(count(apart, "Detection.TriggerExit:Girl"), 20);
    EXPECT_GT(count(apart, "Detection.TriggerEnter:Post"), 0);
    EXPECT_GT(count(apart, "Girl.TriggerEnter:Mob"), 20);
    EXPECT_GT(count(apart, "CollisionStay:Ground"), 1000);
    for (std::size_t i = 0; i < std::min(apart.size(), shared.size()); ++i)
        ASSERT_EQ(apart[i], shared[i]) << "event " << i;
    EXPECT_EQ(apart.size(), shared.size());
}

class TriggerQueryQueries : public ::testing::TestWithParam<bool> {};

// Queries that may report triggers find a kept one where the broadphase found it.
TEST_P(TriggerQueryQueries, FindTheDetectionSphere) {
    CrowdWorld w(GetParam());
    w.Mob("Mob", {0, 0, 0}, 2.5f);
    w.Steps(1);
    const LayerMask detection = LayerMask::GetMask({"MobDetection"});
    const auto found = Physics::OverlapSphere({2, 0, 0}, 1, detection);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetName(), "Mob Detection");
    EXPECT_TRUE(Physics::CheckSphere({2, 0, 0}, 1, detection));
    EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 1, detection, QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 1, detection));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({-10, 0, 0}, {1, 0, 0}), 20, detection, hit));
    EXPECT_EQ(hit.collider->GetName(), "Mob Detection");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Everything: the sphere first, then the mob's capsule inside it.
    const auto all = Physics::RaycastAll(Ray({-10, 1, 0}, {1, 0, 0}), 20, LayerMask::Everything());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->GetName(), "Mob Detection");
    EXPECT_EQ(all[1].collider->GetName(), "Mob");
    EXPECT_FALSE(Physics::Raycast(Ray({-10, 4, 0}, {1, 0, 0}), 20, detection, hit));
}

INSTANTIATE_TEST_SUITE_P(ApartAndShared, TriggerQueryQueries, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Shared" : "Apart";
                         });

}  // namespace
}  // namespace PhysicsTest
