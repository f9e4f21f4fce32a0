// The "physics" section of project.json, and component fields set from data.

#include <fstream>

#include "PhysicsFixture.h"
#include "platform/data/DataFile.h"

namespace PhysicsTest {
namespace {

// project.json with kProject's layers and the given "physics" section.
Json ProjectWithPhysics(const char* section) {
    // Only the layers and fixedStep of kProject survive. Assigning "physics" replaces the section
    // as a whole rather than merging into it, so kProject's gravity and layerCollisions are absent
    // unless the given section names them.
    Json project = Json::parse(kProject);
    project["physics"] = Json::parse(section);
    return project;
}

// Loads twice into the one settings object that PhysicsSettings::Current() returns: first a valid
// section, then one with broken entries among good ones. These are plain TESTs without
// PhysicsFixture, so each registers the physics types itself, as the fixture's constructor would.
TEST(PhysicsSettingsTest, ReadsTheSectionIntoASymmetricMatrix) {
    RegisterPhysicsTypes();
    LoadErrors errors;
    ProjectSettings::Current().Load(Json::parse(kProject), "project.json", errors);
    ASSERT_TRUE(errors.empty());
    const PhysicsSettings& s = PhysicsSettings::Current();
    // Looked up after the load, because the layer names come from the project's "layers" list.
    const int ng = LayerMask::NameToLayer("NotGroundedEnemy");
    const int ip = LayerMask::NameToLayer("IgnorePlayer");
    const int player = LayerMask::NameToLayer("Player");
    const int ground = LayerMask::NameToLayer("Ground");
    const int enemy = LayerMask::NameToLayer("Enemy");
    // NotGroundedEnemy has an empty list in kProject, so it meets nothing, itself included. Ground
    // has no list of its own, so its refusal below can only come from the other layer's row being
    // mirrored.
    EXPECT_FALSE(s.LayersMeet(ng, ground));
    EXPECT_FALSE(s.LayersMeet(ng, ng));
    EXPECT_FALSE(s.LayersMeet(ground, ng)) << "the matrix is symmetric";
    // IgnorePlayer lists Default, Ground and Enemy. A layer with a list meets just those named in
    // it, so Ground passes and Player does not.
    EXPECT_TRUE(s.LayersMeet(ip, ground));
    EXPECT_FALSE(s.LayersMeet(ip, player));
    EXPECT_TRUE(s.LayersMeet(player, enemy)) << "layers not named meet everything";
    EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);

    // A broken entry keeps its default; the valid ones still apply.
    errors.clear();
    ProjectSettings::Current().Load(ProjectWithPhysics(R"({"gravity": [0, -1], "friction": 0.2,
        "layerCollisions": {"Nowhere": [], "Enemy": ["Ground", 3.5]}})"),
                                    "project.json", errors);
    // One error each for the two-number gravity, the unknown layer Nowhere and the 3.5 in Enemy's
    // list.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_FLOAT_EQ(PhysicsSettings::Current().gravity.y, -9.81f);
    EXPECT_FLOAT_EQ(PhysicsSettings::Current().friction, 0.2f);
    // Enemy met Player after the first load. Its list now holds Ground as the sole valid entry, so
    // Player drops out while Ground stays, despite the bad 3.5 beside it.
    EXPECT_FALSE(PhysicsSettings::Current().LayersMeet(enemy, player));
    EXPECT_TRUE(PhysicsSettings::Current().LayersMeet(enemy, ground));
    // The settings are shared by the whole process, so they go back to defaults before another
    // test reads them.
    PhysicsSettings::Current() = {};
}

