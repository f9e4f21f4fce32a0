// Joints: bodies that hang together, their limits, what happens when a body
// leaves or is destroyed, data, and a small ragdoll of nested bodies.

#include <cmath>
#include <fstream>

#include "../TempDir.h"
#include "PhysicsFixture.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/TypeInfo.h"
#include "platform/data/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Joint.h"
#include "platform/scene/Transform.h"

namespace PhysicsTest {
namespace {

class JointsTest : public PhysicsFixture {
protected:
    // A kinematic hook whose underside is at y = 4.5, and a unit crate hanging below it
    // from a joint at the crate's top face.
    Joint& Hang(JointType type, Vector3 axis = {1, 0, 0}) {
        GameObject& hookObject = Make("Hook", {0, 5, 0});
        hook = &hookObject.AddComponent<Rigidbody>();
        hook->SetIsKinematic(true);
        AddBox(hookObject, {1, 1, 1});
        bob = &Crate("Bob", {0, 4, 0});
        return Joint::Add(bob->GetGameObject(), {.kind = type,
                                                 .connectedBody = hook,
                                                 .anchor = {0, 0.5f, 0},
                                                 .axis = axis,
                                                 .lowerLimit = -30,
                                                 .upperLimit = 30,
                                                 .swingLimit = 20});
    }
    // How far the crate's up axis leans from the world's up, degrees.
    [[nodiscard]] float Lean() const {
        const Vector3 up = bob->GetRotation() * Vector3::Up();
        return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Shoves the crate sideways along x and returns the largest lean over the next second.
    float ShoveAndWatch() {
        bob->AddForce({6, 0, 0}, ForceMode::Impulse);
        float most = 0;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            most = std::max(most, Lean());
        }
        return most;
    }

    Rigidbody* hook = nullptr;
    Rigidbody* bob = nullptr;
};

TEST_F(JointsTest, ABallJointHoldsTheCrateAtItsPointAndLetsItSwing) {
    Joint& joint = Hang(JointType::Ball);
    Steps(100);
    EXPECT_TRUE(joint.IsLinked());
    EXPECT_NEAR(bob->GetPosition().y, 4.0f, 0.02f) << "it hangs rather than falls";
    EXPECT_LT((joint.GetWorldAnchor() - joint.GetConnectedWorldAnchor()).Magnitude(), 0.01f);
    bob->AddForce({6, 0, 0}, ForceMode::Impulse);
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        furthest = std::max(furthest, bob->GetPosition().x);
        // The crate's centre stays half a unit from the point it swings about.
        EXPECT_NEAR((bob->GetPosition() - Vector3{0, 4.5f, 0}).Magnitude(), 0.5f, 0.03f);
    }
    EXPECT_GT(furthest, 0.3f) << "the shove swings it out";
}

TEST_F(JointsTest, LimitsHoldTheSwingWithinTheirAngles) {
    struct Case {
        JointType type;
        Vector3 axis;
        float limit;  // degrees; 0 for none
    };
    const Case cases[] = {
        {JointType::Ball, {1, 0, 0}, 0},
        {JointType::Hinge, {0, 0, 1}, 30},      // turns about z, the way the shove pushes it
        {JointType::ConeTwist, {0, -1, 0}, 20}  // the limb hangs down from its joint
    };
    float free = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Joint& joint = Hang(c.type, c.axis);
        Steps(20);
        const float most = ShoveAndWatch();
        if (c.limit == 0) {
            free = most;
            EXPECT_GT(most, 45.0f) << "the same shove swings a free joint far";
        } else {
            // A hard shove runs a few degrees past before the limit pushes back.
            EXPECT_LT(most, c.limit * 1.25f) << "held at its limit";
            EXPECT_GT(most, c.limit - 8) << "and swung up to it";
        }
        EXPECT_LT((joint.GetWorldAnchor() - joint.GetConnectedWorldAnchor()).Magnitude(), 0.05f);
        if (c.type == JointType::Hinge) {
            // Only about its axis: the crate's forward stays along z.
            const Vector3 forward = bob->GetRotation() * Vector3::Forward();
            EXPECT_NEAR(forward.z, 1.0f, 1e-3f);
        }
        Destroy(hook->GetGameObject());
        Destroy(bob->GetGameObject());
        Steps(1);
    }
    EXPECT_GT(free, 45.0f);
}

