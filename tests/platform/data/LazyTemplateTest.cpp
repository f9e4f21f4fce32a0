// A template named by a LazyTemplateRef is read when first asked for, with the
// errors a TemplateRef would have had at reading, once; validation reads it with
// its field.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Snapshot.h"
#include "platform/data/Validate.h"

namespace Platform {
namespace {

using Testing::Mover;
using Testing::TempAssets;

// A list of four: a good template, a truncated file, a file with no Mover at its
// root, and one that does not exist.
void WriteAssets(const TempAssets& assets) {
    // Order matters here: the tests find each case by its index in "later", 0 for the good file to
    // 3 for the missing one, and the expected error texts end in that index.
    assets.Write("scenes/Game.json", R"({"objects": [{"name": "Spawner", "components": [
        {"type": "Mover", "later": ["templates/good.json", "templates/cut.json",
                                    "templates/plain.json", "templates/none.json"]}]}]})");
    assets.Write("templates/good.json", R"({"name": "Good", "components": [{"type": "Mover"}]})");
    // The text breaks off inside a key, so parsing fails before any component can be looked at.
    assets.Write("templates/cut.json", R"({"name": "Cut", "compo)");
    // This is valid JSON and a valid object; it is refused only because the field asks for a Mover
    // at the root.
    assets.Write("templates/plain.json", R"({"name": "Plain"})");
}

// The texts keep the order in which the errors were told, so a test can check them by index.
std::vector<std::string> Texts(const AssetLibrary& library) {
    std::vector<std::string> texts;
    for (const LoadError& e : library.GetErrors())
        texts.push_back(e.ToString());
    return texts;
}

// An error told at the field starts with this place, and the entry's index is appended: kAt + "1"
// is cut.json. A parse error starts with the template's own path instead.
const std::string kAt = "scenes/Game.json: /objects/0 \"Spawner\"/components/0 \"Mover\"/later/";

// The assets above played as a scene, with a quiet library.
class LazyTemplateInSceneTest : public testing::Test {
protected:
    // The types and files must be there before LoadSceneNow, which looks up "Mover" by its
    // registered name and reads the scene through the library.
    void SetUp() override {
        Testing::RegisterTestTypes();
        WriteAssets(assets);
        library = &runtime.SetService(std::make_unique<AssetLibrary>(assets.Root()));
        library->SetQuiet(true);
        UseAssetLibraryForScenes(runtime, *library);
        runtime.LoadSceneNow("Game");
    }

    // Declared before the runtime, so destroyed after it: the folder outlives the library that
    // reads from it.
    TempAssets assets;
    Runtime runtime;
    AssetLibrary* library = nullptr;  // owned by the runtime
};

TEST_F(LazyTemplateInSceneTest, ReadWhenAskedForWithTheErrorsOfItsFieldOnce) {
    EXPECT_EQ(Texts(*library),
              (std::vector<std::string>{kAt + "3: asset 'templates/none.json' does not exist"}))
        << "only the missing file is told with the scene";

    // Loading the scene checked that each file exists but read none: the missing entry is already
    // unset, while the truncated one still has its name.
    const Mover* spawner = runtime.GetActiveScene().FindByPath("Spawner")->GetComponent<Mover>();
    ASSERT_EQ(spawner->later.size(), 4u);
    EXPECT_FALSE(spawner->later[3].IsNamed());
    EXPECT_EQ(Snapshot::Take(runtime)["objects"][0]["components"][0]["fields"]["later"][1],
              "templates/cut.json")
        << "a file not read yet is written as named";

    const TemplateRef<Mover> good = spawner->later[0].Load();
    ASSERT_TRUE(good);
    EXPECT_NE(Instantiate(good, nullptr), nullptr);
    // Round one adds three errors to the one told with the scene: two for cut.json, its parse
    // error and the field's, and one for plain.json. Round two must add none, which leaves 4.
    for (int round = 0; round < 2; ++round) {
        // The scene built again reads its field again: what was told is not told twice.
        for (std::size_t i = 1; i < 4; ++i) {
            const TemplateRef<Mover> bad = spawner->later[i].Load();
            EXPECT_FALSE(bad) << i;
            EXPECT_EQ(bad.path, spawner->later[i].path);
        }
        runtime.LoadSceneNow("Game");
        // The scene was built anew, so the Mover has to be looked up again before its entries are
        // used.
        spawner = runtime.GetActiveScene().FindByPath("Spawner")->GetComponent<Mover>();
    }
    const std::vector<std::string> texts = Texts(*library);
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    EXPECT_TRUE(texts[1].starts_with("templates/cut.json: /: not valid JSON")) << texts[1];
    EXPECT_EQ(texts[2], kAt + "1: cannot load template 'templates/cut.json'");
    EXPECT_EQ(texts[3], kAt +
                            "2: the root of template 'templates/plain.json' lacks the "
                            "component this field needs");
    // Load was not called on this newest Mover, so the null shows that a refusal outlives the
    // component that met it.
    EXPECT_TRUE(
        Snapshot::Take(runtime)["objects"][0]["components"][0]["fields"]["later"][1].is_null())
        << "a refused file is written as unset";
}

TEST_F(LazyTemplateInSceneTest, ReleasedItIsReadAgainWhenNextAskedForAndRefusedOnesStayTold) {
    const Mover* spawner = runtime.GetActiveScene().FindByPath("Spawner")->GetComponent<Mover>();
    ASSERT_EQ(spawner->later.size(), 4u);

    // A weak pointer watches the template without keeping it. The reference Load returned is gone
    // after this statement, so what is still alive is not held by the test.
    std::weak_ptr<const ObjectTemplate> first = spawner->later[0].Load().asset;
    ASSERT_FALSE(first.expired());
    // Asked before the errors are counted, so that whatever cut.json adds is already in told and
    // the last check sees only what came after Release.
    EXPECT_FALSE(spawner->later[1].CanLoad());
    const std::size_t told = library->GetErrors().size();
    for (const LazyTemplateRef<Mover>& entry : spawner->later)
        entry.Release();
    EXPECT_TRUE(first.expired()) << "nothing keeps a released template";
    EXPECT_TRUE(spawner->later[0].CanLoad()) << "known good without reading it again";

    // The file changed meanwhile: the next Load reads what is there now.
    assets.Write("templates/good.json", R"({"name": "Better", "components": [{"type": "Mover"}]})");
    const TemplateRef<Mover> again = spawner->later[0].Load();
    ASSERT_TRUE(again);
    Mover* made = Instantiate(again, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().GetName(), "Better");
    EXPECT_FALSE(spawner->later[1].Load()) << "a refused file stays refused";
    EXPECT_EQ(library->GetErrors().size(), told) << "and is not told again";
}

// No runtime and no Load call: ValidateAssets alone has to read the named file and report that its
// root does not fit the field.
TEST(LazyTemplateTest, ValidationReadsItWithItsField) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    WriteAssets(assets);
    AssetLibrary library(assets.Root());
    library.SetQuiet(true);
    bool told = false;
    for (const LoadError& e : ValidateAssets(library)) {
        told = told || e.ToString() == kAt +
                                           "2: the root of template 'templates/plain.json' "
                                           "lacks the component this field needs";
    }
    EXPECT_TRUE(told) << testing::PrintToString(Texts(library));
}

}  // namespace
}  // namespace Platform
