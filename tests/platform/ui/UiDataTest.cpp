// A UI written as scene data: it loads, lays out, draws named enumerations,
// shows its screen rects in snapshots, and a replayed tap on its button fires
// the button's scene event.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/GraphicsWorld.h"

namespace Platform {
namespace {

// The receiver of the button's onClick. The scene reaches it as "ClickCounter.Add", which joins
// the name given to Register with the operation name given in Reflect, so both strings must match
// the scene text.
class ClickCounter : public Component {
public:
    int total = 0;
    void Add(int n) { total += n; }
    static void Reflect(TypeBuilder<ClickCounter>& t) {
        t.Field("total", &ClickCounter::total).Operation("Add", &ClickCounter::Add);
    }
};

// Menu's anchors span its parent and its sizeDelta is zero, so it fills the canvas. Play hangs
// from the bottom centre: anchor y 1 is the bottom edge, and a negative anchoredPosition y moves
// it up. The Listener sits outside the canvas, so the click has to find its target by name across
// the scene.
constexpr const char* kScene = R"({"objects": [
  {"name": "Listener", "components": [{"type": "ClickCounter"}]},
  {"name": "Canvas", "components": [
    {"type": "Canvas", "sortingOrder": 1},
    {"type": "CanvasScaler", "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5}],
   "children": [
    {"name": "Menu", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup", "alpha": 1, "interactable": true, "blocksRaycasts": true}],
     "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "sizeDelta": [200, 80], "anchoredPosition": [0, -100]},
        {"type": "Image", "color": "#ff0000", "sprite": "ui/button.png", "fillMethod": "Radial360", "fillAmount": 0.5},
        {"type": "Button", "onClick": [{"target": "Listener", "method": "ClickCounter.Add", "args": [2]}]}],
       "children": [
        {"name": "Label", "components": [
          {"type": "Text", "text": "PLAY", "fontSize": 32, "alignment": "MiddleCenter"}]}]}]}]}
]})";

// Gives a test a runtime whose scenes come from a temporary directory. A test first calls
// WriteScene, then loads "Game", then reads the problems from library_->GetErrors().
class UiDataTest : public ::testing::Test {
protected:
    // The types are registered here because the loader resolves the "type" strings of a scene by
    // name, so this must come before any load. The screen is twice the scene's 540x960 reference
    // in both directions, which makes the canvas scale 2 whatever the width or height match is.
    void SetUp() override {
        RegisterUiTypes();
        TypeRegistry::Instance().Register<ClickCounter>("ClickCounter");
        Screen::SetSize(1080, 1920);
        InstallUi(runtime_);
        library_ = &runtime_.SetService(std::make_unique<AssetLibrary>(dir_.Path()));
        UseAssetLibraryForScenes(runtime_, *library_);
        std::filesystem::create_directories(dir_.Path() / "scenes");
        std::filesystem::create_directories(dir_.Path() / "ui");
        // The sprite only has to exist: a path with no file is a load error, as the test of bad
        // values shows, while the content is never decoded here.
        std::ofstream(dir_.Path() / "ui" / "button.png") << "not read headless";
    }
    // The screen size is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { Screen::SetSize(540, 960); }

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a load opens it. A second call replaces the first scene.
    void WriteScene(const std::string& text) const {
        std::ofstream(dir_.Path() / "scenes" / "Game.json") << text;
    }

    // Declared before runtime_ and so destroyed after it, which keeps the directory object alive
    // as long as the library that reads from it.
    RoadguardTest::TempDir dir_;
    Runtime runtime_;
    // Borrowed: the runtime owns the library once SetService has taken it.
    AssetLibrary* library_ = nullptr;
};

