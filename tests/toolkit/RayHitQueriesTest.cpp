// RayExtentions on a real physics scene: the tag, object, reach and mask
// rules of each kind of query, the three ray sources, the log lines of the
// pointer's hit point and a scene without a main camera.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ExpectNear.h"
#include "platform/data/ProjectSettings.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/visual/Camera.h"
#include "toolkit/RayExtentions.h"

namespace {

using Platform::GameObject;
using Platform::LayerMask;
using Platform::Vector3;
using R = Velmo::Extentions::Rays::RayExtentions;
using RoadguardTest::ExpectNear;

// Bullet keeps a thin margin round its shapes: hit points sit within it.
constexpr float kMargin = 1e-2f;

// The order of the layers sets their bit numbers: "Ignore Raycast" stands third, so it is layer 2,
// and the mask test below expects exactly that bit to be cleared. Inserting a name before it would
// break that test.
const char* kProject = R"({
  "layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground", "PlatformPart",
             "Enemy"],
  "tags": ["MainCamera", "Mob", "Girl"],
  "fixedStep": 0.02
})";

// A component some hit objects carry and others lack.
class Marker final : public Platform::Component {};

// Each test gets its own runtime with physics, a main camera and a centred pointer. Boxes are one
// unit wide, so one centred at z = 5 shows the camera its near face at z = 4.5, which is where the
// expected hit points come from.
class RayHitQueriesTest : public ::testing::Test {
protected:
    RayHitQueriesTest() {
        Platform::RegisterPhysicsTypes();
        Platform::LoadErrors errors;
        // The settings are reached through a static accessor and outlive a test, so they are
        // loaded again for each one. That is what lets a later test swap in a two-layer project
        // without affecting the tests that follow it.
        Platform::ProjectSettings::Current().Load(Platform::Json::parse(kProject), "project.json",
                                                  errors);
        EXPECT_TRUE(errors.empty());
        Platform::InstallPhysics(runtime_);
        Platform::Screen::SetSize(540, 960);
        // At z = -10 looking down +z: the centre of the screen looks along the z axis.
        GameObject& eye = runtime_.CreateObject("Main Camera");
        // The tag is what makes this the main camera; a second, untagged camera added later does
        // not take its place.
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera_ = &eye.AddComponent<Platform::Camera>();
        // The middle of the 540 by 960 screen. The pointer's ray and the view axis coincide here,
        // so queries of both kinds hit the same boxes until a test moves the pointer.
        Point(270, 480);
        // Capture starts after the setup frame, so lines written during setup stay out of log_.
        // The view passed in is copied into a string, because it need not outlive the call.
        Platform::Log::SetCapture(
            [this](Platform::Log::Level, std::string_view line) { log_.emplace_back(line); });
    }
    // The callback holds this object's address, so it must go before the members do. log_ is
    // destroyed before runtime_, and a line written while the runtime shuts down would otherwise
    // go into a dead vector.
    ~RayHitQueriesTest() override { Platform::Log::SetCapture(nullptr); }

    // A unit box on the z axis (or at `at`), tagged and layered as given.
    GameObject& Box(const std::string& name, const std::string& tag, Vector3 at,
                    const std::string& layer = "Default", bool marked = false) {
        GameObject& o = runtime_.CreateObject(name);
        o.SetTag(tag);
        // The name is resolved against the project loaded in the constructor, so a layer used here
        // has to be in kProject.
        o.SetLayer(LayerMask::NameToLayer(layer));
        o.GetTransform().SetPosition(at);
        // No size is set, so the default unit cube applies and the faces lie half a unit from the
        // centre.
        o.AddComponent<Platform::BoxCollider>();
        if (marked)
            o.AddComponent<Marker>();
        // The runtime owns the object and the caller just borrows it. Tests query straight after
        // this call, but run a frame first when they have moved or destroyed a box.
        return o;
    }
    // Puts the pointer at a screen pixel (top-left origin) for the next queries.
    void Point(float x, float y) {
        input_.PointerMove(x, y);
        // The move is fed in first and the frame then processes it, so a query made right after
        // Point sees the new position.
        runtime_.Frame(1.0f / 60);
    }

    // Must stay above input_, whose initialiser uses it: members are initialised in the order they
    // are declared.
    Platform::Runtime runtime_;
    Platform::PointerInput& input_ = Platform::InstallInput(runtime_);
    Platform::Camera* camera_ = nullptr;
    std::vector<std::string> log_;
    const Platform::Ray none_{};  // the ray every query is given and ignores
};

