// Transform: world and local poses, re-parenting, Euler angles and axes, and
// the watches that hear its changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/ExpectNear.h"

#include "platform/scene/Runtime.h"
#include "platform/scene/TransformWatch.h"

namespace Platform {
namespace {

using RoadguardTest::ExpectNear;

// Writes poses and parents on small trees, then checks what is read back, how the change count
// moves and which watches are called. Most pose tests compare through ExpectNear. The test of kept
// world poses needs exact bits instead: it recomputes each pose with the Walked helpers, which use
// only local values and parents and so do not lean on the getters under test, and compares by
// SameBits. The watch tests reset a CountingWatch, make one change and look at whether it heard
// anything.
TEST(TransformTest, EulerAnglesRoundTripInTheEngineConvention) {
    const Vector3 cases[] = {{0, 0, 0},  {30, 0, 0},    {0, 90, 0},
                             {0, 0, 45}, {10, 200, 30}, {350, 45, 5}};
    for (const Vector3& e : cases) {
        // Different angles can describe the same turn, so the angles themselves are not compared.
        // Two axes that are not parallel fix a rotation, so agreement on forward and up is enough.
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        ExpectNear(Quaternion::Euler(back) * Vector3::Forward(),
                   Quaternion::Euler(e) * Vector3::Forward());
        ExpectNear(Quaternion::Euler(back) * Vector3::Up(), Quaternion::Euler(e) * Vector3::Up());
    }
    // A positive yaw turns forward (+z) towards +x; a positive pitch tips it down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 90, 0).EulerAngles(), {0, 90, 0});
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
    Runtime runtime;
    Transform& parent = runtime.CreateObject("P").GetTransform();
    Transform& child = runtime.CreateObject("C", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});

    // The local (0, 0, 1) is doubled by the parent's scale to (0, 0, 2), turned by the yaw to (2,
    // 0, 0) and moved by (10, 0, 0).
    ExpectNear(child.GetPosition(), {12, 0, 0});
    ExpectNear(child.GetForward(), Vector3::Right());
    ExpectNear(parent.InverseTransformPoint(child.GetPosition()), {0, 0, 1});

    child.SetPosition({10, 5, 0});
    // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), the yaw leaves y alone,
    // and halving for the scale gives 2.5.
    ExpectNear(child.GetLocalPosition(), {0, 2.5f, 0});
    EXPECT_EQ(child.GetPath(), "/P/C");
    EXPECT_EQ(parent.Find("C"), &child);
}

TEST(TransformTest, SetParentKeepsWorldPoseOrLocalValuesAsAsked) {
    Runtime runtime;
    Transform& a = runtime.CreateObject("A").GetTransform();
    Transform& b = runtime.CreateObject("B").GetTransform();
    Transform& c = runtime.CreateObject("C").GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Quaternion::Euler(0, 90, 0));
    c.SetPosition({1, 2, 3});

    // Keeping the world pose means rewriting c's local values to undo a's offset and yaw.
    c.SetParent(&a, true);
    ExpectNear(c.GetPosition(), {1, 2, 3});
    ExpectNear(c.GetForward(), Vector3::Forward());

    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&a, false);
    ExpectNear(b.GetLocalPosition(), {0, 0, 1});
    // With its local values kept, b is carried along: (0, 0, 1) turned by a's yaw is (1, 0, 0),
    // plus (5, 0, 0).
    ExpectNear(b.GetPosition(), {6, 0, 0});

    // c is already below a, so a must stay a root.
    a.SetParent(&c);  // would make a cycle: refused
    EXPECT_EQ(a.GetParent(), nullptr);
    c.SetParent(nullptr);
    // Only b is left, as c has just been made a root.
    EXPECT_EQ(a.GetChildCount(), 1u);
}

TEST(TransformTest, ASiblingIndexMovesAChildAmongItsSiblings) {
    Runtime runtime;
    Transform& parent = runtime.CreateObject("P").GetTransform();
    Transform* kids[3];
    for (int i = 0; i < 3; ++i)
        kids[i] = &runtime.CreateObject(std::string(1, char('a' + i)), &parent).GetTransform();
    auto order = [&parent] {
        std::string s;
        for (const Transform* c : parent.GetChildren())
            s += c->GetGameObject().GetName();
        return s;
    };
    // Only the child c is moved, and each move starts from the order the last one left. From
    // "abc", index 0 gives "cab"; 9 is clamped to 2 and gives "abc"; -3 is clamped to 0 and gives
    // "cab"; 1 gives "acb".
    const std::pair<int, std::string> moves[] = {{0, "cab"}, {9, "abc"}, {-3, "cab"}, {1, "acb"}};
    for (const auto& [index, expected] : moves) {
        kids[2]->SetSiblingIndex(index);
        EXPECT_EQ(order(), expected) << index;
        EXPECT_EQ(kids[2]->GetSiblingIndex(), std::clamp(index, 0, 2));
    }
    parent.SetSiblingIndex(3);  // a root: nothing to move among
    EXPECT_EQ(parent.GetParent(), nullptr);
}

