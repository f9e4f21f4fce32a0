// The renderer after SDL's device reset, through the real window (SDL's offscreen
// driver with Mesa's software rasteriser when there is no display): every GL
// object made again, the same picture drawn; and the scene drawn at a share of
// the screen's resolution with the UI over it at full resolution.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AddUiAt.h"
#include "platform/data/AssetLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/VisualTypes.h"

namespace Platform {
namespace {

// A screenshot's pixels, RGBA rows top down.
struct Picture {
    // Both stay zero when no image could be loaded, which is how a failed read shows.
    int width = 0, height = 0;
    // Rows follow one another without padding, four bytes to a pixel.
    std::vector<std::uint8_t> rgba;

    // The coordinates must lie inside the picture; they are not checked. In a picture 360 wide,
    // pixel (2, 1) starts at byte (360 + 2) * 4 = 1448. The row is widened before the
    // multiplication so that the offset is computed in size_t.
    [[nodiscard]] const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

Picture ReadPng(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return p;
    // SDL names this format by its packed 32-bit value; on a little-endian machine the bytes lie
    // in memory as R, G, B, A, the order Picture promises. The conversion makes a new surface, so
    // the loaded one can be freed at once.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    p.width = s->w;
    p.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        // A surface's rows may be padded, so each starts at a multiple of the pitch while only
        // width * 4 bytes are copied.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return p;
}

class DeviceResetTest : public ::testing::Test {
protected:
    // Runs once before the first window opens, since SDL reads the driver choice when its video
    // starts. The final 0 leaves a driver already set in the environment alone.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    // Opens a hidden window, installs the renderer for it in a fresh runtime, and connects the two
    // so that a restored device leads to a rebuild. The scene is built last, once those services
    // are in place.
    void SetUp() override {
        window = Window::Open(
            {.title = "test", .width = 360, .height = 640, .hidden = true, .vsync = false});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->PumpEvents());
        runtime = std::make_unique<Runtime>();
        runtime->SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
        service = InstallRenderer(*runtime, *window,
                                  {.assetsRoot = ROADGUARD_ASSETS_DIR, .fontPath = {}});
        ASSERT_NE(service, nullptr);
        // As the window loop does.
        window->SetDeviceHandler([this](WindowDevice change) {
            // Every change is noted in order for the test to compare, but only Restored rebuilds;
            // on Lost there is nothing to rebuild with yet.
            changes.push_back(change);
            if (change == WindowDevice::Restored) {
                EXPECT_TRUE(service->Rebuild());
            }
        });
        // The process id keeps tests running in parallel from writing over each other's
        // screenshot.
        shot = (std::filesystem::temp_directory_path() /
                ("roadguard-reset-" + std::to_string(::getpid()) + ".png"))
                   .string();
        BuildScene();
    }
    void TearDown() override {
        // The runtime goes before the window because the renderer installed for it was given that
        // window to draw in.
        runtime.reset();
        window.reset();
        std::filesystem::remove(shot);
    }

    // A lit box on a textured plane, and a panel with a label and a sprite over it.
    void BuildScene() {
        GameObject& cam = runtime->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 6, -8});
        cam.GetTransform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>().SetBackgroundColor({0.2f, 0.4f, 0.9f});
        GameObject& sun = runtime->CreateObject("Sun");
        sun.GetTransform().SetEulerAngles({60, 180, 0});
        sun.AddComponent<Light>();
        // The box is one unit high, so at y 0.5 it stands exactly on the plane.
        for (auto [name, type, y, colour] :
             {std::tuple{"Ground", PrimitiveType::Plane, 0.0f, Color{0.5f, 0.5f, 0.5f}},
              std::tuple{"Box", PrimitiveType::Box, 0.5f, Color{1, 0, 0}}}) {
            GameObject& o = runtime->CreateObject(name);
            o.GetTransform().SetPosition({0, y, 0});
            MeshRenderer& r = o.AddComponent<MeshRenderer>();
            r.SetPrimitive(type);
            r.SetColor(colour);
        }
        InstallUi(*runtime);
        GameObject& canvas = runtime->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        Image& panel = AddUi<Image>(canvas, "Panel", 20, 20, 320, 120);
        panel.SetColor({0.1f, 0.2f, 0.6f});
        // A child of the panel with the panel's own size and no offset, so the centred text sits
        // in the panel's middle.
        Text& label = AddUi<Text>(panel.GetGameObject(), "Label", 0, 0, 320, 120);
        label.SetText("LEVEL 7");
        label.SetFontSize(48);
        label.SetAlignment(TextAnchor::MiddleCenter);
        label.SetColor(Color::White());
        Image& button = AddUi<Image>(canvas, "Button", 100, 540, 160, 60);
        button.SetSprite({"ui/button.png"});
    }