TEST_F(JointsTest, ABodyLeavingTheWorldLetsGoAndADestroyedOneTakesTheJointWithIt) {
    Joint& joint = Hang(JointType::Ball);
    Ref<Joint> ref = joint;
    Steps(5);
    ASSERT_TRUE(joint.IsLinked());
    hook->GetGameObject().SetActive(false);
    EXPECT_FALSE(joint.IsLinked()) << "let go as the hook left";
    Steps(30);
    EXPECT_LT(bob->GetPosition().y, 3.0f) << "and the crate fell";
    hook->GetGameObject().SetActive(true);
    Steps(1);
    EXPECT_TRUE(joint.IsLinked()) << "taken hold again once both are back";

    Destroy(hook->GetGameObject());
    Steps(2);
    EXPECT_FALSE(ref) << "destroyed with its connected body";
    EXPECT_NE(bob->GetGameObject().GetComponent<Rigidbody>(), nullptr);

    // Its own body destroyed (the component alone): the joint goes too.
    GameObject& other = Make("Other", {3, 5, 0});
    Rigidbody& otherBody = other.AddComponent<Rigidbody>();
    otherBody.SetIsKinematic(true);
    Ref<Joint> second = Joint::Add(bob->GetGameObject(), {.connectedBody = &otherBody});
    Steps(1);
    ASSERT_TRUE(second->IsLinked());
    Destroy(*bob);
    Steps(2);
    EXPECT_FALSE(second);
    EXPECT_NE(runtime.GetActiveScene().FindByPath("Bob"), nullptr) << "its object stays";
}

TEST_F(JointsTest, AJointThatCannotHoldSaysWhyOnce) {
    std::vector<std::string> errors;
    Log::SetCapture([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error)
            errors.emplace_back(line);
    });
    Rigidbody& loose = Crate("Loose", {0, 4, 0});
    Joint& joint = Joint::Add(loose.GetGameObject(), {});  // no connected body
    joint.SetEnabled(false);
    joint.SetEnabled(true);
    GameObject& bare = Make("Bare", {5, 4, 0});
    Joint::Add(bare, {.connectedBody = &loose});  // no body of its own
    Joint::Add(loose.GetGameObject(), {.connectedBody = &loose});
    Steps(30);
    Log::SetCapture(nullptr);
    EXPECT_FALSE(joint.IsLinked());
    EXPECT_LT(loose.GetPosition().y, 3.0f) << "nothing held it";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "/Loose: the joint has no connected body; it holds nothing",
                          "/Bare: the joint has no Rigidbody on its own object; it holds nothing",
                          "/Loose: the joint connects its body to itself; it holds nothing"}));
}

