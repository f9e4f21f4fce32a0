// Bodies in the real Bullet world: falling, resting, driven velocities, forces,
// kinematic moves, compounds, and objects moved by code.

#include <tuple>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using BodiesTest = PhysicsFixture;

// Sets its body's velocity every frame, as the game's movers do.
class Driver final : public Component {
public:
    void Update() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
    Vector3 velocity;
};

TEST_F(BodiesTest, FallsOntoTheGroundAndRests) {
    Ground();
    Rigidbody& crate = Crate("Crate", {0, 3, 0});
    Steps(25);
    EXPECT_LT(crate.GetTransform().GetPosition().y, 2.0f) << "falls under gravity";
    Steps(125);
    const Vector3 p = crate.GetTransform().GetPosition();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_LT(crate.GetVelocity().Magnitude(), 0.05f);
    // A velocity write moves a resting body at once, asleep or not.
    crate.SetVelocity({1, 0, 0});
    Steps(1);
    EXPECT_GT(crate.GetTransform().GetPosition().x, 0.0f);
}

TEST_F(BodiesTest, AVelocitySetEveryStepMovesAtThatSpeed) {
    Rigidbody& body = Crate("Mover", {0, 5, 0});
    body.SetUseGravity(false);
    body.GetGameObject().AddComponent<Driver>().velocity = {3, 0, -1};
    Steps(1);  // the first frame's Update sets the velocity after the step
    const Vector3 start = body.GetTransform().GetPosition();
    Steps(50);
    const Vector3 moved = body.GetTransform().GetPosition() - start;
    EXPECT_NEAR(moved.x, 3.0f, 1e-3f);
    EXPECT_NEAR(moved.z, -1.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

TEST_F(BodiesTest, ForcesActDuringTheNextStepAndVelocityWritesReplaceIt) {
    Rigidbody& body = Crate("Pushed", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetMass(2);
    // A force added and the velocity zeroed after it: the force still acts in the step.
    body.AddForce({100, 0, 0});
    body.SetVelocity({});
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 100.0f / 2.0f * 0.02f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-4f) << "a continuous force lasts one step";
    body.SetVelocity({0, 2, 0});
    EXPECT_EQ(body.GetVelocity(), (Vector3{0, 2, 0}));
}

TEST_F(BodiesTest, FrozenRotationAndKinematicBodiesHoldTheirPose) {
    Ground();
    // An off-centre push would tip a free box; a frozen one slides upright.
    Rigidbody& frozen = Crate("Frozen", {0, 0.5f, 0});
    frozen.SetFreezeRotation(true);
    Rigidbody& kinematic = Crate("Kinematic", {3, 0.5f, 0});
    kinematic.SetIsKinematic(true);
    Steps(5);
    frozen.SetAngularVelocity({0, 0, 5});
    frozen.SetVelocity({4, 0, 0});
    Steps(30);
    EXPECT_TRUE(Quaternion::Angle(frozen.GetTransform().GetRotation(), Quaternion::Identity()) <
                0.01f);
    // The kinematic box was hit and did not move.
    EXPECT_EQ(kinematic.GetTransform().GetPosition(), (Vector3{3, 0.5f, 0}));
    EXPECT_LT(frozen.GetTransform().GetPosition().x, 2.0f);
}

TEST_F(BodiesTest, MovePositionMovesAKinematicBodyThroughTheWorld) {
    Rigidbody& body = Crate("Boss", {0, 1, 0});
    body.SetIsKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        body.MovePosition({0.1f * i, 1, 0});
        EXPECT_NEAR(body.GetTransform().GetPosition().x, 0.1f * (i - 1), 1e-5f)
            << "moves in the step";
        Steps(1);
    }
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().x, 5.0f, 1e-3f) << "the engine sees the motion";
}

TEST_F(BodiesTest, ChildCollidersFormOneCompound) {
    Ground();
    GameObject& root = Make("Dumbbell", {0, 3, 0});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetFreezeRotation(true);
    GameObject& left = Make("Left", {-1, 3, 0}, "Default", &root.GetTransform());
    GameObject& right = Make("Right", {1, 2, 0}, "Default", &root.GetTransform());
    auto& lc = left.AddComponent<SphereCollider>();
    auto& rc = AddBox(right, {1, 1, 1});
    EXPECT_EQ(lc.GetAttachedRigidbody(), &body);
    EXPECT_EQ(rc.GetAttachedRigidbody(), &body);
    auto& recorder = root.AddComponent<Recorder>();
    Steps(100);
    // It rests on its lower child, 1 below the root, and its children came along.
    EXPECT_NEAR(root.GetTransform().GetPosition().y, 1.5f, 0.02f);
    EXPECT_NEAR(left.GetTransform().GetPosition().y, 1.5f, 0.02f);
    ASSERT_FALSE(recorder.lastContacts.empty());
    EXPECT_EQ(recorder.lastContacts[0].thisCollider, &rc)
        << "the contact names the child that touched";
    EXPECT_NEAR(recorder.lastContacts[0].normal.y, 1.0f, 1e-3f);
    // Without the body the children are static colliders again.
    Destroy(body);
    Steps(1);
    EXPECT_EQ(rc.GetAttachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({1, 5, 0}, {0, -1, 0}), 10, hit));
    EXPECT_EQ(hit.collider, &rc);
}