TEST(TransformTest, LookAtFacesThePoint) {
    Runtime runtime;
    Transform& t = runtime.CreateObject("T").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt({3, 0, 3});
    ExpectNear(t.GetForward(), Vector3{1, 0, 1}.Normalized());
    // Equal x and z distances put the point halfway between forward and right, a yaw of 45
    // degrees.
    EXPECT_NEAR(t.GetEulerAngles().y, 45, 1e-3);
}

TEST(TransformTest, APoseWriteOfTheSameBitsIsNoChange) {
    Runtime runtime;
    Transform& t = runtime.CreateObject("T").GetTransform();
    const Quaternion turn = Quaternion::Euler(0, 30, 0).Normalized();
    t.SetLocalPose({1, 2, 0}, turn);
    // Later checks are relative to this count, so it does not matter how many changes making and
    // first posing the object took.
    const std::uint32_t count = t.GetChangeCount();
    t.SetLocalPose({1, 2, 0}, turn);
    EXPECT_EQ(t.GetChangeCount(), count);
    t.SetLocalPose({1, 2, -0.0f}, turn);  // equal by ==, not by its bits
    EXPECT_EQ(t.GetChangeCount(), count + 1);
    // The negative zero must really be stored, not just counted.
    EXPECT_TRUE(std::signbit(t.GetLocalPosition().z));
    // Here the position keeps its bits and the rotation alone differs, which is enough for one
    // more change.
    t.SetLocalPose({1, 2, -0.0f}, Quaternion::Euler(0, 31, 0).Normalized());
    EXPECT_EQ(t.GetChangeCount(), count + 2);
    ExpectNear(t.GetForward(), Quaternion::Euler(0, 31, 0) * Vector3::Forward());
}

// The world pose as a walk up the parents computes it, each read: what the kept
// values must equal bit for bit.
Vector3 WalkedPoint(const Transform* t, Vector3 p) {
    // Carries p out one level per round: scaled, turned, then moved by that ancestor's local
    // values. A null t returns p as it is. The order of the operations matters to the bit, since
    // rounding makes an algebraically equal form differ in its last digits.
    for (; t; t = t->GetParent())
        p = t->GetLocalPosition() + t->GetLocalRotation() * Vector3::Scale(t->GetLocalScale(), p);
    return p;
}
Quaternion WalkedRotation(const Transform& t) {
    // Recurses to the root and multiplies on the way back, parent on the left. Quaternion products
    // do not commute, so the sides cannot be swapped.
    return t.GetParent() ? WalkedRotation(*t.GetParent()) * t.GetLocalRotation()
                         : t.GetLocalRotation();
}
Vector3 WalkedScale(const Transform& t) {
    // A plain product of the scales axis by axis; rotations between the levels play no part.
    return t.GetParent() ? Vector3::Scale(WalkedScale(*t.GetParent()), t.GetLocalScale())
                         : t.GetLocalScale();
}