TEST(PhysicsSettingsTest, EachBrokenSettingGivesItsError) {
    RegisterPhysicsTypes();
    struct Case {
        const char* section;
        const char* error;  // the whole line, as --validate prints it
    };
    // Each section has exactly one fault. The path points as deep as the fault can be placed: a
    // gravity of the wrong length is reported on the field, a bad component or list entry with its
    // index from 0, so "Lava" after "Ground" is Enemy/1. 1e39 is a valid double but exceeds the
    // largest float, about 3.4e38, hence "finite".
    const Case cases[] = {
        {R"({"gravity": [0, -1]})",
         "project.json: /physics/gravity: expected [x, y, z], found an array"},
        {R"({"gravity": [0, 1e39, 0]})",
         "project.json: /physics/gravity/1: expected a finite number, found the number 1e+39"},
        {R"({"queriesHitTriggers": 1})",
         "project.json: /physics/queriesHitTriggers: expected true or false, found the number 1"},
        {R"({"friction": -1})",
         "project.json: /physics/friction: expected a number of at least 0, found the number -1"},
        {R"({"bounciness": -0.5})",
         "project.json: /physics/bounciness: expected a number of at least 0, found the number "
         "-0.5"},
        {R"({"sleepThreshold": -0.5})",
         "project.json: /physics/sleepThreshold: expected a number of at least 0, found the "
         "number -0.5"},
        {R"({"layerCollisions": {"Nowhere": []}})",
         "project.json: /physics/layerCollisions/Nowhere: unknown layer 'Nowhere' (layers are "
         "listed in project.json)"},
        {R"({"layerCollisions": {"Enemy": ["Ground", "Lava"]}})",
         "project.json: /physics/layerCollisions/Enemy/1: unknown layer 'Lava' (layers are listed "
         "in project.json)"},
        {R"({"layerCollisions": {"Enemy": [3.5]}})",
         "project.json: /physics/layerCollisions/Enemy/0: expected a text, found the number 3.5"},
        {R"({"layerCollisions": {"Enemy": [""]}})",
         "project.json: /physics/layerCollisions/Enemy/0: expected a text that is not empty, "
         "found \"\""},
        {R"({"layerCollisions": {"Enemy": "Ground"}})",
         "project.json: /physics/layerCollisions/Enemy: expected an array, found the text "
         "\"Ground\""},
        {R"({"sleep": true})",
         "project.json: /physics/sleep: unknown field 'sleep' of PhysicsSettings"},
        {R"(3)", "project.json: /physics: expected an object, found the number 3"},
    };
    for (const Case& c : cases) {
        LoadErrors errors;
        ProjectSettings::Current().Load(ProjectWithPhysics(c.section), "project.json", errors);
        // Exactly one error also shows that a fault sets off no follow-up errors. It has to be an
        // ASSERT, since the next line indexes errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.section;
        EXPECT_EQ(errors[0].ToString(), c.error);
    }
    PhysicsSettings::Current() = {};
}

TEST(PhysicsSettingsTest, TheGamesProjectFileReadsCleanly) {
    RegisterPhysicsTypes();
    std::ifstream in(std::string(ROADGUARD_ASSETS_DIR) + "/project.json");
    // Stops here if the file did not open, before the parser reads from the stream.
    ASSERT_TRUE(in.good());
    Json project = Json::parse(in);
    project.erase("tween");  // the tween kind's section, not registered in this binary
    LoadErrors errors;
    ProjectSettings::Current().Load(project, "project.json", errors);
    for (const LoadError& e : errors)
        ADD_FAILURE() << e.ToString();
    const PhysicsSettings& s = PhysicsSettings::Current();
    const auto layer = [](const char* name) { return LayerMask::NameToLayer(name); };
    // A mob that lost the ground falls through everything; escaping mobs pass the player.
    for (int other = 0; other < 32; ++other)
        EXPECT_FALSE(s.LayersMeet(layer("NotGroundedEnemy"), other));
    EXPECT_FALSE(s.LayersMeet(layer("IgnorePlayer"), layer("Player")));
    EXPECT_TRUE(s.LayersMeet(layer("IgnorePlayer"), layer("Ground")));
    EXPECT_TRUE(s.LayersMeet(layer("Enemy"), layer("Player")));
    EXPECT_TRUE(s.queriesHitTriggers);
    PhysicsSettings::Current() = {};
}