TEST_F(RayHitQueriesTest, TagRulesOfEachKindOfQuery) {
    GameObject& girl = Box("Target", "Girl", {0, 0, 5});
    const Vector3 face{0, 0, 4.5f};

    // Empty matches any: hit points from the view axis, pointer-over, records.
    EXPECT_EQ(R::GetRayHitPoint(none_, "Mob"), Vector3::Zero());
    ExpectNear(R::GetRayHitPoint(none_, ""), face, kMargin);
    ExpectNear(R::GetRayHitPoint(none_, "Girl"), face, kMargin);
    EXPECT_FALSE(R::IsMouseOverObject(none_, "Mob"));
    EXPECT_TRUE(R::IsMouseOverObject(none_, ""));
    EXPECT_TRUE(R::IsMouseOverObject(none_, "Girl", *camera_));
    const R::HitInfo any = R::GetRayHitInfo(none_);
    EXPECT_TRUE(any.isHit);
    ExpectNear(any.hitPoint, face, kMargin);
    EXPECT_EQ(any.go.Get(), &girl);
    // The ray is aimed at the girl and does reach her, yet the tag differs, so the record comes
    // back blank: no hit, a zero point and no object.
    const R::HitInfo other = R::GetRayInfoToObject(none_, "Mob", girl.GetTransform());
    EXPECT_FALSE(other.isHit);
    EXPECT_EQ(other.hitPoint, Vector3::Zero());
    EXPECT_EQ(other.go.Get(), nullptr);
    EXPECT_TRUE(R::GetRayInfoToObject(none_, girl.GetTransform()).isHit);

    // Must match: an empty tag is no wildcard.
    ExpectNear(R::GetRayHitPointToObject(none_, "Girl", girl.GetTransform()), face, kMargin);
    EXPECT_EQ(R::GetRayHitPointToObject(none_, "", girl.GetTransform()), Vector3::Zero());
    EXPECT_EQ(R::GetObjectWithMouseRay<Platform::BoxCollider>(none_, "Girl"),
              girl.GetComponent<Platform::BoxCollider>());
    // The collider is there to be found, but the empty tag is compared literally, so the result is
    // null.
    EXPECT_EQ(R::GetObjectWithMouseRay<Platform::BoxCollider>(none_, ""), nullptr);
    EXPECT_EQ(R::GetObjectWithRayToObject<Platform::BoxCollider>(none_, "Mob", girl.GetTransform()),
              nullptr);
}

TEST_F(RayHitQueriesTest, ThePointersHitPointWritesWhatItFound) {
    Box("Target", "Girl", {0, 0, 5});
    ExpectNear(R::GetRayHitPointOfMouse(none_, "Girl"), (Vector3{0, 0, 4.5f}), kMargin);
    EXPECT_EQ(R::GetRayHitPointOfMouse(none_, "Mob"), Vector3::Zero());
    // The empty tag counts as a mismatch here, although GetRayHitPoint accepts it as a match for
    // anything.
    EXPECT_EQ(R::GetRayHitPointOfMouse(none_, ""), Vector3::Zero());
    Point(10, 10);  // off the box
    EXPECT_EQ(R::GetRayHitPointOfMouse(none_, "Girl"), Vector3::Zero());
    // One line per call, in call order: the hit, the "Mob" and empty-tag mismatches, then the
    // miss. Positions are written with two decimals, so the collision margin must stay small
    // enough to round to 4.50.
    EXPECT_EQ(log_, (std::vector<std::string>{"HIT FOUND :Target ====> (0.00, 0.00, 4.50)",
                                              "Tag Not Matched", "Tag Not Matched",
                                              "No Hit Collision 2"}));
}

TEST_F(RayHitQueriesTest, TheObjectRuleWantsTheObjectHit) {
    GameObject& front = Box("Front", "Mob", {0, 0, 5});
    GameObject& back = Box("Back", "Mob", {0, 0, 9});
    ExpectNear(R::GetRayHitPoint(none_, &front), (Vector3{0, 0, 4.5f}), kMargin);
    // Back lies on the same axis behind Front. The query compares the first hit with the wanted
    // object and does not search on behind it.
    EXPECT_EQ(R::GetRayHitPoint(none_, &back), Vector3::Zero()) << "the first hit only";
    EXPECT_EQ(R::GetRayHitPoint(none_, "Mob", &back, *camera_), Vector3::Zero());
    ExpectNear(R::GetRayHitPoint(none_, nullptr), (Vector3{0, 0, 4.5f}),
               kMargin);  // no object: any
    EXPECT_TRUE(R::IsMouseOverObject(none_, &front));
    EXPECT_FALSE(R::IsMouseOverObject(none_, &back, *camera_));
    // Front is the object hit, but its tag is "Mob": the tag and the object must both fit.
    EXPECT_FALSE(R::IsMouseOverObject(none_, "Girl", &front));
}

