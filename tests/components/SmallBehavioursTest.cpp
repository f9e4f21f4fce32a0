// The small behaviours: FixPosition's pins in world and local space,
// MaterialOffsetMovement's scroll, AnimCallback's numbered events and
// MCollisionHandler's tag rules on real contacts.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ComponentsFixture.h"
#include "components/AnimCallback.h"
#include "components/FixPosition.h"
#include "components/MCollisionHandler.h"
#include "components/MaterialOffsetMovement.h"
#include "platform/log/Log.h"
#include "platform/visual/Material.h"
#include "platform/visual/MeshRenderer.h"

namespace ComponentsTesting {
namespace {

using Platform::Json;
using Platform::Vector3;

// Gives FixPosition tests a child under an offset parent, so that world and local coordinates
// differ in x and y and a mix-up of the two shows.
class SmallBehavioursTest : public ComponentsFixture {
protected:
    // An object under a parent at (10, 5, 0) with a FixPosition of these fields.
    FixPosition& MakeFix(const Json& fields) {
        // The fields come in const and without a type, so a copy is completed here into a whole
        // component entry.
        Json fix = fields;
        fix["type"] = "FixPosition";
        const std::string file = "templates/fix" + std::to_string(serial_++) + ".json";
        Write(file, {{"name", "Parent"},
                     {"position", {10, 5, 0}},
                     {"children", {{{"name", "Child"}, {"components", {fix}}}}}});
        // No frame has run when this returns, so FixPosition has not started and a test may place
        // the child first.
        Platform::GameObject& parent = Spawn(file);
        return *parent.GetTransform().Find("Child")->GetGameObject().GetComponent<FixPosition>();
    }

