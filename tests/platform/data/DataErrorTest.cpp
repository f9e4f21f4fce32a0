// Every kind of data error names its file and JSON path, and the valid rest of
// the file still loads.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Validate.h"

namespace Platform {
namespace {

using Testing::TempAssets;

struct BrokenCase {
    const char* name;
    const char* scene;  // the body of scenes/Game.json
    const char* jsonPath;
    const char* message;  // a part of the expected message
};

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
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "prefab": "../outside.json"}]}]})",
     "/objects/0/components/0/prefab", "leaves assets/"},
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
};

class DataErrorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DataErrorTest, NamesFileAndJsonPath) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    assets.Write("templates/t.json", R"({"name": "T", "components": [{"type": "Mover"}]})");
    assets.Write("scenes/Game.json", GetParam().scene);
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    const LoadErrors errors = ValidateAssets(library);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0].ToString());
    EXPECT_EQ(errors[0].file, "scenes/Game.json");
    EXPECT_EQ(errors[0].jsonPath.empty() ? "/" : errors[0].jsonPath, GetParam().jsonPath);
    EXPECT_NE(errors[0].message.find(GetParam().message), std::string::npos) << errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, DataErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DataErrorRecoveryTest, BrokenFieldIsSkippedAndTheRestLoads) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    assets.Write("scenes/Game.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Mover", "speed": "fast", "count": 3}, {"type": "Nope"}]},
        {"name": "B"}]})");
    Runtime runtime;
    AssetLibrary& library = runtime.SetService(std::make_unique<AssetLibrary>(assets.Root()));
    library.SetQuiet(true);
    library.LoadProjectSettings();
    UseAssetLibraryForScenes(runtime, library);
    runtime.LoadSceneNow("Game");
    EXPECT_EQ(library.GetErrors().size(), 2u);
    GameObject* a = runtime.GetActiveScene().FindByPath("A");
    ASSERT_NE(a, nullptr);
    const auto* mover = a->GetComponent<Testing::Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 1) << "the default stays where the data is wrong";
    EXPECT_EQ(mover->count, 3);
    EXPECT_NE(runtime.GetActiveScene().FindByPath("B"), nullptr);
}

TEST(DataErrorRecoveryTest, TemplateThatIncludesItselfIsAnError) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    assets.Write("templates/loop.json",
                 R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    const LoadErrors errors = ValidateAssets(library);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("includes itself"), std::string::npos);
}

}  // namespace
}  // namespace Platform