TEST_F(RayHitQueriesTest, ThreeRaySources) {
    GameObject& centre = Box("Centre", "Mob", {0, 0, 5});
    GameObject& aside = Box("Aside", "Mob", {6, 0, 20});
    // The pointer far to one side: the view axis still sees the centre box.
    Point(530, 480);
    ExpectNear(R::GetRayHitPoint(none_, "Mob"), (Vector3{0, 0, 4.5f}), kMargin);
    EXPECT_FALSE(R::IsMouseOverObject(none_, &centre));
    // Camera-to-target aims at the target whatever the pointer and view do.
    EXPECT_EQ(R::GetRayInfoToObject(none_, aside.GetTransform()).go.Get(), &aside);
    // The line from (0, 0, -10) to (6, 0, 20) passes z = 5 at x = 3, clear of the centre box. It
    // meets the near face at z = 19.5, where x is 5.9, still within the box's 5.5 to 6.5.
    const Vector3 p = R::GetRayHitPointToObject(none_, "Mob", aside.GetTransform());
    EXPECT_NEAR(p.z, 19.5f, kMargin) << "its near face";
    // A second camera's own view axis.
    GameObject& side = runtime_.CreateObject("Side Camera");
    side.GetTransform().SetPosition({6, 0, 0});
    auto& sideCamera = side.AddComponent<Platform::Camera>();
    ExpectNear(R::GetRayHitPoint(none_, &aside, sideCamera), (Vector3{6, 0, 19.5f}), kMargin);
    EXPECT_EQ(Platform::Camera::Main(), camera_) << "the tagged one stays the main camera";
}

TEST_F(RayHitQueriesTest, ReachOfEachQuery) {
    // The near face is at 149.5 and the eye at -10, which gives 159.5: past the reach of 100 and
    // well within 1000.
    GameObject& far = Box("Far", "Mob", {0, 0, 150}, "Default", true);  // 159.5 from the eye
    EXPECT_FALSE(R::IsMouseOverObject(none_, "Mob")) << "pointer-over reaches 100";
    EXPECT_TRUE(R::GetRayHitInfo(none_).isHit) << "records reach 1000";
    EXPECT_EQ(R::GetObjectWithMouseRay<Marker>(none_, "Mob"), far.GetComponent<Marker>());
    EXPECT_TRUE(R::GetObjectsWithMouseRay<Marker>(none_, "Mob").empty()) << "lists reach 100";
    // The near face is now 1099.5 + 10 = 1109.5 away, past the longer reach too.
    far.GetTransform().SetPosition({0, 0, 1100});
    // Lets the physics scene take up the new position before the next query.
    runtime_.Frame(1.0f / 60);
    EXPECT_FALSE(R::GetRayHitInfo(none_).isHit);
    EXPECT_EQ(R::GetRayHitPoint(none_, ""), Vector3::Zero());
}

TEST_F(RayHitQueriesTest, ListsHoldTheTaggedHitsWithTheComponentNearestFirst) {
    GameObject& a = Box("A", "Mob", {0, 0, 5}, "Default", true);
    Box("B", "Mob", {0, 0, 8});  // tagged, but without a Marker
    Box("C", "Girl", {0, 0, 11}, "Default", true);
    GameObject& d = Box("D", "Mob", {0, 0, 14}, "Default", true);
    // The ray runs through all four boxes. B is dropped for its missing Marker and C for its tag;
    // neither leaves a null entry in the list.
    EXPECT_EQ(R::GetObjectsWithMouseRay<Marker>(none_, "Mob"),
              (std::vector<Marker*>{a.GetComponent<Marker>(), d.GetComponent<Marker>()}));
    // Aimed at D, but the ray passes the other boxes on the way. The tag picks out C, so the
    // target itself need not be in the result.
    EXPECT_EQ(R::GetObjectsWithRayToObject<Marker>(none_, "Girl", d.GetTransform()).size(), 1u);
    EXPECT_TRUE(R::GetObjectsWithMouseRay<Marker>(none_, "Nobody").empty());
    // The single query takes the first hit only: B, without a Marker, gives none.
    runtime_.Destroy(a);
    // The destroyed box is gone after this frame, which makes B the first hit.
    runtime_.Frame(1.0f / 60);
    EXPECT_EQ(R::GetObjectWithMouseRay<Marker>(none_, "Mob"), nullptr);
}

