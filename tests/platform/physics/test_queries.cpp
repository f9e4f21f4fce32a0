// Overlaps and ray casts against layers and triggers.

#include <functional>
#include <utility>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using Queries = PhysicsFixture;

// The mask is a set of layers, so a collider on either named layer counts. Each check sets a
// sphere of radius 0.5 at a chosen height, and only its lowest point decides whether it reaches
// down to a surface.
TEST_F(Queries, ASphereOverlapFindsTheGroundOnlyOnItsMask) {
    GameObject& ground = Ground();
    GameObject& part = Make("Part", {10, -0.5f, 0}, "PlatformPart");
    // The part is one unit high and centred at y -0.5, so its top is at y 0 and it spans x 9 to
    // 11.
    AddBox(part, {2, 1, 2});
    const LayerMask groundMask = LayerMask::GetMask({"Ground", "PlatformPart"});
    // The sphere's lowest point is 0.2 - 0.5 = -0.3, below the ground's surface. Raised to 0.6 it
    // is 0.1, and that small gap must already count as a miss.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_TRUE(Physics::CheckSphere({10, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, LayerMask::GetMask({"Enemy"})));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.6f, 0}, 0.5f, groundMask))
        << "a sphere above the ground";
    EXPECT_FALSE(Physics::CheckSphere({25, 0.2f, 0}, 0.5f, groundMask)) << "off the edge";
    const std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 0.5f, groundMask);
    // The part's near side is at x 9, far beyond this sphere's reach of 0.5, so one result is
    // right although the mask names both layers. The size is asserted first because the next line
    // indexes the list.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->GetGameObject(), &ground);
}

// The sphere test's geometry, shape by shape: a box has rounded corners (its inner box
// grown by its 0.04 margin), rotations count, each compound child has its own layer.
TEST_F(Queries, ASphereMeetsEachShapeAsItsGeometrySays) {
    // The shapes stand ten units apart along x, and the largest radius used is 1.2, so no sphere
    // can meet two of these groups at once. Keep that spacing when adding a shape, or the size
    // checks below stop meaning one shape.
    AddBox(Make("Box", {0, 0, 0}), {2, 2, 2});
    GameObject& turned = Make("Turned", {10, 0, 0});
    // Turned by 45 degrees, the box reaches about 1.414 along x instead of 1. A sphere of 0.1 at
    // 11.3 would miss an unturned box, whose reach ends at 11, but lies within the turned one; at
    // 11.55 its near point, 11.45, is past the edge.
    turned.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    AddBox(turned, {2, 2, 2});
    Crate("Enemy", {20, 0, 0}, "Enemy").SetIsKinematic(true);
    Make("Ball", {30, 0, 0}).AddComponent<SphereCollider>().SetRadius(1);
    auto& upright = Make("Upright", {40, 0, 0}).AddComponent<CapsuleCollider>();
    upright.SetRadius(0.5f);
    // The height includes both caps, so the capsule ends at y 1.5. A sphere of 0.75 at 2.2 reaches
    // down to 1.45 and hits; at 2.3 it stops at 1.55 and misses.
    upright.SetHeight(3);
    upright.SetDirection(1);
    auto& lying = Make("Lying", {50, 0, 0}).AddComponent<CapsuleCollider>();
    lying.SetRadius(0.5f);
    lying.SetHeight(3);
    // Direction 0 lays the same capsule along x, so it ends at 51.5 but is only 0.5 high at its
    // middle. The two cases for it would both come out the other way if the direction were
    // ignored.
    lying.SetDirection(0);
    GameObject& root = Make("Body", {60, 0, 0});
    // One body on the root carries both children below, which makes them parts of a compound
    // although they sit on different layers.
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(Make("Solid", {60, 0, 0}, "Ground", &root.GetTransform()), {1, 1, 1});
    AddBox(Make("Other", {60, 0, 3}, "Enemy", &root.GetTransform()), {1, 1, 1});
    AddBox(Make("Zone", {70, 0, 0}), {1, 1, 1}, true);

    const LayerMask all = LayerMask::Everything(), ground = LayerMask::GetMask({"Ground"});
    const auto collide = QueryTriggerInteraction::Collide, ignore = QueryTriggerInteraction::Ignore;
    struct Case {
        const char* what;
        Vector3 at;
        // Zero is allowed and acts as a point. For the corner cases, take centre 1.05 on each
        // axis: the sharp corner is 0.087 away, within 0.1, but the inner box's corner at 0.96 is
        // 0.156 away, which less the 0.04 margin leaves 0.116, a miss. At 1.03 the same sum gives
        // 0.081, a hit.
        float radius;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        bool hit;
    } cases[] = {
        {"inside the box", {0.2f, 0.3f, 0}, 0.1f, all, collide, true},
        {"just touching its top", {0, 1.49f, 0}, 0.5f, all, collide, true},
        {"just above its top", {0, 1.51f, 0}, 0.5f, all, collide, false},
        {"a tiny sphere on its face", {0, 0.99f, 0}, 0, all, collide, true},
        {"near a corner, inside the sharp box only",
         {1.05f, 1.05f, 1.05f},
         0.1f,
         all,
         collide,
         false},
        {"at a corner", {1.03f, 1.03f, 1.03f}, 0.1f, all, collide, true},
        {"past a turned box's side, within its edge", {11.3f, 0, 0}, 0.1f, all, collide, true},
        {"past a turned box's edge", {11.55f, 0, 0}, 0.1f, all, collide, false},
        {"a body on a layer the mask leaves out", {20, 0, 0}, 0.3f, ground, collide, false},
        {"the same body on every layer", {20, 0, 0}, 0.3f, all, collide, true},
        {"a sphere's reach", {31.5f, 0, 0}, 0.55f, all, collide, true},
        {"short of a sphere", {31.5f, 0, 0}, 0.45f, all, collide, false},
        {"over an upright capsule's cap", {40, 2.2f, 0}, 0.75f, all, collide, true},
        {"above an upright capsule", {40, 2.3f, 0}, 0.75f, all, collide, false},
        {"beside an upright capsule", {40.9f, 0.5f, 0}, 0.5f, all, collide, true},
        {"off an upright capsule's side", {41.1f, 0.5f, 0}, 0.5f, all, collide, false},
        {"at a lying capsule's end", {51.9f, 0, 0}, 0.5f, all, collide, true},
        {"above a lying capsule's middle", {50, 1.1f, 0}, 0.5f, all, collide, false},
        {"a compound child on the mask", {60, 0, 0}, 0.3f, ground, collide, true},
        {"a compound child off the mask", {60, 0, 3}, 0.3f, ground, collide, false},
        {"a trigger when asked", {70, 0, 0}, 0.3f, all, collide, true},
        {"a trigger when not", {70, 0, 0}, 0.3f, all, ignore, false},
    };
    for (const Case& c : cases) {
        // This test never calls Steps, so the queries have to know colliders from the moment they
        // are added.
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, c.mask, c.triggers), c.hit) << c.what;
        // The yes-or-no check and the list must agree. An exact size of one also catches a
        // collider reported twice.
        EXPECT_EQ(Physics::OverlapSphere(c.at, c.radius, c.mask, c.triggers).size(),
                  c.hit ? 1u : 0u)
            << c.what;
    }
    // Both children, in child order, each once.
    const std::vector<Collider*> both = Physics::OverlapSphere({60, 0, 1.5f}, 1.2f);
    // The sphere covers z 0.3 to 2.7, while the children span -0.5 to 0.5 and 2.5 to 3.5, so it
    // meets both. No mask is passed, so their different layers do not matter.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->GetGameObject().GetName(), "Solid");
    EXPECT_EQ(both[1]->GetGameObject().GetName(), "Other");
}

