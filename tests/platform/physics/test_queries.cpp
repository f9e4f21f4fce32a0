// Overlaps and ray casts against layers and triggers.

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using Queries = PhysicsFixture;

TEST_F(Queries, ASphereOverlapFindsTheGroundOnlyOnItsMask) {
    GameObject& ground = Ground();
    GameObject& part = Make("Part", {10, -0.5f, 0}, "PlatformPart");
    AddBox(part, {2, 1, 2});
    const LayerMask groundMask = LayerMask::GetMask({"Ground", "PlatformPart"});
    EXPECT_TRUE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_TRUE(Physics::CheckSphere({10, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, LayerMask::GetMask({"Enemy"})));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.6f, 0}, 0.5f, groundMask))
        << "a sphere above the ground";
    EXPECT_FALSE(Physics::CheckSphere({25, 0.2f, 0}, 0.5f, groundMask)) << "off the edge";
    const std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 0.5f, groundMask);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->GetGameObject(), &ground);
}

TEST_F(Queries, ARaySkipsIgnoreRaycastUnlessTheMaskAsks) {
    GameObject& near = Make("Near", {0, 0, 3}, "Ignore Raycast");
    AddBox(near, {1, 1, 1});
    GameObject& far = Make("Far", {0, 0, 6});
    AddBox(far, {1, 1, 1});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, 100, hit));
    EXPECT_EQ(hit.GetGameObject(), &far);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(ray, 100).size(), 1u);
    const std::vector<RaycastHit> all = Physics::RaycastAll(ray, 100, LayerMask::Everything());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].GetGameObject(), &near) << "nearest first";
    EXPECT_EQ(all[1].GetGameObject(), &far);
    // Reach limits the cast.
    EXPECT_FALSE(Physics::Raycast(ray, 5, hit));
}

TEST_F(Queries, TriggersCountAsTheSettingOrTheQuerySays) {
    GameObject& zone = Make("Zone", {0, 0, 3});
    AddBox(zone, {1, 1, 1}, true);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(ray, 10, hit)) << "queriesHitTriggers defaults to true";
    EXPECT_FALSE(Physics::Raycast(ray, 10, Physics::DefaultRaycastLayers(), hit,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 3}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.2f, LayerMask::Everything(),
                                      QueryTriggerInteraction::Ignore));

    // A world built with queriesHitTriggers off ignores them unless asked.
    PhysicsSettings::Current().queriesHitTriggers = false;
    Runtime other;
    InstallPhysics(other);
    GameObject& z2 = other.CreateObject("Zone");
    z2.GetTransform().SetPosition({0, 0, 3});
    z2.AddComponent<BoxCollider>().SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(ray, 10, hit));
    EXPECT_TRUE(Physics::Raycast(ray, 10, Physics::DefaultRaycastLayers(), hit,
                                 QueryTriggerInteraction::Collide));
    PhysicsSettings::Current() = {};
}

TEST_F(Queries, CompoundChildrenAreHitOneByOne) {
    GameObject& root = Make("Body", {0, 0, 0});
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& a = Make("A", {0, 0, 4}, "Default", &root.GetTransform());
    GameObject& b = Make("B", {0, 0, 8}, "Enemy", &root.GetTransform());
    AddBox(a, {1, 1, 1});
    AddBox(b, {1, 1, 1});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, 20, LayerMask::GetMask({"Enemy"}), hit));
    EXPECT_EQ(hit.GetGameObject(), &b) << "each child is filtered by its own layer";
    EXPECT_EQ(hit.GetRigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_EQ(Physics::RaycastAll(ray, 20).size(), 2u);
}

}  // namespace
}  // namespace PhysicsTest