TEST_F(UiDataTest, ReplayedTapOnAButtonFiresItsSceneEvent) {
    WriteScene(kScene);
    runtime_.LoadSceneNow("Game");
    ASSERT_TRUE(library_->GetErrors().empty()) << library_->GetErrors().front().ToString();
    const Scene& scene = runtime_.GetActiveScene();
    const ClickCounter* counter = scene.FindByPath("/Listener")->GetComponent<ClickCounter>();

    // Scale 2: the button's bottom edge sits 100 reference pixels above the screen's bottom.
    const std::filesystem::path taps = dir_.Path() / "taps.jsonl";
    // The first tap lands on the button's centre, and its release one pixel away must still count
    // as a click. The second is over Menu alone, far above the button.
    std::ofstream(taps) << R"({"t": 0.05, "type": "down", "x": 540, "y": 1640})"
                           "\n"
                        << R"({"t": 0.1, "type": "up", "x": 541, "y": 1641})"
                           "\n"
                        << R"({"t": 0.2, "type": "down", "x": 540, "y": 100})"
                           "\n"
                        << R"({"t": 0.25, "type": "up", "x": 540, "y": 100})"
                           "\n";
    ASSERT_TRUE(runtime_.GetService<PointerInput>()->LoadReplay(taps.string()));
    // Twenty frames cover about 0.33 seconds, which is past the last replayed event at 0.25.
    for (int i = 0; i < 20; ++i)
        runtime_.Frame(1.0f / 60.0f);
    // The scene passes 2 as the argument, so one click gives 2 and a second would give 4.
    EXPECT_EQ(counter->total, 2)
        << "one click on the button; the tap on the empty panel area is no click";

    const Json snapshot = Snapshot::Take(runtime_);
    // These point into snapshot, which must stay alive and unchanged while they are used.
    const Json* play = nullptr;
    const Json* listener = nullptr;
    for (const Json& o : snapshot["objects"]) {
        if (o["path"] == "/Canvas/Menu/Play")
            play = &o;
        if (o["path"] == "/Listener")
            listener = &o;
    }
    ASSERT_TRUE(play && listener);
    // The pivot is at y = 1920 - 100 * 2 = 1720 and x = 540. The size is 200x80 times 2, or
    // 400x160, so the left edge is 540 - 200 = 340 and the top is 1720 - 160 = 1560.
    EXPECT_EQ((*play)["screenRect"], Json::parse("[340.0, 1560.0, 400.0, 160.0]"));
    EXPECT_FALSE(listener->contains("screenRect")) << "only UI elements have a screen rect";
    EXPECT_EQ((*play)["position"], Json::parse("[540.0, 1720.0, 0.0]"))
        << "a UI object's position is its pivot in pixels";
    // Guards the loop below, whose checks would pass unnoticed if Play had no Image.
    bool sawImage = false;
    for (const Json& c : (*play)["components"]) {
        if (c["type"] != "Image")
            continue;
        sawImage = true;
        // The enumeration is written by its name, as in the scene file, not as a number.
        EXPECT_EQ(c["fields"]["fillMethod"], "Radial360");
        EXPECT_EQ(c["fields"]["sprite"], "ui/button.png");
    }
    EXPECT_TRUE(sawImage);

    std::vector<UiDrawItem> items;
    runtime_.GetService<UIEventSystem>()->BuildDrawList(items);
    // Only the Image on Play and the Text on Label draw; Canvas and Menu add no items. The parent
    // comes before its child, so the label is painted over the button.
    ASSERT_EQ(items.size(), 2u);
    // Half of a full 360 degree turn.
    EXPECT_FLOAT_EQ(items[0].fill.sweepDegrees, 180);
    EXPECT_EQ(items[1].text->GetAlignment(), TextAnchor::MiddleCenter);
    // Font size 32 in reference pixels, times the canvas scale of 2.
    EXPECT_FLOAT_EQ(items[1].fontSize, 64);
}

