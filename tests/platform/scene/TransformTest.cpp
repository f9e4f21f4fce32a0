// Transform: world and local poses, re-parenting, Euler angles and axes, and
// the watches that hear its changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/ExpectNear.h"

#include "platform/scene/Runtime.h"
#include "platform/scene/TransformWatch.h"

namespace Platform {
namespace {

using RoadguardTest::ExpectNear;

TEST(TransformTest, EulerAnglesRoundTripInTheEngineConvention) {
    const Vector3 cases[] = {{0, 0, 0},  {30, 0, 0},    {0, 90, 0},
                             {0, 0, 45}, {10, 200, 30}, {350, 45, 5}};
    for (const Vector3& e : cases) {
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

    ExpectNear(child.GetPosition(), {12, 0, 0});
    ExpectNear(child.GetForward(), Vector3::Right());
    ExpectNear(parent.InverseTransformPoint(child.GetPosition()), {0, 0, 1});

    child.SetPosition({10, 5, 0});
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

    c.SetParent(&a, true);
    ExpectNear(c.GetPosition(), {1, 2, 3});
    ExpectNear(c.GetForward(), Vector3::Forward());

    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&a, false);
    ExpectNear(b.GetLocalPosition(), {0, 0, 1});
    ExpectNear(b.GetPosition(), {6, 0, 0});

    a.SetParent(&c);  // would make a cycle: refused
    EXPECT_EQ(a.GetParent(), nullptr);
    c.SetParent(nullptr);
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
    EXPECT_NEAR(t.GetEulerAngles().y, 45, 1e-3);
}

// Counts what it hears.
class CountingWatch final : public TransformWatch {
public:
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
    watch.heard = second.heard = 0;
    b.SetPosition({2, 0, 0});
    EXPECT_EQ(watch.heard, 0);
    EXPECT_GT(second.heard, 0);
    EXPECT_EQ(watch.GetWatched(), nullptr);

    // Watching another transform lets go of the first; a watch destroyed first lets go too.
    second.Watch(a);
    second.heard = 0;
    grandchild.SetPosition({0, 0, 3});
    EXPECT_EQ(second.heard, 0);
    {
        CountingWatch brief;
        brief.Watch(b);
    }
    b.SetPosition({3, 0, 0});  // nothing left to call
}

}  // namespace
}  // namespace Platform