// Bit for bit: == would take -0 for 0.
template <class T>
::testing::AssertionResult SameBits(const T& a, const T& b) {
    // Compares the raw bytes, so T must be a plain value type without padding, whose bytes could
    // differ between equal values.
    if (std::memcmp(&a, &b, sizeof a) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bits differ";
}

TEST(TransformTest, KeptWorldPosesMatchAWalkUpTheTreeAfterEveryKindOfChange) {
    Runtime runtime;
    auto make = [&runtime](const char* name, Transform* parent) -> Transform& {
        return runtime.CreateObject(name, parent).GetTransform();
    };
    Transform& r = make("R", nullptr);
    Transform& a = make("A", &r);
    Transform& b = make("B", &a);
    Transform& c = make("C", &b);
    Transform& d = make("D", &r);
    Transform& e = make("E", nullptr);
    // The tree at the start: R holds A and D, B is below A and C below B, while E is a root of its
    // own.
    Transform* all[] = {&r, &a, &b, &c, &d, &e};
    r.SetLocalPosition({1, 2, 3});
    r.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    a.SetLocalScale({2, 0.5f, 3});
    b.SetLocalPosition({0.3f, -1, 7});
    c.SetLocalPosition({1, 1, 1});
    d.SetLocalRotation(Quaternion::Euler(0, 77, 0));

    // Each change, read back in the state a frame leaves: some transforms read since
    // their last change (their values kept), others not.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on each other, so their order matters. For instance r can go under c only
    // because b, with c below it, has left r's tree by then; earlier that would make a cycle.
    const Change changes[] = {
        {"a root moves",
         [&] {
             r.SetLocalPosition({-4, 0, 9});
         }},
        {"a root turns", [&] { r.SetLocalRotation(Quaternion::Euler(0, 133, 5)); }},
        {"a root scales",
         [&] {
             r.SetLocalScale({1, 3, 1});
         }},
        {"a middle transform turns", [&] { a.SetLocalRotation(Quaternion::Euler(40, 0, 0)); }},
        {"a leaf moves in world space",
         [&] {
             c.SetPosition({5, 5, 5});
         }},
        {"a middle transform turns in world space",
         [&] { b.SetRotation(Quaternion::Euler(0, 0, 60)); }},
        {"a look at a point",
         [&] {
             b.LookAt({10, 0, -3});
         }},
        {"a turn about the world axes",
         [&] {
             a.Rotate({0, 15, 0}, true);
         }},
        {"a move along the local axes",
         [&] {
             b.Translate({0, 0, 2});
         }},
        {"a branch re-parented keeping its world pose", [&] { b.SetParent(&d, true); }},
        {"a branch re-parented keeping its local pose", [&] { b.SetParent(&e, false); }},
        {"a branch made a root", [&] { b.SetParent(nullptr, true); }},
        {"a branch under an unturned, unscaled root, a coordinate -0",
         [&] {
             // The walk turns -0 plus the identity turn's +0 into +0: a kept value that
             // skipped the turn would keep the -0.
             e.SetLocalPosition({-0.0f, 5, 0});
             b.SetParent(&e, false);
             b.SetLocalPosition({-0.0f, 2, 1});
         }},
        {"the same branch off the zeros",
         [&] {
             b.SetLocalPosition({0.5f, 2, -3});
         }},
        {"the unturned root turned and back",
         [&] {
             // Both turns are written with no read between them, so b and c below must show only
             // the final identity.
             e.SetLocalRotation(Quaternion::Euler(0, 90, 0));
             e.SetLocalRotation(Quaternion::Identity());
             e.SetLocalScale({1, -1, 1});
         }},
        {"a branch made a root again", [&] { b.SetParent(nullptr, true); }},
        {"a root put under a leaf", [&] { r.SetParent(&c, false); }},
        {"a sibling moved", [&] { d.SetSiblingIndex(0); }},
        {"a middle transform's pose written in one change",
         [&] {
             a.SetLocalPose({1, 0, 2}, Quaternion::Euler(5, 6, 7).Normalized());
         }},
        {"a leaf turned, read, then scaled",
         [&] {
             // Reading between the two writes gives c kept values that the scale change then has
             // to outdate.
             c.SetLocalRotation(Quaternion::Euler(0, 0, 45));
             (void)c.GetPosition(), (void)c.GetLossyScale();
             c.SetLocalScale({1, 4, 1});
         }},
        {"the leaf's parent changes twice",
         [&] {
             // The opposite case: two writes to b with no read between, both of which must reach
             // c.
             b.SetLocalPosition({0, 9, 0});
             b.SetLocalScale({2, 2, 2});
         }},
    };
    int round = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (int i = 0; i < 6; ++i) {
            // Mixes what has been read before the change. In round 0, entries 2 and 4 get both
            // reads, 1 and 5 only the pose, 0 only the scale, and 3 none.
            if ((i + round) % 3 != 0)
                (void)all[i]->GetPosition(), (void)all[i]->GetRotation();
            if ((i + round) % 2 == 0)
                (void)all[i]->GetLossyScale();
        }
        ++round;
        change.apply();
        for (const Transform* t : all) {
            SCOPED_TRACE(t->GetName());
            // The walk starts at the parent because a local position is already in the parent's
            // space; the transform's own rotation and scale must not touch it.
            const Vector3 p = WalkedPoint(t->GetParent(), t->GetLocalPosition());
            const Quaternion q = WalkedRotation(*t);
            const Vector3 s = WalkedScale(*t);
            EXPECT_TRUE(SameBits(t->GetPosition(), p));
            EXPECT_TRUE(SameBits(t->GetRotation(), q));
            EXPECT_TRUE(SameBits(t->GetLossyScale(), s));
            EXPECT_TRUE(SameBits(t->GetPosition(), p)) << "a second read gives the kept value";
        }
    }

    // A freed branch leaves the rest current.
    r.SetParent(nullptr, true);
    (void)d.GetPosition();
    // Takes c along with b. That is why r was made a root first: still below c, it would have gone
    // too, with a and d.
    Destroy(b.GetGameObject());
    runtime.Frame(1.0f / 60.0f);
    d.SetLocalPosition({0, 0, -2});
    // Leaves out b and c, whose references dangle after the frame.
    for (const Transform* t : {&r, &a, &d, &e}) {
        EXPECT_TRUE(SameBits(t->GetPosition(), WalkedPoint(t->GetParent(), t->GetLocalPosition())));
        EXPECT_TRUE(SameBits(t->GetRotation(), WalkedRotation(*t)));
    }
}

