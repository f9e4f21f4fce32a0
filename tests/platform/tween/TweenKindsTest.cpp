// Each kind of tween, run side by side in one runtime: at half time each has
// the progress its ease gives, and at its duration (not a frame earlier) it
// holds its end value and completes once.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/AssetLibrary.h"
#include "platform/data/ProjectSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenFixture.h"

namespace Platform::Testing {
namespace {

// Something with an alpha, as the UI's panel group has.
class FakeGroup final : public Component {
public:
    // With `SetAlpha`, this is all the type adds to a component for `Tweens::Fade`, so the fade is
    // tested without the UI.
    [[nodiscard]] float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    float alpha = 0;
};

// Projects `p` onto the line from `from` to `to`: 0 at the start, 1 at the end, and outside that
// range beyond them. From (1, 1, 1) to (2, 0.5, 0.5), an eighth of the way gives 0.1875 / 1.5 =
// 0.125. Movement sideways to the line does not show, and the two ends must differ or it divides
// by zero.
float Along(Vector3 from, Vector3 to, Vector3 p) {
    const Vector3 d = to - from;
    return Vector3::Dot(p - from, d) / d.SqrMagnitude();
}

// One row of the table. The function that `start` returns may refer to components of `o`, so it
// must not be called after that object is gone.
struct KindCase {
    std::string name;
    float halfProgress;  // the ease's value at t = 0.5
    // Starts the tween on `o` and returns how far along it is (0 at the start, 1 at the end).
    std::function<std::function<float()>(GameObject& o, Tween& tween)> start;
};

std::vector<KindCase> Cases() {
    // OutSine is sin(t * pi / 2), which at t = 0.5 is sin(pi / 4), about 0.707.
    const float outSineHalf = std::sin(3.14159265f / 4);
    return {
        {"Move InQuad", 0.25f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             t.SetPosition({1, 2, 3});
             // InQuad squares the time, so at 0.5 the target is a quarter of the way.
             tw = Tweens::Move(t, {5, 2, -1}, 1.0f).SetEase(Ease::InQuad);
             return [&t] { return Along({1, 2, 3}, {5, 2, -1}, t.GetPosition()); };
         }},
        {"MoveX default ease", 0.75f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             t.SetPosition({2, 7, 9});
             // No `SetEase` here, so the engine's default applies. The expected 0.75 is OutQuad at
             // half time, 1 - 0.5 * 0.5, which puts x at 5.
             tw = Tweens::MoveX(t, 6, 1.0f);
             return [&t] {
                 // A change in y turns the progress into 0, so a tween that also wrote another
                 // axis would fail.
                 return (t.GetPosition().x - 2) / 4 * (t.GetPosition().y == 7 ? 1.0f : 0.0f);
             };
         }},
        {"MoveY Linear", 0.5f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             tw = Tweens::MoveY(t, -4, 1.0f).SetEase(Ease::Linear);
             return [&t] { return t.GetPosition().y / -4; };
         }},
        {"MoveZ InCubic", 0.125f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             t.SetPosition({3, 0, 0});
             // InCubic gives 0.5 cubed, 0.125, so z is 1.625 at half time; the check on x below
             // works like the one on y above.
             tw = Tweens::MoveZ(t, 13, 1.0f).SetEase(Ease::InCubic);
             return
                 [&t] { return t.GetPosition().z / 13 * (t.GetPosition().x == 3 ? 1.0f : 0.0f); };
         }},
        {"MoveBody Linear", 0.5f,
         [](GameObject& o, Tween& tw) {
             Rigidbody& body = o.AddComponent<Rigidbody>();  // outside a physics world
             tw = Tweens::MoveBody(body, {0, 0.1f, 8}, 1.0f).SetEase(Ease::Linear);
             return [&o] { return Along({0, 0, 0}, {0, 0.1f, 8}, o.GetTransform().GetPosition()); };
         }},
        {"Rotate the short way", 0.5f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             t.SetEulerAngles({0, 350, 0});
             tw = Tweens::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
             // 20 degrees in all, through yaw 0, not 340 degrees back through 180.
             return [&t] {
                 // On the short arc the angles to both ends add up to 20 degrees. Half way along
                 // the long one, at yaw 180, they would be 170 each, and the sum of 340 gives -1,
                 // which matches no expected value.
                 const float fromStart =
                     Quaternion::Angle(Quaternion::Euler(0, 350, 0), t.GetRotation());
                 const float toEnd =
                     Quaternion::Angle(t.GetRotation(), Quaternion::Euler(0, 10, 0));
                 return std::fabs(fromStart + toEnd - 20) < 0.01f ? fromStart / 20 : -1.0f;
             };
         }},
        {"LookAt OutCubic", 0.875f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             t.SetPosition({1, 0, 1});
             // The target lies straight along x from the object, a quarter turn from the identity
             // rotation, hence the division by 90. OutCubic at half time is 1 - 0.125, or 78.75
             // degrees.
             tw = Tweens::LookAt(t, {11, 0, 1}, 1.0f).SetEase(Ease::OutCubic);
             return
                 [&t] { return Quaternion::Angle(Quaternion::Identity(), t.GetRotation()) / 90; };
         }},
        {"Scale per axis InCubic", 0.125f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             // The x axis grows while the other two shrink, so a tween that applied one factor to
             // all axes would leave the expected line.
             tw = Tweens::Scale(t, Vector3{2, 0.5f, 0.5f}, 1.0f).SetEase(Ease::InCubic);
             return [&t] { return Along({1, 1, 1}, {2, 0.5f, 0.5f}, t.GetLocalScale()); };
         }},
        {"Scale uniform OutSine", outSineHalf,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             // The overload that takes one number has to bring all three axes to 3.
             tw = Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::OutSine);
             return [&t] { return Along({1, 1, 1}, {3, 3, 3}, t.GetLocalScale()); };
         }},
        {"Fade a group Linear", 0.5f,
         [](GameObject& o, Tween& tw) {
             FakeGroup& g = o.AddComponent<FakeGroup>();
             tw = Tweens::Fade(g, 1.0f, 1.0f).SetEase(Ease::Linear);
             return [&g] { return g.alpha; };
         }},
        {"Float InQuart", 0.0625f,
         [](GameObject& o, Tween& tw) {
             // No component owns this number. The getter, the setter and the progress function
             // share it, so it lives on after this function returns. It runs from 10 to 20, and
             // InQuart at half time makes it 10.625.
             auto value = std::make_shared<float>(10.0f);
             tw = Tweens::To(
                      o, [value] { return *value; }, [value](float v) { *value = v; }, 20, 1.0f)
                      .SetEase(Ease::InQuart);
             return [value] { return (*value - 10) / 10; };
         }},
        {"Path Linear", 0.5f,
         [](GameObject& o, Tween& tw) {
             Transform& t = o.GetTransform();
             // Segments of length 1 and 3: half the length is one unit into the second.
             tw = Tweens::Path(t, {{1, 0, 0}, {1, 0, 3}}, 1.0f).SetEase(Ease::Linear);
             return [&t] {
                 const Vector3 p = t.GetPosition();
                 // On the first segment z is 0 and x alone counts. On the second x must stay 1, so
                 // at (1, 0, 1) the result is (1 + 1) / 4 = 0.5. A point that cut the corner gives
                 // -1.
                 return p.z == 0 ? p.x / 4 : (p.x == 1 ? (1 + p.z) / 4 : -1.0f);
             };
         }},
    };
}