TEST_F(RayHitQueriesTest, IgnoreRaycastIsNeverHitUnlessAMaskNamesIt) {
    // Nearest to the camera and given a Marker, so a query that did not skip its layer would
    // return this box instead of the one behind.
    GameObject& hidden = Box("Hidden", "Mob", {0, 0, 5}, "Ignore Raycast", true);
    GameObject& behind = Box("Behind", "Mob", {0, 0, 9}, "Enemy", true);
    EXPECT_EQ(R::DefaultQueryMask().value, ~(1u << 2));
    // The hidden box neither counts as a hit nor blocks the ray: the point is on the near face of
    // Behind, 9 - 0.5 = 8.5.
    ExpectNear(R::GetRayHitPoint(none_, "Mob"), (Vector3{0, 0, 8.5f}), kMargin);
    EXPECT_TRUE(R::IsMouseOverObject(none_, &behind));
    EXPECT_EQ(R::GetRayHitInfo(none_).go.Get(), &behind);
    EXPECT_EQ(R::GetObjectWithMouseRay<Marker>(none_, "Mob"), behind.GetComponent<Marker>());
    EXPECT_EQ(R::GetObjectsWithMouseRay<Marker>(none_, "Mob").size(), 1u);
    // Even a ray aimed at the hidden box itself goes through it and reports the next box on the
    // line.
    EXPECT_EQ(R::GetRayInfoToObject(none_, hidden.GetTransform()).go.Get(), &behind);
    // A mask given by the caller decides.
    EXPECT_EQ(R::GetRayHitInfo(none_, "", LayerMask::Everything()).go.Get(), &hidden);
    EXPECT_EQ(R::GetObjectsWithMouseRay<Marker>(none_, "Mob", LayerMask::Everything()).size(), 2u);
    // Neither box is on "Ground", so this mask leaves nothing to hit.
    EXPECT_FALSE(R::GetRayHitInfo(none_, "", LayerMask::GetMask({"Ground"})).isHit);
    EXPECT_EQ(
        R::GetRayInfoToObject(none_, behind.GetTransform(), LayerMask::GetMask({"Enemy"})).go.Get(),
        &behind);
}

TEST_F(RayHitQueriesTest, TheDefaultMaskIsEveryLayerInAProjectWithoutIgnoreRaycast) {
    Platform::LoadErrors errors;
    Platform::ProjectSettings::Current().Load(
        Platform::Json::parse(R"({"layers": ["Default", "Water"]})"), "project.json", errors);
    // With no such layer name in the project there is no bit to clear, so all 32 stay set.
    EXPECT_EQ(R::DefaultQueryMask().value, ~0u);
}

TEST_F(RayHitQueriesTest, WithoutAMainCameraEveryQueryMisses) {
    // A box on the view axis, so the misses below come from the missing camera and not from an
    // empty scene.
    Box("Target", "Mob", {0, 0, 5}, "Default", true);
    // The camera component still exists, but on an inactive object it no longer counts as the main
    // camera.
    camera_->GetGameObject().SetActive(false);
    ASSERT_EQ(Platform::Camera::Main(), nullptr);
    EXPECT_EQ(R::GetObjectWithMouseRay<Marker>(none_, "Mob"), nullptr);
    EXPECT_EQ(R::GetObjectWithMouseRay<Marker>(none_, "Mob", LayerMask::Everything()), nullptr);
    EXPECT_EQ(R::GetRayHitPoint(none_, "Mob"), Vector3::Zero());
    EXPECT_EQ(R::GetRayHitPointOfMouse(none_, "Mob"), Vector3::Zero());
    EXPECT_FALSE(R::IsMouseOverObject(none_, "Mob"));
    EXPECT_FALSE(R::GetRayHitInfo(none_).isHit);
    EXPECT_TRUE(R::GetObjectsWithMouseRay<Marker>(none_, "Mob").empty());
    int itsNull = 0, missing = 0;
    for (const auto& line : log_) {
        // Each comparison adds 0 or 1, so the sums count lines. The second one matches on the
        // start of the line, leaving the rest of the message free to change.
        itsNull += line == "ITS NULL";
        missing += line.find("the main camera is missing") == 0;
    }
    EXPECT_EQ(itsNull, 2) << "once per call of GetObjectWithMouseRay";
    // Seven queries above run without a camera, yet the warning is written a single time.
    EXPECT_EQ(missing, 1) << "the scene is told once";
}

}  // namespace