// Three bad values of different kinds, an unknown name, a missing file and a number out of range,
// must each give one error without stopping the load.
TEST_F(UiDataTest, BadUiValuesAreLoadErrorsWithTheirPath) {
    WriteScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "Image", "fillMethod": "Diagonal", "sprite": "ui/missing.png"}]},
      {"name": "Label", "components": [{"type": "Text", "alignment": 12}]}]}]})");
    runtime_.LoadSceneNow("Game");
    std::vector<std::string> errors;
    for (const LoadError& e : library_->GetErrors())
        errors.push_back(e.ToString());
    ASSERT_EQ(errors.size(), 3u);
    // Both fragments must occur in the same message, so a field name from one error can't pair
    // with the reason from another. The order of the errors doesn't matter.
    auto has = [&errors](const std::string& a, const std::string& b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has(
        "fillMethod",
        "expected one of \"None\", \"Horizontal\", \"Radial360\", found the text \"Diagonal\""));
    EXPECT_TRUE(has("sprite", "ui/missing.png"));
    EXPECT_TRUE(has("alignment", "out of range 0..8"));
    // The rest still loads.
    EXPECT_NE(runtime_.GetActiveScene().FindByPath("/Canvas/Label")->GetComponent<Text>(), nullptr);
}

TEST_F(UiDataTest, ALabelInTheSceneLoadsShowsInSnapshotsAndIsListedWhileLive) {
    WriteScene(R"({"objects": [
      {"name": "Wall", "position": [0, 1, 40], "children": [
        {"name": "Multiplier", "position": [0, 0, -0.26], "components": [
          {"type": "WorldText", "text": "x8", "size": 1.5, "color": "#ffcc00",
           "alignment": "LowerRight"}]}]},
      {"name": "Broken", "components": [
          {"type": "WorldText", "alignment": "Sideways", "size": "big"}]}]})");
    library_->SetQuiet(true);
    runtime_.LoadSceneNow("Game");
    std::vector<std::string> errors;
    for (const LoadError& e : library_->GetErrors())
        errors.push_back(e.jsonPath + ": " + e.message);
    // Compares the whole list, so an extra error, for instance from the valid Multiplier label,
    // would fail too. The index 1 in the paths is Broken, the second root object.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "/objects/1/components/0/alignment: expected one of \"UpperLeft\", "
                          "\"UpperCenter\", \"UpperRight\", \"MiddleLeft\", \"MiddleCenter\", "
                          "\"MiddleRight\", \"LowerLeft\", \"LowerCenter\", \"LowerRight\", "
                          "found the text \"Sideways\"",
                          "/objects/1/components/0/size: expected a number, found the text "
                          "\"big\""}));
    GameObject* wall = runtime_.GetActiveScene().FindByPath("/Wall");
    const WorldText* text =
        runtime_.GetActiveScene().FindByPath("/Wall/Multiplier")->GetComponent<WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "x8");
    EXPECT_FLOAT_EQ(text->GetSize(), 1.5f);
    // Right and bottom are both 1 on their axes, so LowerRight reads back as 1 and 1.
    EXPECT_FLOAT_EQ(text->GetHorizontalAlignment(), 1.0f);
    EXPECT_FLOAT_EQ(text->GetVerticalAlignment(), 1.0f);

    // Counts matches so that the checks in the loop can't be skipped silently, and so that a
    // duplicate entry fails.
    int seen = 0;
    const Json snapshot = Snapshot::Take(runtime_);
    for (const Json& o : snapshot["objects"]) {
        if (o["path"] != "/Wall/Multiplier")
            continue;
        ++seen;
        EXPECT_FALSE(o.contains("screenRect")) << "in the scene, not on the canvas";
        EXPECT_EQ(o["components"][0]["fields"]["alignment"], "LowerRight");
        EXPECT_EQ(o["components"][0]["fields"]["text"], "x8");
    }
    EXPECT_EQ(seen, 1);
    // Drawn while live: a broken wall hides its label.
    const auto& live = GraphicsWorld::Of(runtime_).texts.Items();
    EXPECT_EQ(std::count(live.begin(), live.end(), text), 1);
    // The parent is deactivated, not the label itself, so the label must leave the list through
    // its inherited state.
    wall->SetActive(false);
    EXPECT_EQ(std::count(live.begin(), live.end(), text), 0);
}

}  // namespace
}  // namespace Platform