TEST_F(TweenFixture, EveryKindFollowsItsEaseAndEndsExactlyAtItsDuration) {
    struct Running {
        std::string name;
        float halfProgress;
        std::function<float()> progress;
        Tween tween;
        int updates = 0;
        int completions = 0;
    };
    std::vector<Running> running;
    for (const KindCase& c : Cases()) {
        Running r{c.name, c.halfProgress, {}, {}};
        r.progress = c.start(Make(c.name.c_str()), r.tween);
        running.push_back(std::move(r));
    }
    // The callbacks are attached in a loop of their own because they keep a reference to the
    // element. Attached while `running` was still growing, they could be left pointing at freed
    // storage.
    for (Running& r : running) {
        r.tween.OnUpdate([&r] { ++r.updates; }).OnComplete([&r] { ++r.completions; });
        // Making a tween must not move its target; the first movement belongs to the first frame.
        EXPECT_NEAR(r.progress(), 0, 1e-5) << r.name;
    }

    Frames(5);
    for (const Running& r : running) {
        EXPECT_NEAR(r.progress(), r.halfProgress, 1e-3) << r.name;
        EXPECT_EQ(r.updates, 5) << r.name;
    }
    // Nine frames in all, 0.9 of the 1 s duration, so a tween that finished a frame early would be
    // caught here.
    Frames(4);
    for (const Running& r : running) {
        EXPECT_EQ(r.completions, 0) << r.name;
        EXPECT_TRUE(r.tween.IsActive()) << r.name;
    }
    Frames(1);
    for (const Running& r : running) {
        EXPECT_EQ(r.completions, 1) << r.name;
        EXPECT_NEAR(r.progress(), 1, 1e-5) << r.name;
        EXPECT_FALSE(r.tween.IsActive()) << r.name;
    }
    // Three frames past the end: the updates must stay at 10 and the completions at 1.
    Frames(3);
    for (const Running& r : running) {
        EXPECT_EQ(r.updates, 10) << r.name;
        EXPECT_EQ(r.completions, 1) << r.name;
    }
    EXPECT_EQ(engine.GetActiveCount(), 0u);
}

