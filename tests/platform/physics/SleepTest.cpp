// Sleeping: bodies at rest fall asleep, cost no pose writes and no stays while
// they sleep, and wake by every rule a game relies on; pairs that sleep keep
// their state, so waking reports no new enters and no false exits.

#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"

namespace PhysicsTest {
namespace {

// RestAll looks before it steps, so bodies that sleep already cost no step, and an empty list
// counts as resting at once. It reports a timeout by returning false; callers have to check that
// or test the bodies themselves.
class SleepTest : public PhysicsFixture {
protected:
    // Steps until every body sleeps (at most 10 s of game time).
    bool RestAll(const std::vector<Rigidbody*>& bodies) {
        // 500 steps for 10 s make a step 0.02 s, the figure behind the step counts in the tests
        // below.
        for (int i = 0; i < 500; ++i) {
            bool all = true;
            for (Rigidbody* b : bodies)
                all = all && b->IsSleeping();
            if (all)
                return true;
            Steps(1);
        }
        return false;
    }
};

// Counts are noted once the crate sleeps and compared after further steps, so the writes and stays
// from its landing do not disturb the result.
TEST_F(SleepTest, ABodyAtRestSleepsWithoutWritesOrStaysAndWakesWhereItWas) {
    Ground();
    Rigidbody& crate = Crate("Crate", {0, 1, 0});
    auto& log = crate.GetGameObject().AddComponent<Recorder>();
    // 20 steps are 0.4 s, well short of the two seconds of rest that sleep needs, even if the
    // crate had landed at once.
    Steps(20);
    EXPECT_FALSE(crate.IsSleeping()) << "it has not rested two seconds yet";
    ASSERT_TRUE(RestAll({&crate}));
    EXPECT_EQ(crate.GetVelocity(), Vector3{});
    const Transform& t = crate.GetTransform();
    const std::uint32_t writes = t.GetChangeCount();
    const int stays = log.Count("CollisionStay");
    Steps(50);
    EXPECT_EQ(t.GetChangeCount(), writes) << "no pose is written back while it sleeps";
    EXPECT_EQ(log.Count("CollisionStay"), stays) << "a sleeping pair reports no stays";
    EXPECT_TRUE(crate.IsSleeping());

    // The wake is expected from the call itself, before any step runs.
    crate.SetVelocity({2, 0, 0});
    EXPECT_FALSE(crate.IsSleeping());
    // At 2 units a second, 5 steps of 0.02 s cover at most about 0.2, so the 0.1 asked for below
    // leaves room for friction.
    Steps(5);
    EXPECT_GT(t.GetPosition().x, 0.1f);
    EXPECT_EQ(log.Count("CollisionEnter"), 1)
        << "the ground contact went on, it did not begin again";
    EXPECT_GT(log.Count("CollisionStay"), stays);
}

// One crate for each kind of write, all asleep at the start and then woken one after another. The
// crates not yet written to serve as the control group.
TEST_F(SleepTest, EveryWriteToABodyWakesIt) {
    Ground();
    GameObject& holder = Make("Holder", {0, 0, -15});
    struct Case {
        const char* write;
        std::function<void(Rigidbody&)> make;
    };
    // The order matters at the end of the test, which takes the crate at index 5 for the one of
    // the "position" row. Insert new rows after that one or change the index.
    const Case cases[] = {
        {"velocity",
         [](Rigidbody& b) {
             b.SetVelocity({0, 0, 1});
         }},
        {"zero velocity", [](Rigidbody& b) { b.SetVelocity({}); }},
        {"angular velocity",
         [](Rigidbody& b) {
             b.SetAngularVelocity({0, 2, 0});
         }},
        {"force",
         [](Rigidbody& b) {
             b.AddForce({0, 0, 50});
         }},
        {"impulse",
         [](Rigidbody& b) {
             b.AddForce({0, 0, 1}, ForceMode::Impulse);
         }},
        {"position",
         [](Rigidbody& b) {
             b.GetTransform().SetPosition(b.GetTransform().GetPosition() + Vector3{0, 2, 0});
         }},
        {"rotation",
         [](Rigidbody& b) { b.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0)); }},
        {"parent's move",
         [&](Rigidbody& b) {
             // The write goes to the holder, not to the body, so the wake has to travel down from
             // the parent's Transform. The guard limits the move to a crate that really has a
             // parent.
             if (b.GetTransform().GetParent())
                 holder.GetTransform().SetPosition({0, 2, -15});
         }},
        {"layer",
         [](Rigidbody& b) { b.GetGameObject().SetLayer(LayerMask::NameToLayer("Enemy")); }},
        {"mass", [](Rigidbody& b) { b.SetMass(3); }},
        {"MovePosition",
         [](Rigidbody& b) {
             b.MovePosition(b.GetPosition() + Vector3{0, 0, 1});
         }},
        {"WakeUp", [](Rigidbody& b) { b.WakeUp(); }},
    };
    std::vector<Rigidbody*> crates;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Twelve crates at 3 apart run from x -16.5 to 16.5. The gaps keep a woken crate from
        // touching its neighbour, which would wake it by contact and spoil the check on the later
        // ones.
        const Vector3 at{-16.5f + 3.0f * static_cast<float>(i), 0.5f, 0};
        if (std::string(cases[i].write) == "parent's move") {
            GameObject& o = Make("Crate", at, "Default", &holder.GetTransform());
            // Set after parenting, so that the crate stands in the row with the others although
            // its parent is at z -15.
            o.GetTransform().SetPosition(at);
            crates.push_back(&o.AddComponent<Rigidbody>());
            AddBox(o, {1, 1, 1});
        } else {
            crates.push_back(&Crate("Crate", at));
        }
    }
    // The result is not used here: the loop asserts sleep for each crate and so can name the row
    // that failed.
    RestAll(crates);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(crates[i]->IsSleeping()) << cases[i].write;
        cases[i].make(*crates[i]);
        // One step per row makes 12 in all, 0.24 s. That is too short for a woken crate to fall
        // asleep again within its own check.
        Steps(1);
        EXPECT_FALSE(crates[i]->IsSleeping()) << cases[i].write;
        for (std::size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_TRUE(crates[j]->IsSleeping()) << cases[i].write << " woke only its own body";
    }
    // It was lifted by 2, to about y 2.5, and has had only seven steps to fall. A height still
    // near 0.5 would mean that waking had thrown the new position away.
    EXPECT_GT(crates[5]->GetTransform().GetPosition().y, 0.6f) << "the lifted crate was taken up";
}

