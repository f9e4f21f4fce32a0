// Draws small known scenes through the real window and renderer (SDL's offscreen
// driver with Mesa's software rasteriser when there is no display) and checks
// the colours of the written PNG at chosen places.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AddUiAt.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/ProjectSettings.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/VisualTypes.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/WorldText.h"

// Mesa's software rasteriser keeps a few allocations past its unload, where the
// leak checker can no longer name them; leaks of our own drawing code show in
// the headless graphics tests, which keep leak checking on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace Platform {
namespace {

struct Rgb {
    int r, g, b;
};

class Png {
public:
    explicit Png(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (s) {
            surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Png() {
        if (surface_)
            SDL_FreeSurface(surface_);
    }
    [[nodiscard]] bool Ok() const { return surface_ != nullptr; }
    [[nodiscard]] int Width() const { return surface_->w; }
    [[nodiscard]] int Height() const { return surface_->h; }
    [[nodiscard]] Rgb At(int x, int y) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

class ScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
    }

    void SetUp() override {
        window = Window::Open(
            {.title = "test", .width = 540, .height = 960, .hidden = true, .vsync = false});
        ASSERT_NE(window, nullptr);
        runtime = std::make_unique<Runtime>();
        runtime->SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
        service = InstallRenderer(*runtime, *window,
                                  {.assetsRoot = ROADGUARD_ASSETS_DIR, .fontPath = {}});
        ASSERT_NE(service, nullptr);
        shot = (std::filesystem::temp_directory_path() /
                ("roadguard-shot-" + std::to_string(::getpid()) + ".png"))
                   .string();
    }
    void TearDown() override {
        runtime.reset();  // GL objects go before the window's context
        window.reset();
        if (!std::getenv("ROADGUARD_KEEP_SHOTS"))
            std::filesystem::remove(shot);
    }

    MeshRenderer& AddMesh(const char* name, PrimitiveType type, Vector3 pos, Vector3 scale,
                          Color c) {
        GameObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(pos);
        o.GetTransform().SetLocalScale(scale);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetPrimitive(type);
        r.SetColor(c);
        return r;
    }

    void AddCameraAndLight() {
        GameObject& cam = runtime->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 6, -8});
        cam.GetTransform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>().SetBackgroundColor({0.2f, 0.4f, 0.9f});
        GameObject& sun = runtime->CreateObject("Sun");
        // Shining towards the camera, so shadows fall in front of their casters.
        sun.GetTransform().SetEulerAngles({60, 180, 0});
        sun.AddComponent<Light>();
    }

    // A UI object at a pixel rectangle of the screen (the canvas covers it at scale 1).
    template <class T>
    T& AddUi(GameObject& parent, const char* name, float x, float y, float w, float h) {
        return Testing::AddUiAt<T>(*runtime, parent, name, x, y, w, h);
    }

