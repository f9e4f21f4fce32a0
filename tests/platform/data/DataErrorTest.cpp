// Every kind of data error names its file and JSON path, and the valid rest of
// the file still loads.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/TypeInfo.h"
#include "platform/data/Validate.h"
#include "platform/log/Log.h"
#include "platform/scene/MissingReference.h"

namespace Platform {
namespace {

using Testing::TempAssets;

// One broken scene and the one error it must give. The name becomes part of a test's name, so it
// must be unique in the table and made of letters and digits.
struct BrokenCase {
    const char* name;
    const char* scene;  // the body of scenes/Game.json
    const char* jsonPath;
    const char* message;  // a part of the expected message
};

// Each scene has a single fault, because the test accepts exactly one error. Where a number fails
// decides its path: 1e999 overflows even a double, so the parser rejects the whole document at
// "/"; 1e39 parses but is above a float's largest value, about 3.4e38, so the error names the
// field; 3000000000 is likewise above the largest int, 2147483647.
const BrokenCase kCases[] = {
    {"UnknownComponentType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type 'Nope'"},
    {"UnknownField",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "sped": 1}]}]})",
     "/objects/0/components/0/sped", "unknown field 'sped' of Mover"},
    {"WrongValueType",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": "fast"}]}]})",
     "/objects/0/components/0/speed", "expected a number"},
    {"WrongElementType",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "points": [[0, 0, 1], [0, "x", 2]]}]}]})",
     "/objects/0/components/0/points/1/1", "expected a number"},
    {"UnresolvedReference",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "A/Ghost"}]}]})",
     "/objects/0/components/0/target", "unresolved reference"},
    {"ReferenceToWrongType",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "other": "B"}]}, {"name": "B"}]})",
     "/objects/0/components/0/other", "no component of the referenced type"},
    {"AssetPathLeavesAssets",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "template": "../outside.json"}]}]})",
     "/objects/0/components/0/template", "leaves assets/"},
    {"AbsoluteAssetPath", R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})",
     "/objects/0/template", "must be relative"},
    {"MissingTemplate", R"({"objects": [{"name": "A", "template": "templates/none.json"}]})",
     "/objects/0/template", "does not exist"},
    {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "/objects/0/layer",
     "unknown layer"},
    {"UnknownTag", R"({"objects": [{"name": "A", "tag": "Boss"}]})", "/objects/0/tag",
     "unknown tag 'Boss'"},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour",
     "unknown key"},
    {"UnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "onHit": [{"target": "A", "method": "Mover.Fly"}]}]}]})",
     "/objects/0/components/0/onHit/0/method", "unknown operation 'Mover.Fly'"},
    {"WrongArgumentType",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "onHit": [{"target": "A", "method": "Mover.Add", "args": [true]}]}]}]})",
     "/objects/0/components/0/onHit/0/args/0", "expected an integer"},
    {"OverrideOfMissingObject",
     R"({"objects": [{"name": "A", "template": "templates/t.json", "overrides": {"Nope": {"active": false}}}]})",
     "/objects/0/overrides/Nope", "no object at 'Nope'"},
    {"OverrideOfMissingComponent",
     R"({"objects": [{"name": "A", "template": "templates/t.json", "overrides": {"": {"Marker": {}}}}]})",
     "/objects/0/overrides//Marker", "has no Marker"},
    {"NotJson", R"({"objects": [)", "/", "not valid JSON"},
    {"NumberTooLargeToRead", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "/",
     "not valid JSON"},
    {"NumberTooLargeForAFloat",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": 1e39}]}]})",
     "/objects/0/components/0/speed", "expected a finite number, found the number 1e+39"},
    {"IntegerTooLargeForAnInt",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "count": 3000000000}]}]})",
     "/objects/0/components/0/count",
     "expected an integer from -2147483648 to 2147483647, found the number 3000000000"},
    {"FieldOutOfItsRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "radius": 0}]}]})",
     "/objects/0/components/0/radius", "expected a number above 0, found the number 0"},
    {"ListEntryOutOfItsRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "weights": [1, -2]}]}]})",
     "/objects/0/components/0/weights/1", "expected a number of at least 0, found the number -2"},
    {"RequiredFieldMissing", R"({"objects": [{"name": "A", "components": [{"type": "Named"}]}]})",
     "/objects/0/components/0", "missing field 'id' of Named"},
    {"RequiredFieldEmpty",
     R"({"objects": [{"name": "A", "components": [{"type": "Named", "id": ""}]}]})",
     "/objects/0/components/0/id", "expected a text that is not empty, found \"\""},
    {"RequiredTypeMissing", R"({"requires": ["Marker"], "objects": [{"name": "A"}]})",
     "/requires/0", "the scene has no Marker, which it requires"},
    {"RequiredTypeTwice",
     R"({"requires": ["Marker"], "objects": [{"name": "A", "components": [{"type": "Marker"}]},
         {"name": "B", "template": "templates/m.json"}]})",
     "/requires/0", "has 2 Marker components"},
    {"RequiredTypeUnknown", R"({"requires": ["Markr"], "objects": []})", "/requires/0",
     "unknown component type 'Markr'"},
    {"RequiredTypeListedTwice",
     R"({"requires": ["Mover", "Mover"], "objects": [{"name": "A", "components": [{"type": "Mover"}]}]})",
     "/requires/1", "listed twice"},
    {"RequiresNotAList", R"({"requires": "Marker", "objects": []})", "/requires",
     "expected a list of component type names"},
    {"RequiredTypeNotAName", R"({"requires": [3], "objects": []})", "/requires/0",
     "expected a component type name"},
};

class DataErrorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DataErrorTest, NamesFileAndJsonPath) {
    // The scenes name components by their registered type, so this must come before validation;
    // otherwise Mover and Marker would themselves be unknown types. It runs again for every case
    // and has to bear that.
    Testing::RegisterTestTypes();
    TempAssets assets;
    // Both templates are written for every case, though few use them: "t" serves the override
    // cases and "m" the one with two Markers. Being valid, they add no errors of their own.
    assets.Write("templates/t.json", R"({"name": "T", "components": [{"type": "Mover"}]})");
    assets.Write(
        "templates/m.json",
        R"({"name": "M", "children": [{"name": "C", "components": [{"type": "Marker"}]}]})");
    assets.Write("scenes/Game.json", GetParam().scene);
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    const LoadErrors errors = ValidateAssets(library);
    // One error exactly, so a fault that sets off follow-up errors fails here too. The message
    // tests for an empty list before it reads the first entry.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0].ToString());
    EXPECT_EQ(errors[0].file, "scenes/Game.json");
    // An error about the whole document may carry an empty path, which the table writes as "/".
    EXPECT_EQ(errors[0].jsonPath.empty() ? "/" : errors[0].jsonPath, GetParam().jsonPath);
    EXPECT_NE(errors[0].message.find(GetParam().message), std::string::npos) << errors[0].message;
}

// Names each test after its case, as in AllKinds/DataErrorTest.NamesFileAndJsonPath/UnknownField,
// so that one kind can be run by itself with a filter.
INSTANTIATE_TEST_SUITE_P(AllKinds, DataErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// project.json is read through the same codecs: its errors read as a scene's do.
TEST(ProjectSettingsErrorTest, EachBrokenSettingGivesItsError) {
    // The literal ends inside the open list, after "Default". The loop adds L1 to L32, which makes
    // 33 entries, one above the limit of 32, and the last line closes the list and the object.
    std::string layers33 = R"({"layers": ["Default")";
    for (int i = 1; i < 33; ++i)
        layers33 += ", \"L" + std::to_string(i) + "\"";
    layers33 += "]}";
    struct Case {
        // A std::string and not a pointer, because the document with 33 layers is put together at
        // run time.
        std::string document;
        const char* error;  // the whole line, as --validate prints it
    };
    const Case cases[] = {
        {R"([])", "project.json: /: expected an object, found an array"},
        {R"({"fixedStep": 0})",
         "project.json: /fixedStep: expected a number from 0.001 to 0.1, found the number 0"},
        // A step this small would take a million physics steps for every second played.
        {R"({"fixedStep": 1e-6})",
         "project.json: /fixedStep: expected a number from 0.001 to 0.1, found the number 1e-06"},
        {R"({"fixedStep": -0.02})",
         "project.json: /fixedStep: expected a number from 0.001 to 0.1, found the number -0.02"},
        {R"({"fixedStep": "fast"})",
         "project.json: /fixedStep: expected a number, found the text \"fast\""},
        {R"({"fixedStep": 1e39})",
         "project.json: /fixedStep: expected a finite number, found the number 1e+39"},
        {R"({"fixedstep": 0.02})",
         "project.json: /fixedstep: unknown field 'fixedstep' of ProjectSettings; did you mean "
         "'fixedStep'?"},
        {layers33, "project.json: /layers: expected at most 32 entries, found 33"},
        {R"({"layers": ["Default", 5]})",
         "project.json: /layers/1: expected a text, found the number 5"},
        {R"({"layers": ["Default", "Ground", "Ground"]})",
         "project.json: /layers/2: layer 'Ground' is listed twice"},
        {R"({"tags": ["Player", ""]})",
         "project.json: /tags/1: expected a text that is not empty, found \"\""},
        {R"({"tags": ["Player", "Player"]})",
         "project.json: /tags/1: tag 'Player' is listed twice"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that only this case's project.json is there to be
        // validated.
        TempAssets assets;
        assets.Write("project.json", c.document);
        AssetLibrary library(assets.Root());
        library.SetQuiet(true);
        const LoadErrors errors = ValidateAssets(library);
        ASSERT_EQ(errors.size(), 1u) << c.document;
        // The full text is compared, not a part of it, so a change to the wording of these
        // messages has to be made here as well.
        EXPECT_EQ(errors[0].ToString(), c.error);
    }
    // A broken value keeps its default; the rest of the file applies.
    LoadErrors errors;
    // Loads straight into the settings that Current() gives out, which the checks below read back.
    // The two errors are the layer 3, which is not a text, and the step 0, which is below 0.001.
    ProjectSettings::Current().Load(
        Json::parse(R"({"layers": ["Default", "Ground", 3], "tags": ["Girl"], "fixedStep": 0})"),
        "project.json", errors);
    EXPECT_EQ(errors.size(), 2u);
    // A layer's number is its position in the list, so "Ground", listed second, is 1.
    EXPECT_EQ(ProjectSettings::Current().NameToLayer("Ground"), 1);
    // The bad entry keeps its slot because dropping it would shift the number of any layer listed
    // after it.
    EXPECT_EQ(ProjectSettings::Current().GetLayers().size(), 3u) << "the broken slot stays blank";
    EXPECT_TRUE(ProjectSettings::Current().HasTag("Girl"));
    EXPECT_FLOAT_EQ(ProjectSettings::Current().GetFixedStep(), 0.02f);
}

TEST(DataErrorRecoveryTest, BrokenFieldIsSkippedAndTheRestLoads) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    // Two faults in one object: a value of the wrong type and an unknown component. The valid
    // field beside the first and the object after both must survive.
    assets.Write("scenes/Game.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Mover", "speed": "fast", "count": 3}, {"type": "Nope"}]},
        {"name": "B"}]})");
    Runtime runtime;
    // The runtime takes ownership of the library, so the reference is good only as long as the
    // runtime lives.
    AssetLibrary& library = runtime.SetService(std::make_unique<AssetLibrary>(assets.Root()));
    library.SetQuiet(true);
    library.LoadProjectSettings();
    // Connects the runtime's scene loading to the library, so it must come before the first load:
    // "Game" is then read from scenes/Game.json.
    UseAssetLibraryForScenes(runtime, library);
    runtime.LoadSceneNow("Game");
    EXPECT_EQ(library.GetErrors().size(), 2u);
    GameObject* a = runtime.GetActiveScene().FindByPath("A");
    // Asserted and not just expected, since the pointer is used on the next line; the same goes
    // for the component below.
    ASSERT_NE(a, nullptr);
    const auto* mover = a->GetComponent<Testing::Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 1) << "the default stays where the data is wrong";
    // Comes after the broken "speed" in the same component, which shows that reading goes on past
    // a bad field.
    EXPECT_EQ(mover->count, 3);
    EXPECT_NE(runtime.GetActiveScene().FindByPath("B"), nullptr);
}