// A torso with two limbs on child objects, each limb a body of its own under the torso's
// object: the skeleton of a ragdoll.
TEST_F(JointsTest, ARagdollOfNestedBodiesHangsTogetherAsItTumbles) {
    RoadguardTest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "templates");
    // The torso's body starts switched off and comes after its limbs', so the write-back
    // cannot lean on the order the bodies entered the world in.
    std::ofstream(dir.Path() / "templates" / "ragdoll.json") << R"({
      "name": "Ragdoll", "position": [0, 2, 0],
      "components": [{"type": "Rigidbody", "enabled": false},
                     {"type": "BoxCollider", "size": [0.6, 1, 0.4]}],
      "children": [
        {"name": "ArmL", "position": [-0.4, 0.4, 0], "components": [
          {"type": "Rigidbody", "mass": 0.3},
          {"type": "CapsuleCollider", "radius": 0.1, "height": 0.8, "center": [0, -0.4, 0]},
          {"type": "Joint", "kind": "ConeTwist", "connectedBody": "Ragdoll", "axis": [0, -1, 0],
           "swingLimit": 60, "twistLimit": 10}]},
        {"name": "ArmR", "position": [0.4, 0.4, 0], "components": [
          {"type": "Rigidbody", "mass": 0.3},
          {"type": "CapsuleCollider", "radius": 0.1, "height": 0.8, "center": [0, -0.4, 0]},
          {"type": "Joint", "kind": "Hinge", "connectedBody": "Ragdoll", "axis": [1, 0, 0],
           "lowerLimit": -90, "upperLimit": 90}]}
      ]})";
    AssetLibrary& assets = runtime.SetService(std::make_unique<AssetLibrary>(dir.Path()));
    auto tree = assets.LoadTemplate("templates/ragdoll.json");
    ASSERT_TRUE(assets.GetErrors().empty()) << assets.GetErrors().front().ToString();
    Ground();
    // Under a level object, as in the game: no body of it is a root.
    GameObject& level = Make("Level", {0, 0, 0});
    GameObject* ragdoll = InstantiateRoot(*tree, &level.GetTransform());
    ASSERT_NE(ragdoll, nullptr);
    Rigidbody& torso = *ragdoll->GetComponent<Rigidbody>();
    Steps(1);
    torso.SetEnabled(true);
    std::vector<Joint*> joints;
    ragdoll->GetComponentsInChildren(joints);
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[0]->kind, JointType::ConeTwist);
    EXPECT_EQ(joints[1]->kind, JointType::Hinge);
    // A snapshot names the kind as the data does.
    const TypeInfo* info = TypeRegistry::Instance().Find("Joint");
    EXPECT_EQ(info->FindField("kind")->write(joints[0]), Json("ConeTwist"));

    for (int i = 0; i < 50; ++i) {
        torso.AddForce({0, 0, 60});  // shoved along for a second, as the boss is
        Steps(1);
    }
    Steps(150);
    EXPECT_GT(torso.GetPosition().z, 1.0f) << "the shove carried it";
    for (Joint* j : joints) {
        SCOPED_TRACE(j->GetName());
        EXPECT_TRUE(j->IsLinked());
        EXPECT_LT((j->GetWorldAnchor() - j->GetConnectedWorldAnchor()).Magnitude(), 0.05f);
        // Every limb's Transform shows its body's pose, whatever order they were written in.
        const Rigidbody* limb = j->GetGameObject().GetComponent<Rigidbody>();
        EXPECT_LT((j->GetTransform().GetPosition() - limb->GetPosition()).Magnitude(), 1e-4f);
        EXPECT_LT(Quaternion::Angle(j->GetTransform().GetRotation(), limb->GetRotation()), 0.05f);
    }
}

TEST_F(JointsTest, BadJointDataIsReportedWithItsPath) {
    RoadguardTest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "templates");
    std::ofstream(dir.Path() / "templates" / "bad.json") << R"({
      "name": "Doll", "components": [{"type": "Rigidbody"}],
      "children": [{"name": "Arm", "components": [{"type": "Rigidbody"},
        {"type": "Joint", "kind": "Rope", "connectedBody": "Doll/Leg", "swingLimit": "wide"}]}]})";
    AssetLibrary& assets = runtime.SetService(std::make_unique<AssetLibrary>(dir.Path()));
    assets.SetQuiet(true);
    (void)assets.LoadTemplate("templates/bad.json");
    std::vector<std::string> found;
    for (const LoadError& e : assets.GetErrors())
        found.push_back(e.jsonPath + ": " + e.message);
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  "/children/0/components/1/kind: expected one of \"Ball\", \"Hinge\", "
                  "\"ConeTwist\", found the text \"Rope\"",
                  "/children/0/components/1/swingLimit: expected a number, found the text "
                  "\"wide\"",
                  "/children/0/components/1/connectedBody: unresolved reference: no object at "
                  "path 'Doll/Leg' in this file"}));
}

}  // namespace
}  // namespace PhysicsTest