    Png RenderShot() {
        bool ok = false;
        service->RequestScreenshot(shot, [&ok](bool r) { ok = r; });
        runtime->Frame(1.0f / 60);
        EXPECT_TRUE(ok);
        return Png(shot);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    RenderService* service = nullptr;
    std::string shot;
};

TEST_F(ScreenshotTest, RedBoxOnGreyPlane) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    AddMesh("Box", PrimitiveType::Box, {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.Width(), 540);
    ASSERT_EQ(png.Height(), 960);

    // The camera looks at the box's foot: the box covers the middle of the screen.
    const Vector3 boxTop = Camera::Main()->WorldToScreenPoint({0, 0.9f, 0});
    const Rgb box = png.At(static_cast<int>(boxTop.x), static_cast<int>(boxTop.y));
    EXPECT_GT(box.r, 120);
    EXPECT_LT(box.g, 40);
    EXPECT_LT(box.b, 40);

    // Grey plane beside the box: all three channels alike.
    const Vector3 side = Camera::Main()->WorldToScreenPoint({3.5f, 0, -1});
    const Rgb ground = png.At(static_cast<int>(side.x), static_cast<int>(side.y));
    EXPECT_GT(ground.r, 60);
    EXPECT_NEAR(ground.r, ground.g, 6);
    EXPECT_NEAR(ground.g, ground.b, 10);

    // In front of the box, towards the light's fall, the blob shadow darkens the plane.
    const Vector3 under = Camera::Main()->WorldToScreenPoint({0, 0, -0.75f});
    const Rgb shadow = png.At(static_cast<int>(under.x), static_cast<int>(under.y));
    EXPECT_LT(shadow.r, ground.r - 10);

    // The top of the screen is sky: the camera's background colour.
    const Rgb sky = png.At(270, 5);
    EXPECT_NEAR(sky.r, 51, 3);
    EXPECT_NEAR(sky.g, 102, 3);
    EXPECT_NEAR(sky.b, 230, 3);
}

// Far shapes are drawn by casting rays from a rectangle each: the pixels must
// show the shape's own outline, hide what is behind it and be lit from the light.
TEST_F(ScreenshotTest, SmallShapesShowTheirOwnOutlinesInDepthOrder) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 15}, {2, 1, 3}, {0.5f, 0.5f, 0.5f});
    AddMesh("Ball", PrimitiveType::Sphere, {-3, 1, 20}, {2, 2, 2}, {1, 0, 0});
    AddMesh("Pill", PrimitiveType::Capsule, {3, 1, 20}, {1, 1, 1}, {0, 0, 1});
    AddMesh("Block", PrimitiveType::Box, {0, 0.5f, 18}, {1, 1, 1}, {0, 1, 0});
    AddMesh("Behind", PrimitiveType::Sphere, {0, 1, 21}, {2, 2, 2}, {1, 1, 0});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Camera& cam = *Camera::Main();
    auto at = [&](Vector3 world) {
        const Vector3 p = cam.WorldToScreenPoint(world);
        return png.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto isRed = [](Rgb c) { return c.r > 80 && c.g < 30 && c.b < 30; };
    auto isBlue = [](Rgb c) { return c.b > 80 && c.r < 30 && c.g < 30; };  // not the sky
    const Vector3 right = cam.GetTransform().GetRight(), up = cam.GetTransform().GetUp();

    // Round: red well inside the ball's outline, not at the corner of its square.
    const Vector3 ball{-3, 1, 20};
    EXPECT_TRUE(isRed(at(ball)));
    EXPECT_TRUE(isRed(at(ball + right * 0.8f)));
    EXPECT_FALSE(isRed(at(ball + (right + up) * 0.85f)));
    // Lit from above, as meshes are: its top brighter than its bottom.
    EXPECT_GT(at(ball + up * 0.7f).r, at(ball - up * 0.7f).r + 30);
    // The capsule: blue down its middle and into its round top, not at the top's corner.
    EXPECT_TRUE(isBlue(at({3, 1, 20})));
    EXPECT_TRUE(isBlue(at({3, 1.8f, 20})));
    const Vector3 top = cam.WorldToScreenPoint({3, 2, 20});
    const Vector3 side = cam.WorldToScreenPoint(Vector3{3, 1.5f, 20} + right * 0.5f);
    EXPECT_FALSE(isBlue(png.At(static_cast<int>(side.x) - 2, static_cast<int>(top.y) + 2)));
    // The box stands in front of the yellow ball: green where it covers it, yellow above.
    const Rgb block = at({0, 0.5f, 18});
    EXPECT_GT(block.g, 80);
    EXPECT_LT(block.r, 40);
    const Rgb behind = at({0, 1.8f, 21});
    EXPECT_GT(behind.r, 80);
    EXPECT_GT(behind.g, 80);
    EXPECT_LT(behind.b, 40);
}

// A thin shape far away is a hard case for casting rays in its own space, where
// the eye is as far off as the shape is thin: it must still come out whole.
TEST_F(ScreenshotTest, ThinShapesFarAwayComeOutWhole) {
    AddCameraAndLight();
    const Vector3 sheet{-1.5f, 0.5f, 25}, disc{1.5f, 0.5f, 25};
    AddMesh("Sheet", PrimitiveType::Capsule, sheet, {2, 0.5f, 0.02f}, {1, 0, 0});
    AddMesh("Disc", PrimitiveType::Sphere, disc, {1.5f, 1.5f, 0.02f}, {0, 1, 0});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Camera& cam = *Camera::Main();
    const Vector3 right = cam.GetTransform().GetRight(), up = cam.GetTransform().GetUp();
    auto at = [&](Vector3 world) {
        const Vector3 p = cam.WorldToScreenPoint(world);
        return png.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    int holes = 0;
    for (int i = -4; i <= 4; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const Rgb a = at(sheet + right * (0.2f * i) + up * (0.15f * j));
            holes += a.r > 60 && a.g < 30 && a.b < 30 ? 0 : 1;
            const Rgb b = at(disc + right * (0.12f * i) + up * (0.15f * j));
            holes += b.g > 60 && b.r < 30 && b.b < 30 ? 0 : 1;
        }
    }
    EXPECT_EQ(holes, 0);
}

