// Overlaps and ray casts against layers and triggers.

#include <functional>
#include <string>
#include <utility>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using QueriesTest = PhysicsFixture;

// Boxes here are given by centre and size, so the part, 1 high and centred at y -0.5, has its top
// at y 0. A sphere of radius 0.5 at y 0.2 reaches down to -0.3 and overlaps it. The same spot is
// asked again with an Enemy mask, to show that the miss comes from the layer and not from the
// place.
TEST_F(QueriesTest, ASphereOverlapFindsTheGroundOnlyOnItsMask) {
    GameObject& ground = Ground();
    GameObject& part = Make("Part", {10, -0.5f, 0}, "PlatformPart");
    AddBox(part, {2, 1, 2});
    const LayerMask groundMask = LayerMask::GetMask({"Ground", "PlatformPart"});
    EXPECT_TRUE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_TRUE(Physics::CheckSphere({10, 0.2f, 0}, 0.5f, groundMask));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.2f, 0}, 0.5f, LayerMask::GetMask({"Enemy"})));
    // The sphere's lowest point is 0.6 - 0.5 = 0.1, so a gap of 0.1 is left over a top at y 0. The
    // check would pass wrongly if queries used a loose bounding volume with more slack than that.
    EXPECT_FALSE(Physics::CheckSphere({0, 0.6f, 0}, 0.5f, groundMask))
        << "a sphere above the ground";
    EXPECT_FALSE(Physics::CheckSphere({25, 0.2f, 0}, 0.5f, groundMask)) << "off the edge";
    // The part covers x 9 to 11, far out of reach of a sphere of radius 0.5 at the origin, so the
    // mask admits both objects but only one can be in the list.
    const std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 0.5f, groundMask);
    // A fatal check, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->GetGameObject(), &ground);
}

// The sphere test's geometry, shape by shape: a box has rounded corners (its inner box
// grown by its 0.04 margin), rotations count, each compound child has its own layer.
TEST_F(QueriesTest, ASphereMeetsEachShapeAsItsGeometrySays) {
    // Size 2 means that the faces lie 1 from the centre. The shapes stand 10 apart along x, much
    // more than any radius used in the table, so a sphere at one of them cannot reach the next.
    AddBox(Make("Box", {0, 0, 0}), {2, 2, 2});
    GameObject& turned = Make("Turned", {10, 0, 0});
    // A quarter of a right angle's pair, 45 degrees about y, points an edge along x. The sharp
    // edge would lie 1.414 from the centre; with rounding it is 0.96 * 1.414 + 0.04, about 1.398.
    // The sphere at 11.3 is within that, yet an unturned box would end at 11 and be missed by 0.2.
    turned.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    AddBox(turned, {2, 2, 2});
    Crate("Enemy", {20, 0, 0}, "Enemy").SetIsKinematic(true);
    Make("Ball", {30, 0, 0}).AddComponent<SphereCollider>().SetRadius(1);
    // The height counts the caps: 3 high with radius 0.5 reaches 1.5 from the centre, with the cap
    // centres at 1. A sphere of radius 0.75 at y 2.2 comes down to 1.45 and touches; at y 2.3 it
    // stops at 1.55 and misses.
    auto& upright = Make("Upright", {40, 0, 0}).AddComponent<CapsuleCollider>();
    upright.SetRadius(0.5f);
    upright.SetHeight(3);
    upright.SetDirection(1);
    auto& lying = Make("Lying", {50, 0, 0}).AddComponent<CapsuleCollider>();
    lying.SetRadius(0.5f);
    lying.SetHeight(3);
    // Direction 0 lays the capsule along x, where 1 stood it along y. Its end is then at x 51.5,
    // and its top only at y 0.5, so a sphere whose lowest point is 0.6 passes over the middle.
    lying.SetDirection(0);
    // The root has the Rigidbody but no collider of its own. The two child boxes belong to that
    // one body while sitting on different layers, which lets the mask rows tell filtering by child
    // from filtering by body.
    GameObject& root = Make("Body", {60, 0, 0});
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(Make("Solid", {60, 0, 0}, "Ground", &root.GetTransform()), {1, 1, 1});
    AddBox(Make("Other", {60, 0, 3}, "Enemy", &root.GetTransform()), {1, 1, 1});
    AddBox(Make("Zone", {70, 0, 0}), {1, 1, 1}, true);

    const LayerMask all = LayerMask::Everything(), ground = LayerMask::GetMask({"Ground"});
    const auto collide = QueryTriggerInteraction::Collide, ignore = QueryTriggerInteraction::Ignore;
    // The corner rows follow from the margin: the inner box reaches 1 - 0.04 = 0.96. At 1.05 on
    // each axis the sphere's centre is 0.09 * 1.732 = 0.156 from the inner corner, beyond 0.1 +
    // 0.04 = 0.14, so it misses, though a sharp corner would be only 0.087 away. At 1.03 the
    // distance is 0.121 and it hits.
    struct Case {
        const char* what;
        Vector3 at;
        float radius;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        // Serves both queries: true also means exactly one collider in the overlap list. A new row
        // must therefore use a place where no two colliders answer together.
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
    // No Steps call comes before these queries, so the colliders have to be found as soon as they
    // are set up.
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, c.mask, c.triggers), c.hit) << c.what;
        // Comparing the size and not just emptiness also catches a collider that is reported
        // twice.
        EXPECT_EQ(Physics::OverlapSphere(c.at, c.radius, c.mask, c.triggers).size(),
                  c.hit ? 1u : 0u)
            << c.what;
    }
    // Both children, in child order, each once.
    const std::vector<Collider*> both = Physics::OverlapSphere({60, 0, 1.5f}, 1.2f);
    // The sphere covers z 0.3 to 2.7. The first box ends at 0.5 and the second starts at 2.5, so
    // it reaches 0.2 into both. The size is checked fatally before the two entries are read.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->GetGameObject().GetName(), "Solid");
    EXPECT_EQ(both[1]->GetGameObject().GetName(), "Other");
}