TEST_F(TweenFixture, EndValuesAreExact) {
    Transform& a = Make().GetTransform();
    Transform& b = Make().GetTransform();
    a.SetPosition({0.1f, 0.2f, 0.7f});
    Tweens::Move(a, {0.3f, -0.9f, 13.0f}, 0.7f).SetEase(Ease::OutElastic);
    Tweens::Scale(b, Vector3{0.3f, 2.2f, 4.4f}, 0.3f).SetEase(Ease::InExpo);
    // The tweens need seven and three frames. Repeated addition of 0.1 is not exact in floating
    // point, and the eighth frame leaves room for that.
    Frames(8);
    // Plain equality, because the last step has to set the end value itself and not a rounded
    // interpolation.
    EXPECT_EQ(a.GetPosition().z, 13.0f);
    EXPECT_EQ(b.GetLocalScale(), (Vector3{0.3f, 2.2f, 4.4f}));
}

TEST_F(TweenFixture, AxisTweenLeavesTheOtherAxesToOthers) {
    Transform& t = Make().GetTransform();
    Tweens::MoveZ(t, 13, 1.0f).SetEase(Ease::Linear);
    for (int i = 1; i <= 10; ++i) {
        // Keeps the z that the tween wrote and replaces x and y. If the tween wrote back a whole
        // position remembered from its start, x would fall to 0 and the check after the loop would
        // fail.
        t.SetPosition({static_cast<float>(i), 0.5f, t.GetPosition().z});  // something else steers x
        runtime.Frame(kStep);
    }
    EXPECT_TRUE(Near(t.GetPosition(), {10, 0.5f, 13}));
}

TEST_F(TweenFixture, ShakeReturnsToItsStartRotation) {
    Transform& camera = Make("Camera").GetTransform();
    // Tilted on purpose: a shake that ended at the identity rotation, and not where it began,
    // would be noticed.
    const Quaternion start = Quaternion::Euler(36, 0, 0);
    camera.SetLocalRotation(start);
    bool completed = false;
    Tweens::ShakeRotation(
        camera, {.duration = 0.4f, .strength = {2, 2, 2}, .vibrato = 10, .randomness = 90})
        .SetEase(Ease::Linear)
        .OnComplete([&] { completed = true; });
    float largest = 0;
    // Three of the four frames that 0.4 s takes; the fourth, below, ends the shake.
    for (int i = 0; i < 3; ++i) {
        runtime.Frame(kStep);
        const float angle = Quaternion::Angle(start, camera.GetLocalRotation());
        largest = std::max(largest, angle);
        // With a strength of 2 on each axis the limit is 2 * sqrt(3), about 3.46 degrees.
        EXPECT_LE(angle, 2 * std::sqrt(3.0f) + 1e-3f);  // never past the strength on every axis
    }
    // Without this a shake that never moved the camera would pass.
    EXPECT_GT(largest, 0.5f);
    runtime.Frame(kStep);
    EXPECT_TRUE(completed);
    EXPECT_EQ(camera.GetLocalRotation(), start);
}