    template <class T>
    T& AddUi(GameObject& parent, const char* name, float x, float y, float w, float h) {
        return Testing::AddUiAt<T>(*runtime, parent, name, x, y, w, h);
    }

    // Draws one frame and returns it as read back from the file. The callback writes to a local
    // variable, so it has to run before this method returns, within the Frame call. A frame of
    // zero seconds lets no time pass between two pictures that are to be compared. Every call
    // reuses the same file, so the result is a copy in memory.
    Picture Draw() {
        bool ok = false;
        service->RequestScreenshot(shot, [&ok](bool r) { ok = r; });
        runtime->Frame(0);
        EXPECT_TRUE(ok);
        return ReadPng(shot);
    }

    // Declared before the runtime so that, even without TearDown, members are destroyed with the
    // window last.
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    // A plain pointer to what InstallRenderer returned; it is not freed here, and must not be used
    // once the runtime is reset.
    RenderService* service = nullptr;
    std::vector<WindowDevice> changes;
    std::string shot;
};

TEST_F(DeviceResetTest, AfterSdlsDeviceResetEveryObjectIsMadeAgainAndThePictureIsTheSame) {
    const Picture before = Draw();
    // An unreadable screenshot gives an empty picture, and two empty pictures would compare equal
    // below.
    ASSERT_GT(before.width, 0);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    // SDL copies the event into its queue, so the same variable can be pushed again later.
    SDL_PushEvent(&reset);
    ASSERT_TRUE(window->PumpEvents());
    // Both changes arrive within the one PumpEvents call, the loss before the return.
    EXPECT_EQ(changes, (std::vector{WindowDevice::Lost, WindowDevice::Restored}));
    EXPECT_FALSE(window->IsDeviceLost());
    EXPECT_EQ(service->GetRebuildCount(), 1);
    const Picture after = Draw();
    // Compared byte for byte, with no tolerance: the scene and the zero time step are the same, so
    // anything that was not made again would show.
    EXPECT_EQ(after.rgba, before.rgba) << "meshes, textures, the label and the atlas came back";
    // And again: nothing of the first renderer is left to go wrong.
    SDL_PushEvent(&reset);
    ASSERT_TRUE(window->PumpEvents());
    EXPECT_EQ(Draw().rgba, before.rgba);
}

TEST_F(DeviceResetTest, AScaledSceneIsStretchedOverTheViewportAndTheUiStaysAtFullResolution) {
    const Picture full = Draw();
    service->GetRenderer().SetSceneScale(0.5f);
    const Picture half = Draw();
    // Equal sizes come first, because the comparisons below use one picture's coordinates and
    // length to index both.
    ASSERT_EQ(half.width, full.width);
    ASSERT_EQ(half.height, full.height);
    // The UI: the same pixels, label and sprite, at full resolution.
    const int sx = full.width / 360, sy = full.height / 640;
    // The layout is 360 by 640, and sx and sy turn its units into pixels. With a drawable twice as
    // wide, sx is 2 and the columns run from 40 to 679.
    for (int y = 20 * sy; y < 140 * sy; ++y) {
        for (int x = 20 * sx; x < 340 * sx; ++x) {
            // Three bytes: red, green and blue are compared, alpha is not.
            ASSERT_EQ(std::memcmp(full.At(x, y), half.At(x, y), 3), 0)
                << "the panel's pixel (" << x << ", " << y << ")";
        }
    }
    // The scene: the same picture, softer. The box's middle and the sky keep their colours.
    const Vector3 box = Camera::Main()->WorldToScreenPoint({0, 0.9f, 0});
    const std::uint8_t* b = half.At(static_cast<int>(box.x), static_cast<int>(box.y));
    // The box is pure red, so strong red with little green tells it from the grey ground, whose
    // channels are equal, and from the background, which has more green than red.
    EXPECT_GT(b[0], 120);
    EXPECT_LT(b[1], 40);
    long difference = 0;
    for (std::size_t i = 0; i < full.rgba.size(); ++i)
        difference += std::abs(static_cast<int>(full.rgba[i]) - static_cast<int>(half.rgba[i]));
    // The mean is taken over all bytes, alpha included. For 360 by 640 pixels that is 921600
    // bytes, so the differences may add up to just under 3686400.
    EXPECT_LT(static_cast<double>(difference) / static_cast<double>(full.rgba.size()), 4.0)
        << "on average within a few levels of the full picture";
    // A sum of zero would mean the scale had no effect on the drawing.
    EXPECT_GT(difference, 0) << "and not the full picture itself";
    EXPECT_FLOAT_EQ(service->GetRenderer().GetSceneScale(), 0.5f);
    // A share below the minimum is raised to it rather than refused or stored as given.
    service->GetRenderer().SetSceneScale(0.01f);
    EXPECT_FLOAT_EQ(service->GetRenderer().GetSceneScale(), Renderer::kMinSceneScale);
}

}  // namespace
}  // namespace Platform