// A ground check whose mask no collider on a body is on looks only at the static
// colliders: it keeps up with them as they come, move, change layer and go, and gives
// way to the full search once a body's collider is on the mask (even before a step).
TEST_F(QueriesTest, AGroundCheckKeepsUpWithTheStaticColliders) {
    // A crowd's bodies and sensing triggers over the spot, off the ground mask.
    std::vector<GameObject*> mobs;
    // The mobs stand at x 0, 0.2 and 0.4, so their boxes and the 3-wide triggers cover the spot at
    // the origin. A search that forgot the layer would report a hit there in the very first row.
    for (int i = 0; i < 3; ++i) {
        Rigidbody& mob = Crate("Mob" + std::to_string(i), {0.2f * i, 0, 0}, "Enemy");
        mob.SetIsKinematic(true);
        AddBox(Make("Sense", {0.2f * i, 0, 0}, "Enemy", &mob.GetTransform()), {3, 3, 3}, true);
        mobs.push_back(&mob.GetGameObject());
    }
    const int enemy = LayerMask::NameToLayer("Enemy"), onGround = LayerMask::NameToLayer("Ground");
    const LayerMask ground = LayerMask::GetMask({"Ground"});
    const Vector3 here{0, 0, 0}, there{10, 0, 0};
    // Filled in by one row's change and used by later ones through the lambdas' reference
    // captures. Reordering or dropping rows can leave a null or destroyed object to be
    // dereferenced.
    GameObject* box = nullptr;
    GameObject* second = nullptr;
    // The rows are one running story, not separate cases: the world left by a row is the start of
    // the next, and the two expected answers describe the sum of the changes so far.
    struct Case {
        const char* what;
        // Changes the world only; the loop below takes the step and makes the checks.
        std::function<void()> change;
        bool step;  // a step after the change (a static's move or layer is taken at a step)
        // Expected answers for the origin and for x 10. Asking at both places shows a collider
        // left behind at its old spot as well as one missing from its new spot.
        bool atHere, atThere;
    } cases[] = {
        {"no static collider yet", [] {}, false, false, false},
        {"a static box added",
         [&] {
             // Centred at y -0.5 and 1 high, its top is at y 0, where the checking sphere has its
             // centre. It covers x -1 to 1, so it cannot answer for the spot at x 10.
             box = &Make("Box", {0, -0.5f, 0}, "Ground");
             AddBox(*box, {2, 1, 2});
         },
         false, true, false},
        {"the box moved",
         [&] {
             box->GetTransform().SetPosition({10, -0.5f, 0});
         },
         true, false, true},
        // Checks here and there take turns: each finds the other box than the last one.
        {"a second box here",
         [&] {
             second = &Make("Second", {0, -0.5f, 0}, "Ground");
             AddBox(*second, {2, 1, 2});
         },
         false, true, true},
        {"the second box removed", [&] { runtime.Destroy(*second); }, true, false, true},
        {"the box re-layered off the mask", [&] { box->SetLayer(enemy); }, true, false, false},
        {"the box back on the mask", [&] { box->SetLayer(onGround); }, true, false, true},
        {"a mob re-layered onto the mask", [&] { mobs[0]->SetLayer(onGround); }, false, true, true},
        {"the mob back off the mask", [&] { mobs[0]->SetLayer(enemy); }, false, false, true},
        {"two mobs on the mask",
         [&] {
             // With two bodies on the mask, the next row takes off just one. The remaining one
             // must still be found, so noting merely that some body has left the mask would not be
             // enough to return to the static colliders alone.
             mobs[0]->SetLayer(onGround);
             mobs[1]->SetLayer(onGround);
         },
         false, true, true},
        {"one of them off it again", [&] { mobs[0]->SetLayer(enemy); }, false, true, true},
        {"the other gone while on it", [&] { runtime.Destroy(*mobs[1]); }, true, false, true},
        {"a dynamic body on the mask",
         [&] {
             // Not made kinematic, unlike the mobs. It is expected at once, before a step, and
             // again in the last row, where the one step taken is too short for it to fall out of
             // the sphere.
             Crate("Falling", {0, 0, 0}, "Ground");
         },
         false, true, true},
        {"the box removed", [&] { runtime.Destroy(*box); }, true, true, false},
    };
    for (const Case& c : cases) {
        // The change comes first and the optional step second, so rows with no step test that the
        // queries notice the change by themselves.
        c.change();
        if (c.step)
            Steps(1);
        for (const auto& [at, hit] : {std::pair{here, c.atHere}, std::pair{there, c.atThere}}) {
            // The expected answer is the same for both settings, as the triggers here were made on
            // the Enemy layer and the objects put on the mask bring solid boxes.
            for (const auto q :
                 {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
                EXPECT_EQ(Physics::CheckSphere(at, 0.5f, ground, q), hit) << c.what;
                // The list is always the full search's: both must agree.
                EXPECT_EQ(Physics::OverlapSphere(at, 0.5f, ground, q).empty(), !hit) << c.what;
            }
        }
    }
}

TEST_F(QueriesTest, ARaySkipsIgnoreRaycastUnlessTheMaskAsks) {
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
    // The normal points out of the face that was struck, back against a ray going towards positive
    // z.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(ray, 100).size(), 1u);
    // Naming the mask explicitly brings the skipped layer back in. The list is expected in order
    // of distance, which the index checks below rely on.
    const std::vector<RaycastHit> all = Physics::RaycastAll(ray, 100, LayerMask::Everything());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].GetGameObject(), &near) << "nearest first";
    EXPECT_EQ(all[1].GetGameObject(), &far);
    // Reach limits the cast.
    EXPECT_FALSE(Physics::Raycast(ray, 5, hit));
}

