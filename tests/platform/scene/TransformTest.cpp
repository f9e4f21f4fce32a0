// Transform: world and local poses, re-parenting, Euler angles and axes.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"

#include "platform/scene/Runtime.h"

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

TEST(TransformTest, LookAtFacesThePoint) {
    Runtime runtime;
    Transform& t = runtime.CreateObject("T").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt({3, 0, 3});
    ExpectNear(t.GetForward(), Vector3{1, 0, 1}.Normalized());
    EXPECT_NEAR(t.GetEulerAngles().y, 45, 1e-3);
}

}  // namespace
}  // namespace Platform