// A ground check whose mask no collider on a body is on looks only at the static
// colliders: it keeps up with them as they come, move, change layer and go, and gives
// way to the full search once a body's collider is on the mask (even before a step).
TEST_F(Queries, AGroundCheckKeepsUpWithTheStaticColliders) {
    // A crowd's bodies and sensing triggers over the spot, off the ground mask.
    std::vector<GameObject*> mobs;
    for (int i = 0; i < 3; ++i) {
        Rigidbody& mob = Crate("Mob" + std::to_string(i), {0.2f * i, 0, 0}, "Enemy");
        // Kinematic, so gravity does not carry the mobs away from the spot during the cases that
        // step.
        mob.SetIsKinematic(true);
        // The sensing box has its own object and layer. When a case moves mob 0 to the ground
        // layer, this child stays on the enemy layer and still must not count.
        AddBox(Make("Sense", {0.2f * i, 0, 0}, "Enemy", &mob.GetTransform()), {3, 3, 3}, true);
        mobs.push_back(&mob.GetGameObject());
    }
    const int enemy = LayerMask::NameToLayer("Enemy"), onGround = LayerMask::NameToLayer("Ground");
    const LayerMask ground = LayerMask::GetMask({"Ground"});
    const Vector3 here{0, 0, 0}, there{10, 0, 0};
    // Filled in by the second case and used by the later ones through the captured reference, so
    // that case has to run before them.
    GameObject* box = nullptr;
    // The cases are a sequence, not independent rows: each change acts on what the earlier ones
    // left behind, and the expected answers describe the sum. Reordering or removing one changes
    // what the following rows should expect.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool step;  // a step after the change (a static's move or layer is taken at a step)
        // What a check at each spot must say after the change. In the last row the box is gone
        // from the far spot, while the near one is still hit by the crate added in the row before.
        bool atHere, atThere;
    } cases[] = {
        {"no static collider yet", [] {}, false, false, false},
        {"a static box added",
         [&] {
             box = &Make("Box", {0, -0.5f, 0}, "Ground");
             AddBox(*box, {2, 1, 2});
         },
         false, true, false},
        {"the box moved",
         [&] {
             box->GetTransform().SetPosition({10, -0.5f, 0});
         },
         true, false, true},
        {"the box re-layered off the mask", [&] { box->SetLayer(enemy); }, true, false, false},
        {"the box back on the mask", [&] { box->SetLayer(onGround); }, true, false, true},
        {"a mob re-layered onto the mask", [&] { mobs[0]->SetLayer(onGround); }, false, true, true},
        {"the mob back off the mask", [&] { mobs[0]->SetLayer(enemy); }, false, false, true},
        {"a dynamic body on the mask",
         [&] {
             Crate("Falling", {0, 0, 0}, "Ground");
         },
         false, true, true},
        {"the box removed", [&] { runtime.Destroy(*box); }, true, true, false},
    };
    for (const Case& c : cases) {
        c.change();
        // Rows without a step ask straight after the change, which is what shows that a new
        // collider or a body's new layer counts at once.
        if (c.step)
            Steps(1);
        for (const auto& [at, hit] : {std::pair{here, c.atHere}, std::pair{there, c.atThere}}) {
            for (const auto q :
                 {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
                // The trigger mode must make no difference here: the only triggers are the sensing
                // boxes, which the mask leaves out in either mode.
                EXPECT_EQ(Physics::CheckSphere(at, 0.5f, ground, q), hit) << c.what;
                // The list is always the full search's: both must agree.
                EXPECT_EQ(Physics::OverlapSphere(at, 0.5f, ground, q).empty(), !hit) << c.what;
            }
        }
    }
}

