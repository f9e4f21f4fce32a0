// The "physics" section of project.json, and component fields set from data.

#include <fstream>

#include "PhysicsFixture.h"
#include "platform/data/Reflect.h"

namespace PhysicsTest {
namespace {

// Two sections are read in turn into the same settings: a good one that must give no errors, then
// one with several faults, where each fault is reported and the rest still applies.
TEST(PhysicsSettingsTest, ReadsTheSectionAndReportsEachProblemWithItsPath) {
    RegisterPhysicsTypes();
    LoadErrors errors;
    ProjectSettings::Current().Load(Json::parse(kProject), "project.json", errors);
    ASSERT_TRUE(errors.empty());
    const PhysicsSettings& s = PhysicsSettings::Current();
    // Looked up after Load, because the layer names come from the project data.
    const int ng = LayerMask::NameToLayer("NotGroundedEnemy");
    const int ip = LayerMask::NameToLayer("IgnorePlayer");
    const int player = LayerMask::NameToLayer("Player");
    const int ground = LayerMask::NameToLayer("Ground");
    const int enemy = LayerMask::NameToLayer("Enemy");
    // This layer meets nothing, itself included, so the pair with itself is checked too.
    EXPECT_FALSE(s.LayersMeet(ng, ground));
    EXPECT_FALSE(s.LayersMeet(ng, ng));
    EXPECT_FALSE(s.LayersMeet(ground, ng)) << "the matrix is symmetric";
    EXPECT_TRUE(s.LayersMeet(ip, ground));
    EXPECT_FALSE(s.LayersMeet(ip, player));
    EXPECT_TRUE(s.LayersMeet(player, enemy)) << "layers not named meet everything";
    EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);

    errors.clear();
    // The faults are a gravity with two numbers, a negative friction, a number in a list of layer
    // names, an unknown layer and a refused sleep entry.
    PhysicsSettings::Read(Json::parse(R"({"gravity": [0, -1], "friction": -1, "layerCollisions":
        {"Nowhere": [], "Enemy": ["Ground", 3.5]}, "sleep": true})"),
                          "project.json", errors);
    std::vector<std::string> paths;
    for (const LoadError& e : errors)
        paths.push_back(e.jsonPath);
    // The paths come in key order, not in the order of the text: friction precedes gravity and
    // Enemy precedes Nowhere. The 1 in the Enemy path is the zero-based place of 3.5 in its list.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/physics/friction", "/physics/gravity",
                                        "/physics/layerCollisions/Enemy/1",
                                        "/physics/layerCollisions/Nowhere", "/physics/sleep"}));
    EXPECT_FLOAT_EQ(PhysicsSettings::Current().gravity.y, -9.81f) << "bad values keep the defaults";
    EXPECT_FALSE(PhysicsSettings::Current().LayersMeet(enemy, player))
        << "valid entries still apply";
    // The good first entry of Enemy's list survives the bad second one. Naming only Ground also
    // ends the meeting with Player that held under the first section.
    EXPECT_TRUE(PhysicsSettings::Current().LayersMeet(enemy, ground));
    PhysicsSettings::Current() = {};
}

TEST(PhysicsSettingsTest, TheGamesProjectFileReadsCleanly) {
    RegisterPhysicsTypes();
    std::ifstream in(std::string(ROADGUARD_ASSETS_DIR) + "/project.json");
    // Stops here if the file cannot be opened, so the parser is not run on a dead stream.
    ASSERT_TRUE(in.good());
    LoadErrors errors;
    ProjectSettings::Current().Load(Json::parse(in), "project.json", errors);
    // Each load error becomes a failure of its own, so one run shows every problem in the file.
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
    // Puts the defaults back, as the game's layer matrix would otherwise carry over into other
    // tests.
    PhysicsSettings::Current() = {};
}

// Reads field values into components without a file around them.
class NoFileContext final : public ReadContext {
public:
    // Keeps the address of the caller's list, so that list has to outlive the context.
    explicit NoFileContext(LoadErrors& errors) : ReadContext("test.json", &errors) {}
    // Drops the setter without calling it, so a reference field would stay unset. The fields read
    // below are numbers, flags and vectors and do not need it.
    void DeferReference(std::string, std::function<std::string(GameObject*)>) override {}
    std::string CheckReference(std::string_view,
                               const std::function<bool(const Component&)>&) override {
        return {};
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view) override {
        return nullptr;
    }
    std::string CheckAssetPath(std::string_view) override { return {}; }
};

// Components are created through the type registry and filled field by field with no GameObject
// around them, then inspected through their getters.
TEST(PhysicsSettingsTest, FieldsReadIntoADetachedComponent) {
    RegisterPhysicsTypes();
    LoadErrors errors;
    NoFileContext ctx(errors);
    auto read = [&](const char* type, const char* json) {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, and this lambda has to
        // return a component.
        EXPECT_NE(info, nullptr);
        std::unique_ptr<Component> c = info->create();
        // Kept in a named variable because items() only refers to it; looping over a temporary
        // would leave that reference dangling.
        const Json fields = Json::parse(json);
        for (const auto& [key, value] : fields.items()) {
            const FieldInfo* f = info->FindField(key);
            EXPECT_NE(f, nullptr) << key;
            if (f)
                f->read(c.get(), value, ctx);
        }
        return c;
    };
    auto box =
        read("BoxCollider", R"({"size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true})");
    // A cast to a reference throws if the registry made another type, so the checks never run on
    // the wrong component.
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
    // No field of this name was given: the answer comes from the constraints value 112.
    EXPECT_TRUE(r.GetFreezeRotation());
    // The velocity reads back as set, although the body is kinematic and belongs to no world.
    EXPECT_EQ(r.GetVelocity(), (Vector3{1, 2, 3}));
    auto capsule = read("CapsuleCollider", R"({"radius": 0.4, "height": 2, "direction": 2})");
    EXPECT_EQ(dynamic_cast<CapsuleCollider&>(*capsule).GetDirection(), 2);
    (void)read("SphereCollider", R"({"radius": 2})");
    // One list gathers the errors of all the reads above, so a single check covers them.
    EXPECT_TRUE(errors.empty());
    // The prototype's fields are what a snapshot writes.
    const TypeInfo* info = TypeRegistry::Instance().Find("Rigidbody");
    // Writes back the mass read above, so the value makes the round trip from JSON to component
    // and out again.
    EXPECT_EQ(info->FindField("mass")->write(body.get()), Json(3.0f));
}

}  // namespace
}  // namespace PhysicsTest