// Colliders of one kind and size share one shape: a change to one, or one going, must
// leave the others as they were.
TEST_F(BodiesTest, CollidersOfOneSizeKeepTheirShapeWhenAnotherChangesOrGoes) {
    Ground();
    Rigidbody& grown = Crate("Grown", {0, 0.5f, 0});
    Rigidbody& kept = Crate("Kept", {4, 0.5f, 0});
    Rigidbody& gone = Crate("Gone", {8, 0.5f, 0});
    Steps(1);
    grown.GetComponent<BoxCollider>()->SetSize({3, 3, 3});
    Destroy(gone.GetGameObject());
    Steps(1);
    Rigidbody& later = Crate("Later", {12, 0.5f, 0});  // takes the same shape as `kept`
    Steps(60);
    for (auto [body, size, restY] : {std::tuple{&grown, 3.0f, 1.5f}, std::tuple{&kept, 1.0f, 0.5f},
                                     std::tuple{&later, 1.0f, 0.5f}}) {
        SCOPED_TRACE(body->GetName());
        const Bounds b = body->GetComponent<BoxCollider>()->GetBounds();
        EXPECT_NEAR(b.GetSize().x, size, 1e-3f);
        EXPECT_NEAR(b.GetSize().y, size, 1e-3f);
        EXPECT_NEAR(body->GetTransform().GetPosition().y, restY, 0.02f);
    }
}

TEST_F(BodiesTest, ObjectsMovedByCodeCarryTheirColliders) {
    GameObject& wall = Make("Wall", {0, 0, 5});
    auto& box = AddBox(wall, {4, 4, 1});
    GameObject& crate = Make("Crate", {0, 0, -5});
    auto& body = crate.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    AddBox(crate, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 20, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A static collider moved by code (or a tween) is found where it went.
    wall.GetTransform().SetPosition({0, 0, 10});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 20, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // A body teleported by code keeps its velocity from its new place.
    body.SetVelocity({1, 0, 0});
    crate.GetTransform().SetPosition({0, 0, -8});
    Steps(1);
    EXPECT_NEAR(crate.GetTransform().GetPosition().z, -8.0f, 1e-4f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, 0.02f, 1e-4f);
    // A box resized while running answers with its new size.
    box.SetSize({4, 4, 3});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 20, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    box.SetCenter({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 20, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(box.GetBounds().GetMin().z, 7.5f, 1e-3f);
}

TEST_F(BodiesTest, AChildOfABodyMovedByCodeMovesWithinIt) {
    GameObject& root = Make("Player", {0, 0, 0});
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& arm = Make("Arm", {0, 0, 2}, "Default", &root.GetTransform());
    auto& armBox = AddBox(arm, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 2}, {0, -1, 0}), 10, hit));
    EXPECT_EQ(hit.collider, &armBox);
    arm.GetTransform().SetLocalPosition({3, 0, 0});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 2}, {0, -1, 0}), 10, hit));
    ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), 10, hit));
    EXPECT_EQ(hit.collider, &armBox);
    // Re-parented away from the body, it becomes static where it is.
    arm.GetTransform().SetParent(nullptr);
    root.GetTransform().SetPosition({-5, 0, 0});
    Steps(1);
    EXPECT_EQ(armBox.GetAttachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), 10, hit));
    EXPECT_EQ(hit.collider, &armBox);
}

// The world lists each object's manifolds beside Bullet's own list of them, and keeps
// both in step by following how Bullet fills and empties its list (each manifold records
// its place; a released one's place is taken by the last). Manifolds released from the
// middle of Bullet's list, as bodies go and contacts end, must leave the two in step: a
// Bullet that kept its list otherwise fails here (and in every scene that ends a contact).
TEST_F(BodiesTest, TheManifoldListsStayInStepWithBulletsAsManifoldsGo) {
    Ground();
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 8; ++i)
        crates.push_back(
            &Crate("Crate" + std::to_string(i), {1.05f * static_cast<float>(i), 0.5f, 0}));
    Steps(10);
    ASSERT_EQ(world->Validate(), "");
    // Every other one goes, from the middle of the list of manifolds.
    for (int i = 1; i < 8; i += 2)
        Destroy(crates[static_cast<std::size_t>(i)]->GetGameObject());
    Steps(2);
    EXPECT_EQ(world->Validate(), "");
    // The rest jump off the ground and part from it: their contacts end.
    for (int i = 0; i < 8; i += 2)
        crates[static_cast<std::size_t>(i)]->SetVelocity({0, 8, 0});
    Steps(15);
    EXPECT_EQ(world->Validate(), "");
}

}  // namespace
}  // namespace PhysicsTest