TEST(EaseTest, EveryEaseIsNamedAndStartsAndEndsInPlace) {
    // Runs over the numeric values from 0 to InOutBounce, so an ease added after that one is not
    // covered until the bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        const std::string_view name = EaseName(ease);
        EXPECT_EQ(ParseEase(name), ease) << name;
        EXPECT_EQ(EvaluateEase(ease, 0), 0) << name;
        EXPECT_EQ(EvaluateEase(ease, 1), 1) << name;
        // Time past the end is held at 1, so a frame that overshoots the duration cannot carry a
        // value beyond its target.
        EXPECT_EQ(EvaluateEase(ease, 2), 1) << name;
    }
    // Names are matched with their exact case, and an unknown one gives an empty result.
    EXPECT_FALSE(ParseEase("outquad").has_value());
}

TEST(TweenSettingsTest, DefaultEaseComesFromTheProjectSettings) {
    // The settings type has to be registered before a document is loaded, or the "tween" section
    // would not be known.
    RegisterTweenTypes();
    struct Case {
        const char* document;
        Ease expected;
        const char* error;  // "" for none
    };
    // The order matters: "InQuad" is loaded just before "Sideways", which must give OutQuad. So a
    // bad value falls back to the built-in default and does not keep what the previous document
    // had set.
    const Case cases[] = {
        {R"({})", Ease::OutQuad, ""},
        {R"({"tween": {"defaultEase": "InQuad"}})", Ease::InQuad, ""},
        {R"({"tween": {"defaultEase": "Sideways"}})", Ease::OutQuad,
         "project.json: /tween/defaultEase: expected the name of an ease such as \"OutQuad\", "
         "found the text \"Sideways\""},
        {R"({"tween": {"defaultEase": 3}})", Ease::OutQuad,
         "project.json: /tween/defaultEase: expected the name of an ease such as \"OutQuad\", "
         "found the number 3"},
        {R"({"tween": {"defualtEase": "Linear"}})", Ease::OutQuad,
         "project.json: /tween/defualtEase: unknown field 'defualtEase' of TweenSettings; did "
         "you mean 'defaultEase'?"},
    };
    for (const Case& c : cases) {
        LoadErrors errors;
        ProjectSettings::Current().Load(Json::parse(c.document), "project.json", errors);
        EXPECT_EQ(TweenSettings::Current().defaultEase, c.expected) << c.document;
        // Only the first error is compared, and `errors[0]` is read only when there is one.
        EXPECT_EQ(errors.empty() ? std::string() : errors[0].ToString(), c.error);
    }
}

TEST(TweenSettingsTest, InstalledEngineUsesTheSetting) {
    RegisterTweenTypes();
    LoadErrors errors;
    ProjectSettings::Current().Load(Json::parse(R"({"tween": {"defaultEase": "Linear"}})"),
                                    "project.json", errors);
    Runtime runtime;
    InstallTweens(runtime);
    Transform& t = runtime.CreateObject("T").GetTransform();
    Tweens::MoveX(t, 10, 1.0f);
    for (int i = 0; i < 5; ++i)
        runtime.Frame(0.1f);
    // Linear is at 5 at half time, while the usual OutQuad would be at 7.5, so the result shows
    // which ease was used.
    EXPECT_NEAR(t.GetPosition().x, 5, 1e-3);
    // The settings are shared by the whole process, so they go back to their defaults. Left at
    // Linear, they would break tests that count on OutQuad, such as the "MoveX default ease" case.
    ProjectSettings::Current().Load(Json::object(), "project.json", errors);
}

TEST(TweenSettingsTest, TheGamesSettingsNameAValidEase) {
    RegisterPhysicsTypes();  // the file's physics section too
    RegisterTweenTypes();
    // Reads the project settings from the real assets folder and not from text in the test, so a
    // mistake in that file fails here.
    AssetLibrary assets(ROADGUARD_ASSETS_DIR);
    assets.SetQuiet(true);
    assets.LoadProjectSettings();
    EXPECT_EQ(TweenSettings::Current().defaultEase, Ease::OutQuad);
    // Lists each load error as a failure of its own, so one run shows them all.
    for (const LoadError& e : assets.GetErrors())
        ADD_FAILURE() << e.ToString();
    LoadErrors errors;
    ProjectSettings::Current().Load(Json::object(), "project.json", errors);
}

}  // namespace
}  // namespace Platform::Testing