// Three sleepers are disturbed in three ways: by a falling body, by MovePosition and by Transform
// writes. They are 5 apart along x, so each answers to its own disturber.
TEST_F(SleepTest, BodiesThatMoveWakeTheSleepingBodiesTheyTouch) {
    Ground();
    Rigidbody& below = Crate("Below", {0, 0.5f, 0});
    Rigidbody& pushed = Crate("Pushed", {5, 0.5f, 0});
    Rigidbody& carried = Crate("Carried", {-5, 0.5f, 0});
    // A kinematic pusher moved by MovePosition, and a kinematic sweeper moved by Transform
    // writes every frame, as a tween moves it.
    GameObject& pusher = Make("Pusher", {5, 0.5f, -2});
    pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(pusher, {1, 1, 1});
    GameObject& sweeper = Make("Sweeper", {-5, 0.5f, -2});
    sweeper.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(sweeper, {1, 1, 1});
    ASSERT_TRUE(RestAll({&below, &pushed, &carried, pusher.GetComponent<Rigidbody>(),
                         sweeper.GetComponent<Rigidbody>()}))
        << "kinematic bodies left alone sleep too";

    Rigidbody& dropped = Crate("Dropped", {0, 3, 0});
    // In 60 steps both movers go 60 * 0.05 = 3 along z. Their front faces start at -1.5 and the
    // crates' near faces at -0.5, so contact comes after about 20 steps and leaves some 2 units of
    // pushing.
    for (int i = 0; i < 60; ++i) {
        pusher.GetComponent<Rigidbody>()->MovePosition(pusher.GetTransform().GetPosition() +
                                                       Vector3{0, 0, 0.05f});
        sweeper.GetTransform().SetPosition(sweeper.GetTransform().GetPosition() +
                                           Vector3{0, 0, 0.05f});
        Steps(1);
        if (i == 30) {
            EXPECT_FALSE(below.IsSleeping()) << "a body falling on it woke it";
        }
    }
    EXPECT_GT(pushed.GetTransform().GetPosition().z, 0.3f) << "MovePosition pushed it";
    EXPECT_GT(carried.GetTransform().GetPosition().z, 0.3f) << "a Transform-moved body pushed it";
    // Resting on the lower crate puts its centre near 1.5, while on the ground it would be near
    // 0.5.
    EXPECT_GT(dropped.GetTransform().GetPosition().y, 1.2f) << "it landed on the one below";
}