// The near box stands in front of the far one on the same line, so a ray that wrongly counted it
// would report it first. Passing no mask leaves out its layer; passing everything brings it back.
TEST_F(Queries, ARaySkipsIgnoreRaycastUnlessTheMaskAsks) {
    GameObject& near = Make("Near", {0, 0, 3}, "Ignore Raycast");
    AddBox(near, {1, 1, 1});
    GameObject& far = Make("Far", {0, 0, 6});
    AddBox(far, {1, 1, 1});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, 100, hit));
    EXPECT_EQ(hit.GetGameObject(), &far);
    // The far box is centred at z 6 and is one unit deep, so its front face is at 5.5. The normal
    // points back towards the ray's start, hence -1 in z.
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

// Calls that name no trigger mode follow the queriesHitTriggers setting, and a mode given in the
// call overrides it. Both directions are tried: ignoring with the setting on, colliding with it
// off.
TEST_F(Queries, TriggersCountAsTheSettingOrTheQuerySays) {
    GameObject& zone = Make("Zone", {0, 0, 3});
    AddBox(zone, {1, 1, 1}, true);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(ray, 10, hit)) << "queriesHitTriggers defaults to true";
    EXPECT_FALSE(Physics::Raycast(ray, 10, Physics::DefaultRaycastLayers(), hit,
                                  QueryTriggerInteraction::Ignore));
    // The sphere's centre lies inside the zone, which spans z 2.5 to 3.5, so only the trigger rule
    // can make the answer differ.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 3}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.2f, LayerMask::Everything(),
                                      QueryTriggerInteraction::Ignore));

    // A world built with queriesHitTriggers off ignores them unless asked.
    PhysicsSettings::Current().queriesHitTriggers = false;
    // The setting is changed before this world is installed because the case is about a world
    // built with it off; keep that order.
    Runtime other;
    InstallPhysics(other);
    GameObject& z2 = other.CreateObject("Zone");
    z2.GetTransform().SetPosition({0, 0, 3});
    z2.AddComponent<BoxCollider>().SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(ray, 10, hit));
    EXPECT_TRUE(Physics::Raycast(ray, 10, Physics::DefaultRaycastLayers(), hit,
                                 QueryTriggerInteraction::Collide));
    // The settings are shared through Current(), so the defaults go back for whichever test runs
    // next.
    PhysicsSettings::Current() = {};
}

// Both children lie on the ray, A in front of B, under a single body. With a mask for B's layer
// alone the ray has to pass through A, which fails if the body as a whole is filtered.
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
    // The hit names the child as its object but the parent's body as its rigidbody, since the
    // child has none of its own.
    EXPECT_EQ(hit.GetRigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_EQ(Physics::RaycastAll(ray, 20).size(), 2u);
}

}  // namespace
}  // namespace PhysicsTest