// Labels in the scene: on a wall, read the right way round, turned with their object, and
// hidden by what stands in front of them.
TEST_F(ScreenshotTest, LabelsInTheSceneReadAlongTheirObjectAndHideBehindWalls) {
    AddCameraAndLight();
    // A dark wall across the view; its front face at z = 1.9.
    AddMesh("Wall", PrimitiveType::Box, {0, 1.5f, 2}, {8, 3, 0.2f}, {0.15f, 0.15f, 0.2f});
    auto label = [&](const char* name, Vector3 at, Vector3 euler, const char* text, Color c,
                     TextAnchor alignment) -> WorldText& {
        GameObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetEulerAngles(euler);
        WorldText& t = o.AddComponent<WorldText>();
        t.SetText(text);
        t.SetSize(0.8f);
        t.SetColor(c);
        t.SetAlignment(alignment);
        return t;
    };
    const Vector3 along{-3, 2, 1.89f}, up{2, 1, 1.89f}, behind{0, 1.5f, 2.3f};
    label("Along", along, {0, 0, 0}, "x32", Color::White(), TextAnchor::MiddleLeft);
    label("Up", up, {0, 0, 90}, "x8", {0, 1, 0}, TextAnchor::MiddleLeft);
    label("Behind", behind, {0, 0, 0}, "x16", Color::White(), TextAnchor::MiddleCenter);
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Camera& cam = *Camera::Main();
    // Pixels of a colour in a rectangle of the screen, offset from a world point's place.
    auto count = [&](Vector3 world, int x0, int y0, int x1, int y1, auto isColour) {
        const Vector3 p = cam.WorldToScreenPoint(world);
        int n = 0;
        for (int y = static_cast<int>(p.y) + y0; y < static_cast<int>(p.y) + y1; ++y) {
            for (int x = static_cast<int>(p.x) + x0; x < static_cast<int>(p.x) + x1; ++x) {
                if (x >= 0 && y >= 0 && x < png.Width() && y < png.Height())
                    n += isColour(png.At(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto green = [](Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    // Left-aligned on its origin, reading to the right: all of it right of the origin.
    EXPECT_GT(count(along, 4, -40, 160, 40, white), 300);
    EXPECT_EQ(count(along, -120, -40, -4, 40, white), 0);
    // Turned a quarter about its forward axis, it reads upwards.
    EXPECT_GT(count(up, -40, -140, 40, -4, green), 200);
    EXPECT_EQ(count(up, -40, 4, 40, 120, green), 0);
    // Behind the wall: nothing shows.
    EXPECT_EQ(count(behind, -80, -40, 80, 40, white), 0);
    // Unlit in its own colour, the glyphs' insides are as white as the colour says.
    int brightest = 0;
    count(along, 4, -40, 160, 40, [&](Rgb c) {
        brightest = std::max(brightest, c.g);
        return false;
    });
    EXPECT_GT(brightest, 245);
}

// The sample scene of tests/platform/render/samples/scene-pieces: a ragdoll (a rig left to
// physics, its parts held by joints) thrown at a wall with a label on it.
TEST_F(ScreenshotTest, TheSampleRagdollTumblesAgainstALabelledWall) {
    const std::filesystem::path sample = std::filesystem::path(ROADGUARD_ASSETS_DIR) / ".." /
                                         "tests" / "platform" / "render" / "samples" /
                                         "scene-pieces";
    RegisterPhysicsTypes();
    RegisterVisualTypes();
    RegisterUiTypes();
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    AssetLibrary& assets = runtime->SetService(std::make_unique<AssetLibrary>(sample));
    assets.LoadProjectSettings();
    InstallPhysics(*runtime);
    service = InstallRenderer(*runtime, *window, {.assetsRoot = sample, .fontPath = {}});
    ASSERT_NE(service, nullptr);
    UseAssetLibraryForScenes(*runtime, assets);
    runtime->LoadSceneNow("Game");
    ASSERT_TRUE(assets.GetErrors().empty()) << assets.GetErrors().front().ToString();

    GameObject* ragdoll = runtime->GetActiveScene().FindByPath("/Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    std::vector<Joint*> joints;
    ragdoll->GetComponentsInChildren(joints);
    ASSERT_EQ(joints.size(), 6u);
    for (int i = 0; i < 90; ++i)
        runtime->Frame(1.0f / 60);
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());

    // It flew to the wall and lies there in one piece.
    const CharacterRig& rig = *ragdoll->GetComponent<CharacterRig>();
    const Vector3 body = rig.GetPartTransform(RigPartId::Body)->GetPosition();
    EXPECT_GT(body.z, 3.0f);
    EXPECT_LT(body.z, 4.9f) << "stopped by the wall";
    EXPECT_LT(body.y, 0.6f) << "fallen";
    for (const Joint* j : joints) {
        EXPECT_TRUE(j->IsLinked()) << j->GetTransform().GetPath();
        EXPECT_LT((j->GetWorldAnchor() - j->GetConnectedWorldAnchor()).Magnitude(), 0.05f)
            << j->GetTransform().GetPath();
    }
    const Camera& cam = *Camera::Main();
    // Its head shows where its object is (skin colour, lit).
    const Vector3 head = cam.WorldToScreenPoint(
        rig.GetPartTransform(RigPartId::Head)->TransformPoint({0, 0.19f, 0}));
    const Rgb skin = png.At(static_cast<int>(head.x), static_cast<int>(head.y));
    EXPECT_GT(skin.r, 150);
    EXPECT_GT(skin.r, skin.b + 40);
    // The wall's label reads over the wall.
    const Vector3 label = cam.WorldToScreenPoint({0, 1.45f, 4.84f});
    int white = 0;
    for (int x = static_cast<int>(label.x) - 60; x < static_cast<int>(label.x) + 60; ++x) {
        const Rgb c = png.At(x, static_cast<int>(label.y));
        white += c.r > 220 && c.g > 220 && c.b > 220 ? 1 : 0;
    }
    EXPECT_GT(white, 10);
}

TEST_F(ScreenshotTest, PanelWithALabelAndFilledImagesOverTheScene) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    AddMesh("Box", PrimitiveType::Box, {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0});
    InstallUi(*runtime);
    GameObject& canvas = runtime->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Image& panel = AddUi<Image>(canvas, "Panel", 70, 100, 400, 200);
    panel.SetColor({0.1f, 0.2f, 0.6f});
    Text& label = AddUi<Text>(panel.GetGameObject(), "Label", 0, 0, 400, 100);
    label.SetText("ROADGUARD");
    label.SetFontSize(48);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor(Color::White());
    Image& bar = AddUi<Image>(canvas, "Bar", 70, 700, 400, 40);
    bar.SetColor({0, 1, 0});
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.5f);
    Image& pie = AddUi<Image>(canvas, "Pie", 370, 800, 100, 100);
    pie.SetColor({1, 1, 0});
    pie.SetFillMethod(Image::FillMethod::Radial360);
    pie.SetFillOrigin(static_cast<int>(Image::Origin360::Top));
    pie.SetFillAmount(0.25f);  // the top-right quarter, clockwise from the top

    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    // The panel's colour where the label leaves it bare.
    const Rgb bare = png.At(80, 280);
    EXPECT_NEAR(bare.r, 25, 3);
    EXPECT_NEAR(bare.g, 51, 3);
    EXPECT_NEAR(bare.b, 153, 3);
    // The label: white glyphs somewhere along its middle line, none outside the panel.
    int brightest = 0;
    for (int x = 80; x < 460; ++x)
        brightest = std::max(brightest, png.At(x, 150).g);
    EXPECT_GT(brightest, 200);
    // The 3-D scene still shows around the UI.
    const Vector3 boxTop = Camera::Main()->WorldToScreenPoint({0, 0.9f, 0});
    EXPECT_GT(png.At(static_cast<int>(boxTop.x), static_cast<int>(boxTop.y)).r, 120);
    // Half a horizontal fill: green on the left, the scene on the right.
    EXPECT_GT(png.At(100, 720).g, 240);
    EXPECT_LT(png.At(100, 720).r, 20);
    EXPECT_LT(png.At(440, 720).g, 200);
    // A quarter radial fill from the top, clockwise: only the top-right quarter.
    EXPECT_GT(png.At(445, 825).r, 240);  // top right
    EXPECT_GT(png.At(445, 825).g, 240);
    const Rgb topLeft = png.At(395, 825), bottomRight = png.At(445, 875);
    EXPECT_FALSE(topLeft.r > 240 && topLeft.g > 240 && topLeft.b < 20);
    EXPECT_FALSE(bottomRight.r > 240 && bottomRight.g > 240 && bottomRight.b < 20);

    // The panel, its label and both fills, plain quads and a label's texture in turn, are
    // one draw call: without the canvas the frame has exactly one fewer.
    const int withUi = service->GetRenderer().GetStats().drawCalls;
    canvas.SetActive(false);
    runtime->Frame(1.0f / 60);
    EXPECT_EQ(service->GetRenderer().GetStats().drawCalls, withUi - 1);
}

// An outlined label: dark rims around its white glyphs on a grey panel; the same label
// without an outline has none, and a fading panel fades the rim with the glyphs.
TEST_F(ScreenshotTest, AnOutlinedLabelHasADarkRimAroundItsGlyphs) {
    InstallUi(*runtime);
    GameObject& canvas = runtime->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Image& panel = AddUi<Image>(canvas, "Panel", 0, 0, 540, 960);
    panel.SetColor({0.5f, 0.5f, 0.5f});
    auto label = [&](const char* name, float y, float outline) -> Text& {
        Text& t = AddUi<Text>(panel.GetGameObject(), name, 20, y, 500, 120);
        t.SetText("HOLD");
        t.SetFontSize(80);
        t.SetAlignment(TextAnchor::MiddleCenter);
        t.SetColor(Color::White());
        t.SetOutlineColor({0, 0, 0, 1});
        t.SetOutlineWidth(outline);
        return t;
    };
    label("Outlined", 100, 5);
    label("Plain", 400, 0);
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    auto darkest = [&png](int top) {
        int d = 255, brightest = 0;
        for (int y = top; y < top + 120; ++y) {
            for (int x = 20; x < 520; ++x) {
                d = std::min(d, static_cast<int>(png.At(x, y).g));
                brightest = std::max(brightest, static_cast<int>(png.At(x, y).g));
            }
        }
        EXPECT_GT(brightest, 240) << "white glyphs in the row at " << top;
        return d;
    };
    EXPECT_LT(darkest(100), 20) << "the outline";
    EXPECT_GT(darkest(400), 120) << "no outline: the grey panel and white glyphs only";
}

TEST_F(ScreenshotTest, TexturedPlaneScrollsByItsBaseMapOffset) {
    // A texture of our own, left half red and right half blue, in an assets folder of the test's.
    const std::filesystem::path root = std::filesystem::path(shot).replace_extension("");
    std::filesystem::create_directories(root / "textures");
    SDL_Surface* tex = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ABGR8888);
    const SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(tex, &left, SDL_MapRGBA(tex->format, 255, 0, 0, 255));
    SDL_FillRect(tex, &right, SDL_MapRGBA(tex->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(tex, (root / "textures" / "halves.png").string().c_str()), 0);
    SDL_FreeSurface(tex);
    runtime.reset();  // a renderer reading textures from the new folder
    runtime = std::make_unique<Runtime>();
    service = InstallRenderer(*runtime, *window, {.assetsRoot = root, .fontPath = {}});
    ASSERT_NE(service, nullptr);

    AddCameraAndLight();
    MeshRenderer& plane =
        AddMesh("Road", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, Color::White());
    auto material = std::make_shared<Material>();
    material->texture = AssetPath{"textures/halves.png"};
    material->unlit = true;
    plane.SetSharedMaterial(material);
    auto colourAt = [&](Png& png, Vector3 world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return png.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    {
        Png png = RenderShot();
        ASSERT_TRUE(png.Ok());
        // Texture u runs along +x: red on the left of the road, blue on the right.
        EXPECT_GT(colourAt(png, {-2.5f, 0, 1}).r, 200);
        EXPECT_LT(colourAt(png, {-2.5f, 0, 1}).b, 40);
        EXPECT_GT(colourAt(png, {2.5f, 0, 1}).b, 200);
    }
    // Half a turn of offset swaps the halves, as the road's scrolling does along v.
    material->SetTextureOffset("_BaseMap", {0.5f, 0});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    EXPECT_GT(colourAt(png, {-2.5f, 0, 1}).b, 200);
    EXPECT_GT(colourAt(png, {2.5f, 0, 1}).r, 200);
    std::filesystem::remove_all(root);
}

TEST_F(ScreenshotTest, ParticlesShowAsSquaresFacingTheCamera) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    GameObject& confetti = runtime->CreateObject("Confetti");
    confetti.GetTransform().SetPosition({0, 2, 0});
    ParticleSystem& ps = confetti.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;  // they stay where they are born
    ps.gravityModifier = 0;
    ps.startSize = 0.8f;
    ps.startColors = {Color{1, 1, 0}};
    ps.Emit(10);
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Vector3 at = Camera::Main()->WorldToScreenPoint({0, 2, 0});
    const Rgb c = png.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(c.r, 240);
    EXPECT_GT(c.g, 240);
    EXPECT_LT(c.b, 20);
    // Away from the emitter, the plane.
    const Vector3 off = Camera::Main()->WorldToScreenPoint({3, 0, 0});
    EXPECT_LT(png.At(static_cast<int>(off.x), static_cast<int>(off.y)).r, 200);
}

TEST_F(ScreenshotTest, FadedBoxShowsThePlaneThroughIt) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, {0, 0.8f, 0});
    AddMesh("Ghost", PrimitiveType::Box, {0, 0.5f, 0}, {3, 1, 3}, {1, 0, 0, 0.5f});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Vector3 p = Camera::Main()->WorldToScreenPoint({0, 1, 0});
    const Rgb c = png.At(static_cast<int>(p.x), static_cast<int>(p.y));
    // Half red over green.
    EXPECT_GT(c.r, 50);
    EXPECT_GT(c.g, 30);
    EXPECT_LT(c.b, 30);
}

// A box scaled by -1 across x, placed where a plain one's mirror image is, must
// look like that mirror image (the camera and light are symmetric about x = 0),
// not inside out: opaque through the CPU batch, faded through the instanced path.
TEST_F(ScreenshotTest, MirroredBoxesLookLikeMirrorImages) {
    AddCameraAndLight();
    AddMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    AddMesh("Plain", PrimitiveType::Box, {1.5f, 0.5f, 0}, {1, 1, 1}, {1, 0.5f, 0});
    AddMesh("Mirrored", PrimitiveType::Box, {-1.5f, 0.5f, 0}, {-1, 1, 1}, {1, 0.5f, 0});
    AddMesh("Faded", PrimitiveType::Box, {1.5f, 0.5f, 2.5f}, {1, 1, 1}, {0, 0.5f, 1, 0.6f});
    AddMesh("Faded mirror", PrimitiveType::Box, {-1.5f, 0.5f, 2.5f}, {-1, 1, 1},
            {0, 0.5f, 1, 0.6f});
    Png png = RenderShot();
    ASSERT_TRUE(png.Ok());
    const Camera& cam = *Camera::Main();
    for (const Vector3 box : {Vector3{1.5f, 0.5f, 0}, Vector3{1.5f, 0.5f, 2.5f}}) {
        // The top, the front and the side facing the middle of each box.
        for (const Vector3 face : {Vector3{0, 0.45f, 0}, Vector3{0, 0, -0.45f}, {-0.45f, 0, 0}}) {
            const Vector3 p = cam.WorldToScreenPoint(box + face);
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            const Rgb plain = png.At(x, y), mirrored = png.At(png.Width() - 1 - x, y);
            SCOPED_TRACE(testing::Message() << "box z " << box.z << " face " << face.x << ","
                                            << face.y << "," << face.z);
            EXPECT_NEAR(plain.r, mirrored.r, 4);
            EXPECT_NEAR(plain.g, mirrored.g, 4);
            EXPECT_NEAR(plain.b, mirrored.b, 4);
        }
    }
}

}  // namespace
}  // namespace Platform