// A ray no collider on a body could answer looks only at the static colliders' own tree;
// each ray here is cast both ways and must give the same answer to the bit: the same
// collider (at a tie, the one the broadphase meets first), point, normal and distance,
// and the same list from RaycastAll.
TEST_F(QueriesTest, ARayOverTheStaticTreeAnswersAsTheBroadphaseDoes) {
    // Two ground boxes meeting at x = 0, a pair in the same place, a thin part, a wall
    // behind a trigger zone, shapes turned and round.
    AddBox(Make("Left", {-1, -0.5f, 0}, "Ground"), {2, 1, 4});
    // Shares the plane x = 0 with the box before it. A ray at the seam may be answered by either,
    // so the table accepts both names there, while the two ways of casting must still agree on
    // one.
    AddBox(Make("Right", {1, -0.5f, 0}, "Ground"), {2, 1, 4});
    AddBox(Make("TwinA", {10, -0.5f, 0}, "Ground"), {2, 1, 2});
    // Same place and size as the box before, so any ray meets the two at equal distance. This is
    // the tie whose winner must not depend on the way the ray is cast.
    AddBox(Make("TwinB", {10, -0.5f, 0}, "Ground"), {2, 1, 2});
    // Its top is at 1 + 0.1 = 1.1, above the floor's top at 0. A downward ray with both layers in
    // its mask meets the part first, and with Ground alone it must go on to the floor.
    AddBox(Make("Part", {20, 1, 0}, "PlatformPart"), {2, 0.2f, 2});
    AddBox(Make("Floor", {20, -0.5f, 0}, "Ground"), {4, 1, 4});
    AddBox(Make("Zone", {30, 0, 0}), {2, 2, 2}, true);
    AddBox(Make("Wall", {30, 0, 3}), {4, 4, 1});
    GameObject& turned = Make("Turned", {40, 0, 0}, "Ground");
    turned.GetTransform().SetRotation(Quaternion::Euler(30, 45, 10));
    AddBox(turned, {2, 2, 2});
    Make("Ball", {50, 0, 0}, "Ground").AddComponent<SphereCollider>().SetRadius(1);
    auto& capsule = Make("Capsule", {60, 0, 0}, "Ground").AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(3);
    auto& offset = AddBox(Make("Offset", {70, 0, 0}, "Ground"), {1, 1, 1});
    // The collider's centre is moved within its object, which puts the box at y -1.5 to -0.5. Its
    // hit must come from the shape's own place and not from the object's position.
    offset.SetCenter({0, -1, 0});
    // A crowd off the ground's layer over the boxes, with their sensing triggers, and a
    // kinematic body of two boxes (a compound) over the pair.
    for (int i = 0; i < 6; ++i) {
        Rigidbody& mob = Crate("Mob" + std::to_string(i), {-1.5f + 0.6f * i, 1, 0}, "Enemy");
        mob.SetIsKinematic(true);
        AddBox(Make("Sense", {-1.5f + 0.6f * i, 1, 0}, "Enemy", &mob.GetTransform()), {2, 2, 2},
               true);
    }
    // The two children fill x 9 to 11 above the pair of boxes. Rays going down to the pair cross
    // this body, so an ignored layer mask would show up as a wrong name.
    GameObject& cart = Make("Cart", {10, 2, 0}, "Enemy");
    cart.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddBox(Make("CartA", {9.5f, 2, 0}, "Enemy", &cart.GetTransform()), {1, 1, 1});
    AddBox(Make("CartB", {10.5f, 2, 0}, "Enemy", &cart.GetTransform()), {1, 1, 1});

    const LayerMask ground = LayerMask::GetMask({"Ground", "PlatformPart"});
    const LayerMask groundOnly = LayerMask::GetMask({"Ground"});
    // Three named layers, without Enemy. The crowd and the cart stay off this mask, so the rows
    // with the zone and the wall can still be answered from static colliders alone.
    const LayerMask everything = LayerMask::GetMask({"Default", "Ground", "PlatformPart"});
    const auto collide = QueryTriggerInteraction::Collide, ignore = QueryTriggerInteraction::Ignore;
    const auto global = QueryTriggerInteraction::UseGlobal;
    const Vector3 down = Vector3::Down(), east{1, 0, 0}, north{0, 0, 1};
    // From (8, 3, -2) this drops 3 units while moving 3 along x and z, and so arrives at (11, 0,
    // 1), the top corner of the pair, after 3 * 1.732 = 5.2 units.
    const Vector3 slant = Vector3(1, -1, 1).Normalized();
    // Twice the unscaled vector is (2, -3, 1), which leads from (38, 3, -1) to (40, 0, 0), so this
    // ray is aimed at the turned box's centre.
    const Vector3 atTurned = Vector3(1, -1.5f, 0.5f).Normalized();
    struct Case {
        const char* what;
        Vector3 from, direction;
        float reach;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        // A row with two names leaves the tie open on purpose: which collider wins is fixed only
        // by comparing the two casts with each other.
        const char* hits;  // the names that may answer, '|' between; empty for a miss
    } cases[] = {
        {"down onto the left box", {-1, 5, 0}, down, 10, ground, ignore, "Left"},
        {"down onto the seam", {0, 5, 0}, down, 10, ground, ignore, "Left|Right"},
        {"down just right of the seam", {0.001f, 5, 0}, down, 10, ground, ignore, "Left|Right"},
        {"onto the pair at one spot", {10.3f, 5, 0.2f}, down, 10, ground, ignore, "TwinA|TwinB"},
        {"down past the ground's edge", {0, 5, 2.5f}, down, 10, ground, ignore, ""},
        {"down, short of the ground", {-1, 5, 0}, down, 4.9f, ground, ignore, ""},
        {"slanting into the pair's corner", {8, 3, -2}, slant, 10, ground, ignore, "TwinA|TwinB"},
        {"along the seam, level", {0, -0.5f, -5}, north, 10, ground, ignore, "Left|Right"},
        {"grazing the ground's top", {-5, 0, 0}, east, 10, ground, ignore, ""},
        {"onto the part over the floor", {20, 5, 0}, down, 10, ground, ignore, "Part"},
        {"past the part's layer", {20, 5, 0}, down, 10, groundOnly, ignore, "Floor"},
        {"into the zone when asked", {30, 0, -5}, north, 10, everything, collide, "Zone"},
        {"through the zone when not", {30, 0, -5}, north, 10, everything, ignore, "Wall"},
        {"the zone as the setting says", {30, 0, -5}, north, 10, everything, global, "Zone"},
        {"from inside the floor", {20, -0.5f, 0}, down, 10, ground, ignore, ""},
        {"from inside the floor, out of its side", {20, -0.5f, 0}, east, 10, ground, ignore, ""},
        {"from inside the zone", {30, 0, 0}, north, 10, everything, collide, "Wall"},
        {"onto a turned box", {38, 3, -1}, atTurned, 10, ground, ignore, "Turned"},
        {"onto a ball, off its middle", {50.5f, 5, 0.3f}, down, 10, ground, ignore, "Ball"},
        {"onto a capsule's cap", {60.2f, 5, 0}, down, 10, ground, ignore, "Capsule"},
        {"beside a capsule", {60.6f, 5, 0}, down, 10, ground, ignore, ""},
        {"onto a box set off its object", {70, 5, 0}, down, 10, ground, ignore, "Offset"},
        {"where its object stands", {70, 5, 1}, down, 10, ground, ignore, ""},
        {"a ray of no direction", {-1, 0, 0}, {0, 0, 0}, 10, ground, ignore, ""},
    };
    // Runs the whole table in the world as it stands. A failed ASSERT inside returns from this
    // lambda only: the remaining rows are skipped, but the test goes on after the call.
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + ", " + when;
            const Ray ray(c.from, c.direction);
            // Separate records for the two casts, so that a value left from the first cannot pass
            // for an answer of the second.
            RaycastHit quick, full;
            world->SetQueriesWalkBroadphase(false);
            const bool quickHit = Physics::Raycast(ray, c.reach, c.mask, quick, c.triggers);
            const std::vector<RaycastHit> quickAll =
                Physics::RaycastAll(ray, c.reach, c.mask, c.triggers);
            world->SetQueriesWalkBroadphase(true);
            const bool fullHit = Physics::Raycast(ray, c.reach, c.mask, full, c.triggers);
            const std::vector<RaycastHit> fullAll =
                Physics::RaycastAll(ray, c.reach, c.mask, c.triggers);
            // Switched back before the first assertion, since a fatal one would leave the lambda
            // at once and let later casts run with the broadphase walk still forced.
            world->SetQueriesWalkBroadphase(false);

            ASSERT_EQ(quickHit, fullHit) << what;
            // Agreement alone would also hold if both ways were wrong alike, so the outcome is
            // checked against the table too.
            EXPECT_EQ(quickHit, *c.hits != '\0') << what;
            if (quickHit) {
                // Compared exactly, with no tolerance: the two ways must reach the same numbers,
                // not just close ones.
                EXPECT_EQ(quick.collider, full.collider) << what;
                EXPECT_EQ(quick.point, full.point) << what;
                EXPECT_EQ(quick.normal, full.normal) << what;
                EXPECT_EQ(quick.distance, full.distance) << what;
                // Bars on both sides make the search match whole names: "|Left|Right|" contains
                // "|Right|", but a name that is only part of another would not be found.
                const std::string names = std::string("|") + c.hits + "|";
                EXPECT_NE(names.find("|" + quick.GetGameObject()->GetName() + "|"),
                          std::string::npos)
                    << what << ": " << quick.GetGameObject()->GetName();
            }
            // Must be equal before the loop, which indexes both lists by the size of the first.
            ASSERT_EQ(quickAll.size(), fullAll.size()) << what;
            for (std::size_t i = 0; i < quickAll.size(); ++i) {
                EXPECT_EQ(quickAll[i].collider, fullAll[i].collider) << what << " #" << i;
                EXPECT_EQ(quickAll[i].point, fullAll[i].point) << what << " #" << i;
                EXPECT_EQ(quickAll[i].normal, fullAll[i].normal) << what << " #" << i;
                EXPECT_EQ(quickAll[i].distance, fullAll[i].distance) << what << " #" << i;
            }
        }
    };
    // Before any step, and after the broadphase has sorted its boxes a few steps long.
    check("as built");
    Steps(3);
    check("after steps");

    // A body's collider on the mask sends the ray the long way, which finds it.
    Rigidbody& crate = Crate("Crate", {-1, 1, -1.5f}, "Ground");
    // Stands at z -1.5, away from the table's downward rays at z 0, so the same rows and expected
    // names still hold when the table is run again below.
    crate.SetIsKinematic(true);
    const Ray onCrate({-1, 5, -1.5f}, down);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(onCrate, 10, ground, hit, ignore));
    EXPECT_EQ(hit.GetGameObject(), &crate.GetGameObject());
    // The crate and the left box under it, which covers z -2 to 2: the full search must bring the
    // static colliders as well as the body's.
    EXPECT_EQ(Physics::RaycastAll(onCrate, 10, ground, ignore).size(), 2u);
    check("with a body on the ground's layer");
}