// The zone covers z -2 to 2 around one crate; the other crate and the moving sensor are at x 8,
// outside it. Recorders on both sides of a pair check that the two objects hear the same events.
TEST_F(SleepTest, ATriggerWakesWhatItMeetsAndASleepingBodyStaysInsideOne) {
    Ground();
    GameObject& zone = Make("Zone", {0, 1, 0});
    AddBox(zone, {4, 4, 4}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    Rigidbody& inside = Crate("Inside", {0, 0.5f, 0});
    auto& insideLog = inside.GetGameObject().AddComponent<Recorder>();
    Rigidbody& outside = Crate("Outside", {8, 0.5f, 0});
    auto& outsideLog = outside.GetGameObject().AddComponent<Recorder>();
    GameObject& sensor = Make("Sensor", {8, 0.5f, -4});
    sensor.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(sensor, {1, 1, 1}, true);
    ASSERT_TRUE(RestAll({&inside, &outside, sensor.GetComponent<Rigidbody>()}));
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Inside"), 1);
    // 100 steps are 2 s asleep inside the zone, time enough for a pair that was wrongly dropped to
    // report its exit.
    Steps(100);
    EXPECT_EQ(zoneLog.Count("TriggerExit"), 0) << "sleeping inside is still inside";

    // Woken inside the zone: no second enter. Pushed out of it: the exit.
    inside.SetVelocity({0, 0, 0});
    Steps(5);
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Inside"), 1);
    // The crate has left once its centre is past 2 + 0.5 = 2.5. At 6 units a second, 30 steps
    // allow 3.6 before friction.
    inside.SetVelocity({0, 0, 6});
    Steps(30);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Inside"), 1);
    EXPECT_EQ(insideLog.Count("TriggerExit:Zone"), 1);

    // A sensor moved over a sleeping body: both hear it, and the body wakes.
    for (int i = 0; i < 40 && outsideLog.Count("TriggerEnter") == 0; ++i) {
        // The sensor's front starts at z -3.5 and the crate's near face is at -0.5, so at 0.1 a
        // step they meet after about 30 of the 40 steps allowed. The loop stops at the first
        // enter.
        sensor.GetComponent<Rigidbody>()->MovePosition(sensor.GetTransform().GetPosition() +
                                                       Vector3{0, 0, 0.1f});
        Steps(1);
    }
    EXPECT_EQ(outsideLog.Count("TriggerEnter:Sensor"), 1);
    // The enter is recorded first; the body gets one more step before it must be awake.
    Steps(1);
    EXPECT_FALSE(outside.IsSleeping()) << "a trigger that starts to overlap a body wakes it";
}

// None of the three crates is written to. Their support or surroundings change instead, so the
// wake has to come from the static colliders that move, go or appear.
TEST_F(SleepTest, ABodyWakesWhenWhatItRestsOnMovesOrGoesAndWhenAColliderAppearsInIt) {
    Ground();
    GameObject& shelf = Make("Shelf", {0, 2, 0}, "Ground");
    AddBox(shelf, {2, 0.2f, 2});
    GameObject& ledge = Make("Ledge", {6, 2, 0}, "Ground");
    AddBox(ledge, {2, 0.2f, 2});
    Rigidbody& onShelf = Crate("OnShelf", {0, 2.6f, 0});
    Rigidbody& onLedge = Crate("OnLedge", {6, 2.6f, 0});
    Rigidbody& onGround = Crate("OnGround", {-6, 0.5f, 0});
    ASSERT_TRUE(RestAll({&onShelf, &onLedge, &onGround}));

    shelf.GetTransform().SetPosition({0, 2, 10});  // moved away by code (or a tween)
    ledge.SetActive(false);
    // The wall covers z 0.2 to 0.8 and the crate reaches to 0.5, so they overlap by 0.3. The
    // shortest way out is towards negative z, hence the -0.2 expected below.
    GameObject& wall = Make("Wall", {-6, 0.5f, 0.5f});
    AddBox(wall, {3, 3, 0.6f});
    // One second: the two crates over the gaps have about 2.1 to fall, which takes some 0.65 s
    // under ordinary gravity.
    Steps(50);
    EXPECT_LT(onShelf.GetTransform().GetPosition().y, 1.0f) << "the shelf went from under it";
    EXPECT_LT(onLedge.GetTransform().GetPosition().y, 1.0f) << "the ledge was switched off";
    EXPECT_LT(onGround.GetTransform().GetPosition().z, -0.2f) << "the new wall pushed it out";
}

// There is no ground here, so the joint alone holds the crate up. The anchor, 0.5 above its centre
// at y 4, is at y 4.5, on the hook's lower face.
TEST_F(SleepTest, AJointedBodySleepsWithItsHookAndMovesWhenTheHookIsMoved) {
    GameObject& hookObject = Make("Hook", {0, 5, 0});
    auto& hook = hookObject.AddComponent<Rigidbody>();
    hook.SetIsKinematic(true);
    AddBox(hookObject, {1, 1, 1});
    Rigidbody& bob = Crate("Bob", {0, 4, 0});
    Joint::Add(bob.GetGameObject(),
               {.kind = JointType::Ball, .connectedBody = &hook, .anchor = {0, 0.5f, 0}});
    ASSERT_TRUE(RestAll({&hook, &bob})) << "a crate hanging still sleeps";
    // Moved by code (or a tween), the hook drags the sleeping crate along.
    for (int i = 0; i < 25; ++i) {
        // Using i + 1 makes the first write a real move. The hook ends at x 2.5 after 0.5 s, and
        // the crate may lag behind it by less than 1.
        hookObject.GetTransform().SetPosition({0.1f * static_cast<float>(i + 1), 5, 0});
        Steps(1);
    }
    EXPECT_FALSE(bob.IsSleeping());
    EXPECT_GT(bob.GetTransform().GetPosition().x, 1.5f);
}

}  // namespace
}  // namespace PhysicsTest
