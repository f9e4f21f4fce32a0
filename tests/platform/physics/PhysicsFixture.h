#pragma once
// A runtime with the physics world installed, the game's layers, and helpers
// that build bodies and colliders by hand. One frame of 0.02 s is one step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ProjectSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

namespace PhysicsTest {

using namespace Platform;

inline const char* kProject = R"({
  "layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground", "PlatformPart",
             "Enemy", "IdleEnemy", "NotGroundedEnemy", "IgnorePlayer", "Player"],
  "fixedStep": 0.02,
  "physics": {
    "gravity": [0, -9.81, 0],
    "layerCollisions": {"NotGroundedEnemy": [], "IgnorePlayer": ["Default", "Ground", "Enemy"]}
  }
})";

// Records every physics hook as "Hook:OtherName@step".
class Recorder final : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other.GetName()); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other.GetName()); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.gameObject->GetName());
        lastContacts.assign(c.GetContacts().begin(), c.GetContacts().end());
    }
    void OnCollisionStay(const Collision& c) override {
        Add("CollisionStay", c.gameObject->GetName());
    }

    // Matches the start of an entry, so "TriggerEnter" counts every other object, while
    // "TriggerEnter:Box" also counts one named "Box2". End the prefix with "@" to match a full
    // name.
    [[nodiscard]] int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : log)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> log;
    std::vector<ContactPoint> lastContacts;
    // Not owned: the vector must outlive the hooks that write to it. Entries start with the
    // owner's name, to tell several recorders apart.
    std::vector<std::string>* shared = nullptr;  // also appended here, for order tests

private:
    void Add(const char* hook, const std::string& other) {
        const long step = PhysicsWorld::Current()->GetStepCount();
        log.push_back(std::string(hook) + ":" + other + "@" + std::to_string(step));
        if (shared)
            shared->push_back(GetName() + "." + log.back());
    }
};

// Every step of every scene in these tests checks the world's caches against what they
// cache; a disagreement fails the test at the step it appeared.
inline PhysicsWorld& ValidateEachStep(PhysicsWorld& world) {
    world.SetValidateEachStep([&world](const std::string& problem) {
        ADD_FAILURE() << "after step " << world.GetStepCount() << ": " << problem;
    });
    return world;
}

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        RegisterPhysicsTypes();
        LoadErrors errors;
        ProjectSettings::Current().Load(Json::parse(kProject), "project.json", errors);
        EXPECT_TRUE(errors.empty());
        world = &InstallPhysics(runtime);
        ValidateEachStep(*world);
    }

    GameObject& Make(const std::string& name, Vector3 position,
                     const std::string& layer = "Default", Transform* parent = nullptr) {
        GameObject& o = runtime.CreateObject(name, parent);
        // Set after parenting and in world space, so a child lands at the given position whatever
        // its parent's place.
        o.GetTransform().SetPosition(position);
        o.SetLayer(LayerMask::NameToLayer(layer));
        return o;
    }
    BoxCollider& AddBox(GameObject& o, Vector3 size, bool trigger = false) {
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return c;
    }
    // A static ground slab with its top at y = 0.
    GameObject& Ground(const std::string& layer = "Ground") {
        GameObject& g = Make("Ground", {0, -0.5f, 0}, layer);
        AddBox(g, {40, 1, 40});
        return g;
    }
    // A dynamic unit box.
    Rigidbody& Crate(const std::string& name, Vector3 position,
                     const std::string& layer = "Default") {
        GameObject& o = Make(name, position, layer);
        auto& body = o.AddComponent<Rigidbody>();
        AddBox(o, {1, 1, 1});
        return body;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(0.02f);
    }

    Runtime runtime;
    PhysicsWorld* world = nullptr;
};

}  // namespace PhysicsTest