// The same trigger is asked for with the setting left to decide and then with an explicit Ignore,
// which has to win over the setting. Both kinds of query are tried, since each takes the argument
// on its own.
TEST_F(QueriesTest, TriggersCountAsTheSettingOrTheQuerySays) {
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
    // Created after the setting is turned off, because the world takes part in this test as one
    // built with it off.
    Runtime other;
    ValidateEachStep(InstallPhysics(other));
    GameObject& z2 = other.CreateObject("Zone");
    z2.GetTransform().SetPosition({0, 0, 3});
    z2.AddComponent<BoxCollider>().SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(ray, 10, hit));
    // An explicit Collide finds the trigger that the call before missed, so that miss came from
    // the setting and not from a badly placed zone.
    EXPECT_TRUE(Physics::Raycast(ray, 10, Physics::DefaultRaycastLayers(), hit,
                                 QueryTriggerInteraction::Collide));
    // The settings object is shared and outlives this test's worlds, so the defaults are put back.
    // Only EXPECT checks come before this line, and a failed one does not return early.
    PhysicsSettings::Current() = {};
}

// Both boxes lie on the ray, at z 4 and z 8, and belong to one body. With the Enemy mask the ray
// has to pass through the first child and go on to the second.
TEST_F(QueriesTest, CompoundChildrenAreHitOneByOne) {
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
    // The collider sits on the child, but the hit names the body on the root that the child
    // belongs to.
    EXPECT_EQ(hit.GetRigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_EQ(Physics::RaycastAll(ray, 20).size(), 2u);
}

}  // namespace
}  // namespace PhysicsTest