TEST(PhysicsSettingsTest, FieldsReadIntoADetachedComponent) {
    RegisterPhysicsTypes();
    LoadErrors errors;
    DataFileContext ctx("test.json", errors);  // no scene around the fields
    // Creates a component by its registered type name and passes each JSON value to the matching
    // field's reader. The caller owns the result. The checks inside are EXPECTs because gtest's
    // ASSERT macros need a function returning void.
    auto read = [&](const char* type, const char* json) {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        EXPECT_NE(info, nullptr);
        std::unique_ptr<Component> c = info->create();
        // Kept in a named variable because items() only refers to the object; a temporary in the
        // loop header could be gone before the first pass.
        const Json fields = Json::parse(json);
        for (const auto& [key, value] : fields.items()) {
            const FieldInfo* f = info->FindField(key);
            EXPECT_NE(f, nullptr) << key;
            // EXPECT_NE does not stop the lambda, so an unknown key must be skipped here rather
            // than dereferenced.
            if (f)
                f->read(c.get(), value, ctx);
        }
        return c;
    };
    auto box =
        read("BoxCollider", R"({"size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true})");
    // A cast to a reference throws on the wrong type, so a mismatched factory fails the test
    // instead of giving a null pointer.
    const auto& b = dynamic_cast<BoxCollider&>(*box);
    EXPECT_EQ(b.GetSize(), (Vector3{2, 3, 4}));
    EXPECT_EQ(b.GetCenter(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(b.GetIsTrigger());
    auto body = read("Rigidbody", R"({"mass": 3, "isKinematic": true, "useGravity": false,
                                     "constraints": 112, "drag": 0.5, "velocity": [1, 2, 3]})");
    const auto& r = dynamic_cast<Rigidbody&>(*body);
    EXPECT_FLOAT_EQ(r.GetMass(), 3);
    EXPECT_TRUE(r.GetIsKinematic());
    EXPECT_FALSE(r.GetUseGravity());
    // The data has no key for this getter; it checks what came in through "constraints".
    EXPECT_TRUE(r.GetFreezeRotation());
    EXPECT_EQ(r.GetVelocity(), (Vector3{1, 2, 3}));
    auto capsule = read("CapsuleCollider", R"({"radius": 0.4, "height": 2, "direction": 2})");
    EXPECT_EQ(dynamic_cast<CapsuleCollider&>(*capsule).GetDirection(), 2);
    (void)read("SphereCollider", R"({"radius": 2})");
    // All four reads share this list, so one check covers them, including the sphere, whose
    // component is discarded.
    EXPECT_TRUE(errors.empty());
    // The prototype's fields are what a snapshot writes.
    const TypeInfo* info = TypeRegistry::Instance().Find("Rigidbody");
    EXPECT_EQ(info->FindField("mass")->write(body.get()), Json(3.0f));
}

TEST(PhysicsSettingsTest, WithNoSleepThresholdBodiesNeverSleep) {
    RegisterPhysicsTypes();
    LoadErrors errors;
    Json project = Json::parse(kProject);
    // Changes this one key in place, so kProject's gravity and layer rules stay, unlike with
    // ProjectWithPhysics.
    project["physics"]["sleepThreshold"] = 0;
    ProjectSettings::Current().Load(project, "project.json", errors);
    ASSERT_TRUE(errors.empty());
    // Built by hand rather than by PhysicsFixture, whose constructor would load kProject without
    // the changed threshold. The settings are loaded before the world is installed, the order the
    // fixture uses too.
    Runtime runtime;
    ValidateEachStep(InstallPhysics(runtime));
    GameObject& ground = runtime.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    // The slab is 1 thick and centred at y = -0.5, so its top lies at y = 0.
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& crate = runtime.CreateObject("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    auto& body = crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    // 300 frames of 0.02 s make 6 simulated seconds, one step per frame, for the undisturbed crate
    // to settle.
    for (int i = 0; i < 300; ++i)
        runtime.Frame(0.02f);
    EXPECT_FALSE(body.IsSleeping());
    body.Sleep();
    EXPECT_FALSE(body.IsSleeping()) << "not even when asked";
    PhysicsSettings::Current() = {};
}

}  // namespace
}  // namespace PhysicsTest