    int serial_ = 0;  // a file per object: the asset library keeps what it has read
};

TEST_F(SmallBehavioursTest, FixPositionPinsWorldOrLocalCoordinatesEveryFrame) {
    // With the parent at (10, 5, 0), local y 2 is world 5 + 2 = 7, where a world pin would give 2;
    // local x 1 is world 10 + 1 = 11. Axes without a flag keep the value the test set, and an
    // offset without its flag does nothing.
    const struct {
        const char* what;
        Json fields;
        Vector3 worldAfter;  // the child was moved to world (3, 7, 4) before each frame
    } cases[] = {
        {"world y", {{"y", true}, {"yOffset", 2}}, {3, 2, 4}},
        {"local y", {{"y", true}, {"yOffset", 2}, {"isLocal", true}}, {3, 7, 4}},
        {"world x and z", {{"x", true}, {"xOffset", -1}, {"z", true}, {"zOffset", 9}}, {-1, 7, 9}},
        {"local x", {{"x", true}, {"xOffset", 1}, {"isLocal", true}}, {11, 7, 4}},
        {"no flag", {{"xOffset", 1}, {"yOffset", 1}, {"zOffset", 1}}, {3, 7, 4}},
    };
    for (const auto& c : cases) {
        FixPosition& fix = MakeFix(c.fields);
        Platform::Transform& t = fix.GetTransform();
        for (int frame = 0; frame < 3; ++frame) {
            // Moving the child away before each frame shows that the pin is applied again each
            // time, not just once at the start.
            t.SetPosition({3, 7, 4});
            Frame();
            const Vector3 p = t.GetPosition();
            EXPECT_FLOAT_EQ(p.x, c.worldAfter.x) << c.what;
            EXPECT_FLOAT_EQ(p.y, c.worldAfter.y) << c.what;
            EXPECT_FLOAT_EQ(p.z, c.worldAfter.z) << c.what;
        }
        // Removes the parent, the root of this case, before the next case spawns its own.
        runtime_.Destroy(t.GetParent()->GetGameObject());
        Frame();
    }
}

TEST_F(SmallBehavioursTest, FixPositionReadsItsFlagsOnlyWhenItStarts) {
    FixPosition& fix = MakeFix({{"y", true}, {"yOffset", 2}});
    // The start hook runs in this frame and takes y as a world pin; the changes below come after
    // it.
    Frame();
    fix.y = false;
    fix.x = true;
    fix.isLocal = true;
    fix.GetTransform().SetPosition({3, 7, 4});
    Frame();
    // Had the new flags been read, y would have stayed at 7. It is pinned to 2 in world space, and
    // x keeps 3 although its flag is now set.
    EXPECT_EQ(fix.GetTransform().GetPosition(), (Vector3{3, 2, 4}));
}

// The road has both the renderer and the scroller, while its child Kerb has only a renderer. All
// three name one material file, which shows whether the scroll reaches the shared material or a
// copy.
TEST_F(SmallBehavioursTest, MaterialOffsetMovementScrollsTheSharedMaterialDownwards) {
    Write(
        "templates/road.json",
        {{"name", "Road"},
         {"components",
          {{{"type", "MeshRenderer"}, {"material", "materials/road.json"}},
           {{"type", "MaterialOffsetMovement"}, {"mat", "materials/road.json"}, {"speed", 0.5}}}},
         {"children",
          {{{"name", "Kerb"},
            {"components", {{{"type", "MeshRenderer"}, {"material", "materials/road.json"}}}}}}}});
    Platform::GameObject& road = Spawn("templates/road.json");
    EXPECT_EQ(Errors(), "");
    auto& scroll = *road.GetComponent<MaterialOffsetMovement>();
    ASSERT_NE(scroll.GetMaterial(), nullptr);
    Frames(60);
    // Sixty frames of 1/60 s at speed 0.5 give 0.5, counted downwards. The tolerance allows for
    // rounding in the repeated float sums.
    EXPECT_NEAR(scroll.crntValue, -0.5f, 1e-5f);
    const Platform::Material& shared =
        road.GetComponent<Platform::MeshRenderer>()->GetSharedMaterial();
    // Compares addresses, not contents: an equal copy would fail, because scrolling it would not
    // move what the renderer draws.
    EXPECT_EQ(&shared, scroll.GetMaterial()) << "the renderer naming the file draws it";
    EXPECT_NEAR(shared.GetTextureOffset("_BaseMap").x, 0, 0);
    EXPECT_NEAR(shared.GetTextureOffset("_BaseMap").y, -0.5f, 1e-5f);
    const auto& kerb =
        *road.GetTransform().Find("Kerb")->GetGameObject().GetComponent<Platform::MeshRenderer>();
    EXPECT_NEAR(kerb.GetSharedMaterial().GetTextureOffset("_BaseMap").y, -0.5f, 1e-5f)
        << "every renderer of the file scrolls with it";
    // One more second brings the offset from -0.5 to -1.0. An offset wrapped to one texture length
    // would read 0 here.
    Frames(60);
    EXPECT_NEAR(shared.GetTextureOffset("_BaseMap").y, -1.0f, 1e-5f) << "not wrapped";

    // Game time stops the scroll.
    runtime_.GetClock().timeScale = 0;
    // At time scale 0 frames still run but add no game time, so the value must hold at -1.0 for
    // all thirty.
    Frames(30);
    EXPECT_NEAR(scroll.crntValue, -1.0f, 1e-5f);
}

// A missing material must not stop the count: 30 frames of 1/60 s at speed 2 still reach -1.0.
TEST_F(SmallBehavioursTest, MaterialOffsetMovementWithoutAMaterialCountsAndSaysSoOnce) {
    Write("templates/bare.json",
          {{"name", "Bare"}, {"components", {{{"type", "MaterialOffsetMovement"}, {"speed", 2}}}}});
    std::vector<std::string> lines;
    // Set before Spawn, so a message from a creation hook, the start hook or a frame is caught
    // alike.
    Platform::Log::SetCapture(
        [&](Platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
    auto& scroll = *Spawn("templates/bare.json").GetComponent<MaterialOffsetMovement>();
    Frames(30);
    // Taken off before the checks because the lambda holds `lines` by reference and must not
    // outlive it.
    Platform::Log::SetCapture(nullptr);
    EXPECT_NEAR(scroll.crntValue, -1.0f, 1e-5f);
    int missing = 0;
    // Adds 1 for each line that begins with the message. Over thirty frames a warning made per
    // frame would be counted many times.
    for (const auto& l : lines)
        missing += l.find("the material of MaterialOffsetMovement on /Bare is missing") == 0;
    EXPECT_EQ(missing, 1);
}

TEST_F(SmallBehavioursTest, AnimCallbackFiresTheNumberedEventOnly) {
    // Builds an event with one listener. The target path starts at the template's root, so "Rig/A"
    // is the child A of Rig.
    const auto hit = [](const char* target) {
        return Json::array({{{"target", target}, {"method", "Recorder.Hit"}}});
    };
    // Slot 0 calls A, slot 1 is an event without listeners and slot 2 calls B, so the valid ids
    // are 0 to 2.
    Write("templates/anim.json",
          {{"name", "Rig"},
           {"components",
            {{{"type", "AnimCallback"},
              {"evts", Json::array({hit("Rig/A"), Json::array(), hit("Rig/B")})}}}},
           {"children",
            {{{"name", "A"}, {"components", {{{"type", "Recorder"}}}}},
             {{"name", "B"}, {"components", {{{"type", "Recorder"}}}}}}}});
    Platform::GameObject& rig = Spawn("templates/anim.json");
    EXPECT_EQ(Errors(), "");
    auto& callback = *rig.GetComponent<AnimCallback>();
    auto& a = *rig.GetTransform().Find("A")->GetGameObject().GetComponent<Recorder>();
    auto& b = *rig.GetTransform().Find("B")->GetGameObject().GetComponent<Recorder>();
    // The counts are running totals, not per call. Id 1 is valid but empty, 3 is just past the
    // end, and the negative and extreme ids must change nothing; the closing 0 shows that the
    // events still work after them.
    const struct {
        int id, a, b;
    } cases[] = {{0, 1, 0},  {2, 1, 1},       {1, 1, 1},       {3, 1, 1},
                 {-1, 1, 1}, {INT_MIN, 1, 1}, {INT_MAX, 1, 1}, {0, 2, 1}};
    for (const auto& c : cases) {
        callback.CallEventByID(c.id);
        EXPECT_EQ(a.hits, c.a) << c.id;
        EXPECT_EQ(b.hits, c.b) << c.id;
    }
}

// Drops a real ball on a real slab, so the rules are driven by the physics contact and not by a
// direct call to the handler.
class CollisionRulesTest : public SmallBehavioursTest {
protected:
    // A ball with the handler dropped onto a static slab tagged `slabTag` (a
    // trigger slab when asked); A and B count the events of the rules for Mob and Girl.
    void Drop(const std::string& slabTag, bool trigger = false, const Json& rules = Json()) {
        const Json defaultRules = Json::array(
            {{{"_tag", "Mob"}, {"evt", {{{"target", "Scene/A"}, {"method", "Recorder.Hit"}}}}},
             {{"_tag", "Girl"}, {"evt", {{{"target", "Scene/B"}, {"method", "Recorder.Hit"}}}}}});
        const std::string file = "templates/drop" + std::to_string(serial_++) + ".json";
        // The slab is 1 high and centred at y -0.5, so its top is at y 0, and the ball starts
        // above it at y 1. The slab has no Rigidbody and stays where it is.
        Write(file,
              {{"name", "Scene"},
               {"children",
                {{{"name", "Slab"},
                  {"tag", slabTag},
                  {"position", {0, -0.5, 0}},
                  {"components",
                   {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}, {"isTrigger", trigger}}}}},
                 {{"name", "Ball"},
                  {"position", {0, 1, 0}},
                  {"components",
                   {{{"type", "Rigidbody"}},
                    {{"type", "SphereCollider"}},
                    {{"type", "MCollisionHandler"},
                     {"rules", rules.is_null() ? defaultRules : rules}}}}},
                 {{"name", "A"}, {"components", {{{"type", "Recorder"}}}}},
                 {{"name", "B"}, {"components", {{{"type", "Recorder"}}}}}}}});
        scene_ = &Spawn(file);
        Frames(90);  // 1.5 s: it lands and rests
    }
    // Reads from the scene of the latest Drop, so Drop must have run first: scene_ is null until
    // then.
    [[nodiscard]] int Hits(const char* name) const {
        return scene_->GetTransform().Find(name)->GetGameObject().GetComponent<Recorder>()->hits;
    }

    // Not owned: the runtime holds the scene. After a Destroy it must not be used until the next
    // Drop sets it again.
    Platform::GameObject* scene_ = nullptr;
};

TEST_F(CollisionRulesTest, OnlyTheRuleOfTheBumpedTagFiresOncePerContact) {
    Drop("Girl");
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Hits("A"), 0);
    // The ball goes on resting on the slab until the 90 frames end, so a rule fired for each frame
    // of contact would count far more than 1.
    EXPECT_EQ(Hits("B"), 1) << "contact enter, not stay";
}

TEST_F(CollisionRulesTest, ATagWithoutARuleOrATriggerFiresNothing) {
    Drop("Diamond");
    EXPECT_EQ(Hits("A") + Hits("B"), 0);
    // The first scene is removed before the second Drop, which builds at the same positions;
    // otherwise the old slab and ball would be in the way.
    runtime_.Destroy(*scene_);
    Frame();
    Drop("Girl", true);
    // The Girl tag does have a rule here, so only the trigger flag can account for the silence.
    // Counts never go below 0, so a sum of 0 means both are 0.
    EXPECT_EQ(Hits("A") + Hits("B"), 0) << "a trigger is no contact";
}

// Of the four rules only the second is whole: the first has a misspelt tag, the third repeats Girl
// and the fourth has no tag.
TEST_F(CollisionRulesTest, ARepeatedOrUnknownTagIsALoadErrorAndOnlyThatRuleIsLeftOut) {
    Drop("Girl", false,
         Json::array(
             {{{"_tag", "Gril"}, {"evt", Json::array()}},
              {{"_tag", "Girl"}, {"evt", {{{"target", "Scene/A"}, {"method", "Recorder.Hit"}}}}},
              {{"_tag", "Girl"}, {"evt", {{{"target", "Scene/B"}, {"method", "Recorder.Hit"}}}}},
              {{"evt", Json::array()}}}));
    // The path in the first message counts on this being the test's first Drop, which writes
    // drop0.json.
    const std::string errors = Errors();
    for (const char* expected :
         {"templates/drop0.json: /children/1 \"Ball\"/components/2 \"MCollisionHandler\"/rules/0/"
          "_tag: unknown tag 'Gril' (the tags are listed in project.json); did you mean 'Girl'?",
          "/rules/2/_tag: the tag 'Girl' already has a rule (rules/1)",
          "/rules/3: missing field '_tag' of the rule"}) {
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\nin:\n" << errors;
    }
    EXPECT_EQ(Hits("A"), 1) << "the first rule for the tag is kept";
    EXPECT_EQ(Hits("B"), 0);
}

// Rules added by code never pass through the template loader, so the repeated tag is met by the
// handler itself and told in the log instead of as a load error.
TEST_F(CollisionRulesTest, RulesBuiltByCodeWithARepeatedTagKeepTheFirst) {
    Write("templates/pair.json",
          {{"name", "Pair"},
           {"children",
            {{{"name", "Slab"},
              {"tag", "Girl"},
              {"position", {0, -0.5, 0}},
              {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}}}}},
             {{"name", "Ball"},
              {"position", {0, 1, 0}},
              {"components",
               {{{"type", "Rigidbody"}},
                {{"type", "SphereCollider"}},
                {{"type", "MCollisionHandler"}}}}}}}});
    // The handler starts without rules and no frame has run yet, so the two added below are in
    // place when its start hook runs.
    Platform::GameObject& pair = Spawn("templates/pair.json");
    auto& handler =
        *pair.GetTransform().Find("Ball")->GetGameObject().GetComponent<MCollisionHandler>();
    std::vector<std::string> fired;
    for (const char* name : {"first", "second"}) {
        MCollisionHandler::CollisionRules rule{"Girl", {}};
        // `fired` is captured by reference and outlives the frames; `name` is copied, as the loop
        // variable is gone by the time the event fires.
        rule.evt.AddListener(
            Platform::Callback::Lambda([&fired, name] { fired.emplace_back(name); }));
        handler.rules.push_back(std::move(rule));
    }
    std::vector<std::string> lines;
    Platform::Log::SetCapture(
        [&](Platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
    Frames(90);
    Platform::Log::SetCapture(nullptr);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    // Fatal on purpose: front() on an empty vector is undefined, so the test has to end here if
    // nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "/Pair/Ball: MCollisionHandler: a second rule for the tag 'Girl' is ignored");
}

}  // namespace
}  // namespace ComponentsTesting