TEST(SceneRequirementsTest, ATypeInsideATemplateInstanceCounts) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    // The Marker is in a child of the template and nowhere in the scene file itself, so the
    // requirement can be met only by looking into the instance.
    assets.Write("templates/t.json", R"({"name": "T", "children": [
        {"name": "C", "components": [{"type": "Marker"}]}]})");
    assets.Write("scenes/Game.json",
                 R"({"requires": ["Marker"], "objects": [{"template": "templates/t.json"}]})");
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    const LoadErrors errors = ValidateAssets(library);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    const auto scene = library.LoadScene("Game");
    // The names under "requires" come back resolved to registered types, not as plain text. The
    // size is asserted because the next line indexes the list.
    ASSERT_EQ(scene->requiredTypes.size(), 1u);
    EXPECT_EQ(scene->requiredTypes[0]->name, "Marker");
}

TEST(SceneRequirementsTest, AMissingTypeIsLoggedAtLoadAndNotAgainByTheCallsThatSkipIt) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    assets.Write("scenes/Game.json", R"({"requires": ["Marker"], "objects": [{"name": "A"}]})");
    std::vector<std::string> lines;
    // Keeps only errors, so that lines of other levels logged while loading don't upset the exact
    // comparison at the end.
    Log::SetCapture([&lines](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error)
            lines.emplace_back(line);
    });
    Runtime runtime;
    AssetLibrary& library = runtime.SetService(std::make_unique<AssetLibrary>(assets.Root()));
    UseAssetLibraryForScenes(runtime, library);
    // Two rounds of loading and reporting must leave a single line about Marker: the second load
    // doesn't repeat the error, and ReportMissing stays silent about a type whose absence the load
    // has already logged.
    for (int load = 0; load < 2; ++load) {
        runtime.LoadScene("Game");
        // A frame runs after each request, so that the load has taken place before ReportMissing
        // is called.
        runtime.Frame(0.02f);
        ReportMissing("Marker");
    }
    // The scene doesn't list Mover under "requires", so the load said nothing about it and this
    // call is the first to log it.
    ReportMissing("Mover");
    // Ends the capture before the comparison, and before `lines`, which it refers to, goes away.
    Log::SetCapture(nullptr);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "scenes/Game.json: /requires/0: the scene has no Marker, which it requires",
                  "Mover is missing from the scene; calls to it are skipped"}));
}

TEST(DataErrorRecoveryTest, TemplateThatIncludesItselfIsAnError) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    // No scene uses this template, so the error has to come from checking the template file
    // itself. The check must also notice the circle, or following the reference would never end.
    assets.Write("templates/loop.json",
                 R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    const LoadErrors errors = ValidateAssets(library);
    // Only the first error is examined and the number is left open, unlike in the table of broken
    // scenes.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("includes itself"), std::string::npos);
}

}  // namespace
}  // namespace Platform
