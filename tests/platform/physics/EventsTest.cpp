// Trigger and contact events: when they come, to whom, and what handlers may do.

#include <functional>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using EventsTest = PhysicsFixture;

// A body flying along +x at 5 units per second without gravity.
Rigidbody& Flyer(Rigidbody& body) {
    body.SetUseGravity(false);
    body.SetVelocity({5, 0, 0});
    return body;
}

TEST_F(EventsTest, ATriggerReportsEnterOnceAndExitOnceAsABodyPassesThrough) {
    GameObject& zone = Make("Zone", {3, 0, 0});
    AddBox(zone, {1, 3, 3}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    Rigidbody& body = Flyer(Crate("Flyer", {0, 0, 0}));
    auto& bodyLog = body.GetGameObject().AddComponent<Recorder>();
    Steps(60);
    ASSERT_GT(body.GetTransform().GetPosition().x, 5.0f);
    ASSERT_EQ(zoneLog.log.size(), 2u);
    EXPECT_EQ(zoneLog.log[0].rfind("TriggerEnter:Flyer@", 0), 0u);
    EXPECT_EQ(zoneLog.log[1].rfind("TriggerExit:Flyer@", 0), 0u);
    ASSERT_EQ(bodyLog.log.size(), 2u);
    EXPECT_EQ(bodyLog.log[0].rfind("TriggerEnter:Zone@", 0), 0u);
    EXPECT_EQ(bodyLog.log[1].rfind("TriggerExit:Zone@", 0), 0u);
    // Inside for the time the boxes overlap: 2 units at 5 per second, 20 steps.
    const auto stepOf = [](const std::string& e) { return std::stol(e.substr(e.find('@') + 1)); };
    EXPECT_NEAR(stepOf(zoneLog.log[1]) - stepOf(zoneLog.log[0]), 20, 1);
}

TEST_F(EventsTest, APressedContactReportsEnterAndThenStayOnEveryStep) {
    GameObject& ground = Ground();
    auto& groundLog = ground.AddComponent<Recorder>();
    Rigidbody& crate = Crate("Crate", {0, 0.5f, 0});
    auto& log = crate.GetGameObject().AddComponent<Recorder>();
    Steps(30);
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ(log.log[0], "CollisionEnter:Ground@1");
    for (std::size_t i = 1; i < log.log.size(); ++i) {
        EXPECT_EQ(log.log[i], "CollisionStay:Ground@" + std::to_string(i + 1));
    }
    EXPECT_EQ(log.log.size(), 30u);
    // The static side hears of it too, with the normal pointing at it.
    EXPECT_EQ(groundLog.Count("CollisionEnter:Crate"), 1);
    EXPECT_EQ(groundLog.Count("CollisionStay:Crate"), 29);
    ASSERT_FALSE(log.lastContacts.empty());
    EXPECT_NEAR(log.lastContacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundLog.lastContacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(log.lastContacts[0].point.y, 0.0f, 0.05f);
}

// A contact hook that calls the base's (a no-op) as it runs.
class StayCounter final : public Component {
public:
    int stays = 0;
    void OnCollisionStay(const Collision& c) override {
        Component::OnCollisionStay(c);
        ++stays;
    }
};

TEST_F(EventsTest, AHookThatCallsTheBasesKeepsHearingItsEvents) {
    Ground();
    Rigidbody& crate = Crate("Crate", {0, 0.5f, 0});
    auto& counter = crate.GetGameObject().AddComponent<StayCounter>();
    Steps(30);
    EXPECT_EQ(counter.stays, 29);  // every step after the enter
}

TEST_F(EventsTest, ALayerPairSwitchedOffNeitherCollidesNorTriggers) {
    Ground();
    GameObject& zone = Make("Zone", {0, 0.5f, 0});
    AddBox(zone, {3, 3, 3}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    // "NotGroundedEnemy" meets no layer at all.
    Rigidbody& ghost = Crate("Ghost", {0, 2, 0}, "NotGroundedEnemy");
    auto& ghostLog = ghost.GetGameObject().AddComponent<Recorder>();
    Steps(50);
    EXPECT_LT(ghost.GetTransform().GetPosition().y, -2.0f) << "fell through the ground";
    EXPECT_TRUE(ghostLog.log.empty());
    EXPECT_TRUE(zoneLog.log.empty());
    // "IgnorePlayer" meets "Ground" but not "Player".
    Rigidbody& runner = Crate("Runner", {5, 0.5f, 0}, "IgnorePlayer");
    Rigidbody& player = Crate("Player", {5, 2, 0}, "Player");
    Steps(50);
    EXPECT_NEAR(runner.GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(player.GetTransform().GetPosition().y, 0.5f, 0.05f) << "sank into the runner";
}

TEST_F(EventsTest, ALayerChangeMidRunChangesWhatMeets) {
    Ground();
    Rigidbody& mob = Crate("Mob", {0, 0.5f, 0}, "Enemy");
    GameObject& zone = Make("Zone", {0, 0.5f, 0});
    AddBox(zone, {3, 3, 3}, true);
    zone.SetLayer(LayerMask::NameToLayer("IgnorePlayer"));
    auto& zoneLog = zone.AddComponent<Recorder>();
    Steps(20);
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Mob"), 1);
    EXPECT_NEAR(mob.GetTransform().GetPosition().y, 0.5f, 0.02f);
    // Off the ground and out of the zone's layers from the next step on.
    mob.GetGameObject().SetLayer(LayerMask::NameToLayer("NotGroundedEnemy"));
    Steps(1);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Mob"), 1);
    Steps(30);
    EXPECT_LT(mob.GetTransform().GetPosition().y, -1.0f);
    // And back: the zone's layer meets "Enemy" again.
    mob.GetGameObject().SetLayer(LayerMask::NameToLayer("Enemy"));
    mob.GetTransform().SetPosition({0, 0.5f, 0});
    mob.SetVelocity({});
    Steps(1);
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Mob"), 2);
}

// Destroys its own object when something enters its trigger.
class SelfDestruct final : public Component {
public:
    void OnTriggerEnter(Collider&) override {
        ++calls;
        Destroy(GetGameObject());
    }
    inline static int calls = 0;
};

// Deactivates the other collider's object on contact.
class Deactivator final : public Component {
public:
    void OnCollisionEnter(const Collision& c) override { c.gameObject->SetActive(false); }
};

TEST_F(EventsTest, HandlersMayDestroyDeactivateAndRelayerSafely) {
    SelfDestruct::calls = 0;
    std::vector<std::string> heard;
    GameObject& pickup = Make("Pickup", {2, 0, 0});
    AddBox(pickup, {1, 1, 1}, true);
    pickup.AddComponent<SelfDestruct>();
    pickup.AddComponent<Recorder>().shared = &heard;  // after SelfDestruct on the same object
    Rigidbody& body = Flyer(Crate("Flyer", {0, 0, 0}));
    // Two zones entered in the same step: the second one's handler runs on a live world.
    GameObject& twin = Make("Twin", {2, 0, 0.2f});
    AddBox(twin, {1, 1, 1}, true);
    twin.AddComponent<SelfDestruct>();
    Steps(60);
    EXPECT_EQ(SelfDestruct::calls, 2);
    EXPECT_TRUE(heard.empty()) << "nothing reaches an object once it is being destroyed";
    EXPECT_EQ(runtime.GetActiveScene().FindByPath("Pickup"), nullptr);
    EXPECT_EQ(runtime.GetActiveScene().FindByPath("Twin"), nullptr);
    EXPECT_GT(body.GetTransform().GetPosition().x, 5.0f);

    // A contact whose handler deactivates the other side: the other side hears nothing.
    Ground();
    GameObject& bouncer = Make("Bouncer", {0, 0.5f, 5});
    bouncer.AddComponent<Rigidbody>();
    AddBox(bouncer, {1, 1, 1});
    bouncer.AddComponent<Deactivator>();
    GameObject& victim = Make("Victim", {0, 1.5f, 5});
    victim.AddComponent<Rigidbody>();
    AddBox(victim, {1, 1, 1});
    auto& victimLog = victim.AddComponent<Recorder>();
    Steps(20);
    EXPECT_FALSE(victim.IsActiveSelf());
    // The victim saw no contact from the ground or the bouncer after being switched off.
    for (const std::string& e : victimLog.log)
        EXPECT_EQ(e.find("Bouncer"), std::string::npos) << e;
}

// Records whether any event reached it after its object started being destroyed.
class LateListener final : public Component {
public:
    void OnTriggerEnter(Collider&) override { late = late || GetGameObject().IsBeingDestroyed(); }
    void OnTriggerExit(Collider&) override { late = late || GetGameObject().IsBeingDestroyed(); }
    inline static bool late = false;
};

TEST_F(EventsTest, NoEventReachesAnObjectBeingDestroyed) {
    LateListener::late = false;
    Rigidbody& body = Flyer(Crate("Flyer", {0, 0, 0}));
    body.GetGameObject().AddComponent<SelfDestruct>();
    body.GetGameObject().AddComponent<LateListener>();
    for (float z : {-0.2f, 0.0f, 0.2f}) {
        GameObject& zone = Make("Zone", {2, 0, z});
        AddBox(zone, {1, 1, 1}, true);
    }
    Steps(30);
    EXPECT_FALSE(LateListener::late);
    EXPECT_EQ(runtime.GetActiveScene().FindByPath("Flyer"), nullptr);
}

TEST_F(EventsTest, ChildTriggersReportToTheirObjectAndTheirBodysObject) {
    Ground();
    // A mob with a detection zone on a child, and the girl walking into it.
    GameObject& mob = Make("Mob", {0, 0.5f, 0}, "Enemy");
    mob.AddComponent<Rigidbody>();
    AddBox(mob, {1, 1, 1});
    auto& mobLog = mob.AddComponent<Recorder>();
    GameObject& detector = Make("Detector", {0, 0.5f, 0}, "Default", &mob.GetTransform());
    AddBox(detector, {6, 1, 6}, true);
    auto& detectorLog = detector.AddComponent<Recorder>();
    GameObject& girl = Make("Girl", {0, 1, 8});
    auto& girlBody = girl.AddComponent<Rigidbody>();
    girlBody.SetIsKinematic(true);
    auto& capsule = girl.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    for (int i = 0; i < 72; ++i) {
        girlBody.MovePosition({0, 1, 8 - 0.1f * static_cast<float>(i + 1)});
        Steps(1);
    }
    EXPECT_EQ(detectorLog.Count("TriggerEnter:Girl"), 1);
    EXPECT_EQ(mobLog.Count("TriggerEnter:Girl"), 1);
    EXPECT_EQ(detectorLog.Count("TriggerEnter:Mob"), 0) << "a body's own colliders never meet";
    EXPECT_EQ(detectorLog.Count("TriggerEnter:Ground"), 1);
    // The kinematic girl walked into the mob: a contact, then stays while she presses.
    EXPECT_EQ(mobLog.Count("CollisionEnter:Girl"), 1);
    // Her collider switched off: no further contact is reported.
    const int stays = mobLog.Count("CollisionStay:Girl");
    capsule.SetEnabled(false);
    Steps(5);
    EXPECT_EQ(mobLog.Count("CollisionStay:Girl"), stays);
}

// Resizes another object's box on its first stay: a change that rebuilds bodies
// while the step's other events still wait for delivery.
class Resizer final : public Component {
public:
    void OnCollisionStay(const Collision&) override {
        if (target && !done)
            target->SetSize({1.2f, 1.2f, 1.2f});
        done = true;
    }
    BoxCollider* target = nullptr;
    bool done = false;
};

TEST_F(EventsTest, ContactsStayValidWhileHandlersChangeTheWorld) {
    Ground();
    std::vector<Recorder*> logs;
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i) {
        Rigidbody& crate =
            Crate("Crate" + std::to_string(i), {2.0f * static_cast<float>(i), 0.5f, 0});
        boxes.push_back(crate.GetGameObject().GetComponent<BoxCollider>());
        logs.push_back(&crate.GetGameObject().AddComponent<Recorder>());
    }
    // The first crate's handler runs before the others hear of their contacts.
    auto& resizer = boxes[0]->GetGameObject().AddComponent<Resizer>();
    resizer.target = boxes[5];
    Steps(3);
    EXPECT_TRUE(resizer.done);
    for (Recorder* log : logs) {
        ASSERT_FALSE(log->lastContacts.empty());
        EXPECT_NEAR(log->lastContacts[0].normal.y, 1.0f, 1e-3f);
        EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1) << "a rebuilt body keeps its pairs";
    }
}

TEST_F(EventsTest, AListenerAddedToATouchingObjectHearsTheNextSteps) {
    Ground();
    Rigidbody& crate = Crate("Crate", {0, 0.5f, 0});
    Steps(5);  // nobody listens yet: the stays go unheard
    auto& late = crate.GetGameObject().AddComponent<Recorder>();
    Steps(3);
    EXPECT_EQ(late.log,
              (std::vector<std::string>{"CollisionStay:Ground@6", "CollisionStay:Ground@7",
                                        "CollisionStay:Ground@8"}));
}

TEST_F(EventsTest, TheSameSceneGivesTheSameEventsInTheSameOrder) {
    auto run = [] {
        std::vector<std::string> shared;
        {
            Runtime rt;
            ValidateEachStep(InstallPhysics(rt));
            GameObject& ground = rt.CreateObject("Ground");
            ground.GetTransform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
            ground.AddComponent<Recorder>().shared = &shared;
            for (int i = 0; i < 12; ++i) {
                GameObject& o = rt.CreateObject("Box" + std::to_string(i));
                o.GetTransform().SetPosition({0.3f * static_cast<float>(i % 3),
                                              1.0f + 1.1f * static_cast<float>(i),
                                              0.2f * static_cast<float>(i % 2)});
                o.AddComponent<Rigidbody>();
                o.AddComponent<BoxCollider>();
                o.AddComponent<Recorder>().shared = &shared;
            }
            for (int k = 0; k < 120; ++k)
                rt.Frame(0.02f);
        }
        return shared;
    };
    const std::vector<std::string> first = run();
    EXPECT_GT(first.size(), 500u);
    EXPECT_EQ(first, run());
}

// Logs its Start and its physics hooks into one list, and runs `onEnter` at each trigger enter.
class StartWatcher final : public Component {
public:
    void Start() override { log.push_back("Start"); }
    void OnTriggerEnter(Collider& other) override {
        log.push_back("TriggerEnter:" + other.GetName());
        if (onEnter)
            onEnter();
    }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("CollisionEnter:" + c.gameObject->GetName());
    }
    std::vector<std::string> log;
    std::function<void()> onEnter;
};

// Runs `onUpdate` once, at its first Update.
class OnceInUpdate final : public Component {
public:
    void Update() override {
        if (auto f = std::move(onUpdate))
            f();
        onUpdate = nullptr;
    }
    std::function<void()> onUpdate;
};

TEST_F(EventsTest, AComponentStartsBeforeItsFirstPhysicsHookWhenEverItIsMade) {
    // A crate resting on the ground inside a trigger zone: both events come at the first step.
    Ground();
    auto scene = [this](float x) {
        GameObject& zone = Make("Zone", {x, 0.5f, 0});
        AddBox(zone, {3, 3, 3}, true);
        Rigidbody& crate = Crate("Crate", {x, 0.5f, 0});
        return std::pair<GameObject*, GameObject*>(&zone, &crate.GetGameObject());
    };

    // Made before the first frame, as a loaded scene's components are.
    {
        auto& w = scene(-10).second->AddComponent<StartWatcher>();
        Steps(1);
        EXPECT_EQ(w.log, (std::vector<std::string>{"Start", "TriggerEnter:Zone",
                                                   "CollisionEnter:Ground"}));
    }
    // Made by a frame hook: it starts before the next frame's steps.
    {
        StartWatcher* made = nullptr;
        auto& spawner = Make("Spawner", {0, 20, 0}).AddComponent<OnceInUpdate>();
        spawner.onUpdate = [&] { made = &scene(0).second->AddComponent<StartWatcher>(); };
        Steps(2);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->log, (std::vector<std::string>{"Start", "TriggerEnter:Zone",
                                                       "CollisionEnter:Ground"}));
    }
    // Made by another component's trigger hook on the object whose events are being
    // delivered: it hears the same event, after its Start.
    {
        GameObject& zone = Make("Gate", {10, 0.5f, 0});
        AddBox(zone, {3, 3, 3}, true);
        auto& first = zone.AddComponent<StartWatcher>();
        StartWatcher* late = nullptr;
        first.onEnter = [&] {
            if (!late)
                late = &zone.AddComponent<StartWatcher>();
        };
        Steps(1);  // the first one starts
        Crate("Visitor", {10, 0.5f, 0}).GetGameObject().AddComponent<Recorder>();
        Steps(1);
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->log, (std::vector<std::string>{"Start", "TriggerEnter:Visitor"}));
    }
}

}  // namespace
}  // namespace PhysicsTest