// Counts what it hears.
class CountingWatch final : public TransformWatch {
public:
    // Counts calls, not changes. The tests only ask whether it is zero, so one write may call the
    // watch more than once.
    int heard = 0;

protected:
    void OnWatchedChange() override { ++heard; }
};

TEST(TransformTest, AWatchHearsItsTransformTheOnesAboveItAndItsLayerOnly) {
    Runtime runtime;
    Transform& root = runtime.CreateObject("Root").GetTransform();
    Transform& mid = runtime.CreateObject("Mid", &root).GetTransform();
    Transform& leaf = runtime.CreateObject("Leaf", &mid).GetTransform();
    Transform& sibling = runtime.CreateObject("Sibling", &root).GetTransform();
    Transform& other = runtime.CreateObject("Other").GetTransform();
    CountingWatch watch;
    watch.Watch(leaf);
    EXPECT_EQ(watch.GetWatched(), &leaf);

    struct Case {
        const char* change;
        std::function<void()> make;
        bool heard;
    };
    // Run in order on one tree: "the same layer again" is no change only because the entry before
    // it has already set layer 3.
    const Case cases[] = {
        {"own position",
         [&] {
             leaf.SetPosition({1, 0, 0});
         },
         true},
        {"own local rotation", [&] { leaf.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, true},
        {"own scale",
         [&] {
             leaf.SetLocalScale({2, 2, 2});
         },
         true},
        {"parent's position",
         [&] {
             mid.SetLocalPosition({0, 1, 0});
         },
         true},
        {"root's rotation", [&] { root.SetRotation(Quaternion::Euler(0, 90, 0)); }, true},
        {"own layer", [&] { leaf.GetGameObject().SetLayer(3); }, true},
        {"the same layer again", [&] { leaf.GetGameObject().SetLayer(3); }, false},
        {"a parent's layer", [&] { mid.GetGameObject().SetLayer(3); }, false},
        {"a sibling of a parent",
         [&] {
             sibling.SetPosition({5, 0, 0});
         },
         false},
        {"an unrelated object",
         [&] {
             other.SetPosition({5, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        // Forgets calls from earlier cases, so each result belongs to its own change.
        watch.heard = 0;
        c.make();
        EXPECT_EQ(watch.heard > 0, c.heard) << c.change;
    }
}

TEST(TransformTest, AWatchFollowsItsTransformWhereverItIsParented) {
    Runtime runtime;
    Transform& a = runtime.CreateObject("A").GetTransform();
    Transform& b = runtime.CreateObject("B").GetTransform();
    Transform& child = runtime.CreateObject("Child", &a).GetTransform();
    Transform& grandchild = runtime.CreateObject("Grandchild", &child).GetTransform();
    CountingWatch watch;
    watch.Watch(grandchild);

    watch.heard = 0;
    // Only child changes parent; the watched grandchild is one level further down and must hear of
    // it all the same.
    child.SetParent(&b);
    EXPECT_GT(watch.heard, 0) << "re-parenting moves what is below";
    watch.heard = 0;
    a.SetPosition({1, 0, 0});
    EXPECT_EQ(watch.heard, 0) << "the old parent no longer carries it";
    b.SetPosition({1, 0, 0});
    EXPECT_GT(watch.heard, 0) << "the new parent does";

    // Two watches on one transform both hear; one let go hears nothing more.
    CountingWatch second;
    second.Watch(grandchild);
    watch.Unwatch();
    // Both counts go back to zero so that the one write below tells the two watches apart.
    watch.heard = second.heard = 0;
    b.SetPosition({2, 0, 0});
    EXPECT_EQ(watch.heard, 0);
    EXPECT_GT(second.heard, 0);
    EXPECT_EQ(watch.GetWatched(), nullptr);

    // Watching another transform lets go of the first; a watch destroyed first lets go too.
    second.Watch(a);
    second.heard = 0;
    // The former target is not above a, so a watch now on a has no reason to hear it.
    grandchild.SetPosition({0, 0, 3});
    EXPECT_EQ(second.heard, 0);
    {
        CountingWatch brief;
        // Goes out of scope while still watching b, so its destructor has to take it off;
        // otherwise the write after the block would call a dead object.
        brief.Watch(b);
    }
    b.SetPosition({3, 0, 0});  // nothing left to call
}

}  // namespace
}  // namespace Platform
