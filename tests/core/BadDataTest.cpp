// The corpus of broken data files under tests/data/bad: each one, put in place of
// (or merged into) a file of the shipped assets, gives --validate a clear error
// that names the file and the JSON path, and the game on those assets still
// starts and plays a level, logging no data error that validation did not print.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/GameSceneFixture.h"
#include "platform/data/Validate.h"
#include "platform/log/Log.h"

namespace GameTesting {
namespace {

using Platform::Json;

// Replace copies bytes without reading them, so the corpus file need not parse. Merge parses both
// files first, so it suits only a corpus file that is valid JSON and an asset that already exists.
enum class Place {
    Replace,  // the corpus file becomes the asset file
    Merge,    // the corpus file's keys are written over the shipped file's
};

struct BadFile {
    const char* file;  // under tests/data/bad; ".json" when it names no extension
    Place place;
    // Must stay relative: joining an absolute path to the folder of the copy would drop that
    // folder and write elsewhere.
    const char* asset;     // where it goes, relative to assets/
    // Compared with starts_with, so a row can stop early. The truncated files end at "not valid
    // JSON: " and leave the parser's own wording open.
    const char* expected;  // the start of one line --validate prints
};

// GoogleTest finds this by argument-dependent lookup and shows the file name for a failing
// parameter in place of the struct's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.file;
}

constexpr Place R = Place::Replace;
constexpr Place M = Place::Merge;
constexpr const char* kLevel = "levels/Level1.json";

const BadFile kCorpus[] = {
    // Not JSON, or not a level.
    {"level-truncated", R, kLevel, "levels/Level1.json: /: not valid JSON: "},
    {"level-empty", R, kLevel, "levels/Level1.json: /: not valid JSON: "},
    {"level-number-too-large-to-read", R, kLevel,
     "levels/Level1.json: /: not valid JSON: [json.exception.out_of_range.406] number overflow"},
    {"level-nested-too-deep", R, kLevel,
     "levels/Level1.json: /: arrays and objects nest deeper than 100 levels"},
    {"level-root-array", R, kLevel, "levels/Level1.json: /: expected an object, found an array"},
    {"level-root-not-a-level", R, kLevel,
     "levels/Level1.json: /: a level file's root needs a Level component"},
    {"level-without-girl", R, kLevel,
     "levels/Level1.json: /: a level needs the girl: an active object tagged \"Girl\""},
    {"level-girl-inactive", R, kLevel,
     "levels/Level1.json: /: a level needs the girl: an active object tagged \"Girl\""},
    {"level-without-boy", R, kLevel,
     "levels/Level1.json: /: a level needs the boy: an active object tagged \"Player\""},
    // Wrong kinds of values.
    {"level-position-not-a-vector", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/position: expected [x, y, z], found the text "
     "\"here\""},
    {"level-flag-not-a-bool", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/0 \"MeshRenderer\"/castShadows: "
     "expected true or false, found the text \"no\""},
    {"level-enabled-not-a-bool", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/1 \"BoxCollider\"/enabled: expected "
     "true or false, found the text \"yes\""},
    {"level-layer-not-a-name", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/layer: expected a layer name, found the number 5"},
    {"level-instance-with-children", R, kLevel,
     "levels/Level1.json: /children/4 \"Finish\"/template: a template instance takes no "
     "'children'"},
    // Unknown names, with the nearest known one.
    {"level-unknown-component", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/0 \"MeshRender\"/type: unknown "
     "component type 'MeshRender'; did you mean 'MeshRenderer'?"},
    {"level-unknown-field", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/1 \"BoxCollider\"/sise: unknown field "
     "'sise' of BoxCollider; did you mean 'size'?"},
    {"level-unknown-object-key", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/colour: unknown key 'colour'"},
    {"level-unknown-mesh", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/0 \"MeshRenderer\"/mesh: expected "
     "\"Box\", \"Cube\", \"Sphere\", \"Capsule\", \"Cylinder\" or \"Plane\", found \"Cub\"; did "
     "you mean 'Cube'?"},
    {"level-unknown-tag", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/tag: unknown tag 'Diamnd' (tags are listed in "
     "project.json); did you mean 'Diamond'?"},
    {"level-unknown-layer", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/layer: unknown layer 'Lava' (layers are listed in "
     "project.json)"},
    {"level-unknown-operation", R, kLevel,
     "levels/Level1.json: /children/2 \"Escort\"/overrides/Path/SplineFollower/onEndReached/0/"
     "method: unknown operation 'GirlBehaviour.OnFinsh'; did you mean 'GirlBehaviour.OnFinish'?"},
    // References and paths.
    {"level-unresolved-reference", R, kLevel,
     "levels/Level1.json: /children/1 \"Boy\"/overrides/Player/PlayerController/lastPoint: "
     "unresolved reference: no object at path 'Short/Last Pont' in this file; did you mean "
     "'Short/Last Point'?"},
    {"level-override-of-no-object", R, kLevel,
     "levels/Level1.json: /children/1 \"Boy\"/overrides/Plyer: the template has no object at "
     "'Plyer'"},
    {"level-path-leaves-assets", R, kLevel,
     "levels/Level1.json: /children/8 \"Diamonds\"/children/0 \"Diamond 0\"/template: asset path "
     "'../outside.json' leaves assets/"},
    {"level-absolute-path", R, kLevel,
     "levels/Level1.json: /children/8 \"Diamonds\"/children/0 \"Diamond 0\"/template: asset path "
     "'/etc/passwd' must be relative to assets/"},
    {"level-missing-template", R, kLevel,
     "levels/Level1.json: /children/8 \"Diamonds\"/children/0 \"Diamond 0\"/template: asset "
     "'templates/Dimond.json' does not exist"},
    {"template-includes-itself", R, "templates/Diamond.json",
     "templates/Diamond.json: /children/0/template: template 'templates/Diamond.json' includes "
     "itself: templates/Diamond.json -> templates/Diamond.json"},
    {"template-truncated", R, "templates/BadDiamond.json",
     "templates/BadDiamond.json: /: not valid JSON: "},
    // Numbers out of their range.
    {"level-collider-negative-size", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/1 \"BoxCollider\"/size/1: expected a "
     "number of at least 0, found the number -1"},
    {"level-collider-negative-radius", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/2 \"SphereCollider\"/radius: expected a "
     "number of at least 0, found the number -0.5"},
    {"level-negative-mass", R, kLevel,
     "levels/Level1.json: /children/0 \"Road\"/components/2 \"Rigidbody\"/mass: expected a number "
     "above 0, found the number -1"},
    {"level-number-too-large-for-a-float", R, kLevel,
     "levels/Level1.json: /children/8 \"Diamonds\"/children/0 \"Diamond 0\"/position/1: expected "
     "a finite number, found the number 1e+39"},
    {"level-integer-too-large", R, kLevel,
     "levels/Level1.json: /children/10 \"Sparks\"/components/0 \"ParticleSystem\"/maxParticles: "
     "expected an integer from -2147483648 to 2147483647, found the number 3000000000"},
    {"level-particles-out-of-range", R, kLevel,
     "levels/Level1.json: /children/10 \"Sparks\"/components/0 \"ParticleSystem\"/maxParticles: "
     "expected an integer from 0 to 100000, found the number 5000000"},
    {"template-pool-too-large", R, "templates/Pools.json",
     "templates/Pools.json: /components/0 \"PoolManager\"/pools/0/poolSize: poolSize must be "
     "from 1 to 1000, found 2147483647"},
    {"prize-requirements-out-of-range", R, "ui/PrizeRules.json",
     "ui/PrizeRules.json: /components/0 \"PrizeRule\"/rules/2/requiredPassCount: expected an "
     "integer from 1 to 100000, found the number 2147483647"},
    {"project-step-zero", M, "project.json",
     "project.json: /fixedStep: expected a number from 0.001 to 0.1, found the number 0"},
    {"rig-negative-length", M, "rigs/mob.json",
     "rigs/mob.json: /legLength: expected a number of at least 0, found the number -0.7"},
    {"mesh-index-outside", R, "meshes/Bad.json",
     "meshes/Bad.json: /: index 3 is outside the 3 positions"},
    // The other kinds of data files.
    {"project-unknown-field", M, "project.json",
     "project.json: /fixedstep: unknown field 'fixedstep' of ProjectSettings; did you mean "
     "'fixedStep'?"},
    {"controller-without-states", M, "animation/Mob.json",
     "animation/Mob.json: /states: expected at least one entry, found none"},
    {"controller-unknown-field", M, "animation/Mob.json",
     "animation/Mob.json: /trigers: unknown field 'trigers' of AnimatorController; did you mean "
     "'triggers'?"},
    {"material-scale-not-a-vector", M, "materials/road.json",
     "materials/road.json: /textureScale: expected [x, y], found the text \"big\""},
    {"scene-objects-not-a-list", R, "scenes/Broken.json",
     "scenes/Broken.json: /objects: expected an array of objects"},
    // What the parser would take without a word: the last of two keys, the text up to a NUL.
    {"level-duplicate-key", R, kLevel,
     "levels/Level1.json: /children/0/position: the key 'position' appears twice in one object"},
    {"level-nul-byte", R, kLevel,
     "levels/Level1.json: /children/0/name: a NUL byte at line 10, column 15: a data file is "
     "text"},
    // Every path below an object carries its name: a long one is refused, not copied over.
    {"level-name-too-long", R, kLevel,
     "levels/Level1.json: /children/0 \"Road Road Road Road Road Road Ro...\"/name: a name may "
     "be at most 256 bytes long, this one is 300"},
    // Pictures and fonts, decoded by validation as the drawing would decode them.
    {"picture-truncated.png", R, "ui/haptics.png",
     "ui/haptics.png: /: the picture cannot be decoded: "},
    {"picture-empty.png", R, "ui/prize_star.png",
     "ui/prize_star.png: /: the picture is empty, not a PNG picture"},
    {"picture-not-a-png.png", R, "ui/sunshine.png",
     "ui/sunshine.png: /: the picture is not a PNG picture"},
    {"font-truncated.ttf", R, "fonts/Broken.ttf",
     "fonts/Broken.ttf: /: the font cannot be read as a font: "},
};

std::string FileName(const BadFile& bad) {
    const std::string file = bad.file;
    return file.find('.') == std::string::npos ? file + ".json" : file;
}

class BadDataTest : public GameSceneFixture, public ::testing::WithParamInterface<BadFile> {
protected:
    // The capture goes in before the test body runs, so errors from validation, loading and play
    // alike end up in the same list.
    void SetUp() override {
        Platform::Log::SetCapture([this](Platform::Log::Level level, std::string_view line) {
            // The line arrives as a view, so a string is built from it to outlast the callback.
            // Levels other than Error are dropped.
            if (level == Platform::Log::Level::Error)
                logged_.emplace_back(line);
        });
    }
    void TearDown() override {
        // The callback holds this fixture's pointer, so it has to go before the fixture is
        // destroyed. Clearing it first also keeps whatever the base teardown logs out of the list.
        Platform::Log::SetCapture(nullptr);
        GameSceneFixture::TearDown();
    }

    // Puts the corpus file in its place in a copy of the assets.
    void PlaceBadFile(const BadFile& bad) {
        const fs::path from = fs::path(ROADGUARD_TEST_DATA_DIR) / "bad" / FileName(bad);
        const fs::path to = CopyAssets() / bad.asset;
        fs::create_directories(to.parent_path());
        if (bad.place == Place::Replace) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            return;
        }
        Json shipped = Json::parse(std::ifstream(to));
        shipped.merge_patch(Json::parse(std::ifstream(from)));
        std::ofstream(to, std::ios::trunc) << shipped.dump(2);
    }

    std::vector<std::string> logged_;
};

// Works through the same altered copy twice: first with a library of its own for validation, then
// with the game itself. The two results are compared one way: a logged error must have been
// printed, but validation may print more than the run logs.
TEST_P(BadDataTest, ValidationNamesItAndTheGameStillStarts) {
    const BadFile& bad = GetParam();
    PlaceBadFile(bad);

    App::RegisterAllTypes();
    // Holds finished strings, so it outlives the library in the block below. Repeated lines
    // collapse, which is fine because just membership is asked.
    std::set<std::string> printed;
    {
        Platform::AssetLibrary library(tempAssets_);
        library.SetQuiet(true);
        for (const Platform::LoadError& e : Platform::ValidateAssets(library))
            printed.insert(e.ToString());
    }
    // One matching line is enough, as a bad file may give rise to further errors. EXPECT lets the
    // test go on to the game even when the line is absent.
    EXPECT_TRUE(
        std::any_of(printed.begin(), printed.end(),
                    [&](const std::string& line) { return line.starts_with(bad.expected); }))
        << "expected a line starting\n  " << bad.expected << "\nin:\n"
        << testing::PrintToString(printed);

    // This row is meant to cause load errors, so the flag is set before Load.
    allowLoadErrors = true;
    Load();
    // A fatal failure inside Load returns from Load alone. This check ends the test too, before
    // StartLevel touches a game that did not load.
    ASSERT_FALSE(HasFatalFailure());
    StartLevel();
    // Gives errors that first turn up during play, not at load, time to reach the list before it
    // is checked.
    RunFor(3);
    EXPECT_TRUE(GameManager::IsRunning) << "the level plays";

    // What the run logs as a data error, validation printed. Besides those, the level list
    // says which levels it left out, and a reference that did not resolve (which validation
    // named) is told once more where the game first misses it.
    const bool unresolved = std::any_of(printed.begin(), printed.end(), [](const std::string& l) {
        // Ties the second exemption below to validation's own finding: if it named no unresolved
        // reference, a "missing from the scene" line counts as an unannounced error.
        return l.find("unresolved reference") != std::string::npos;
    });
    for (const std::string& line : logged_) {
        if (line.find("LevelHandler: allLevels/") != std::string::npos)
            continue;
        if (unresolved && line.ends_with(" is missing from the scene; calls to it are skipped"))
            continue;
        // The whole line has to match, so the run must word an error exactly as
        // LoadError::ToString does, path included.
        EXPECT_TRUE(printed.contains(line))
            << "the run logged, validation did not print:\n  " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadDataTest, ::testing::ValuesIn(kCorpus), [](const auto& param) {
    std::string name = param.param.file;
    std::replace(name.begin(), name.end(), '-', '_');
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

// Every file of the corpus is in the table above, so none lies there untested.
TEST(BadDataCorpusTest, EveryFileIsInTheTable) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ROADGUARD_TEST_DATA_DIR) / "bad"))
        files.insert(entry.path().filename().string());
    std::set<std::string> listed;
    for (const BadFile& bad : kCorpus)
        listed.insert(FileName(bad));
    EXPECT_EQ(files, listed);
}

}  // namespace
}  // namespace GameTesting
