// Loading scenes and templates: fields, references, nested templates with
// overrides, scene events, instantiation and snapshots.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"

namespace Platform {
namespace {

using Testing::Mover;
using Testing::TempAssets;

// One template and one scene serve these tests. The scene places the template once as Boss, with
// overrides, and also names it in Spawner's "template" field for Instantiate.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::RegisterTestTypes();
        // Both references are written as "Mob/Body", yet target yields the object and other its
        // Mover: the field's type decides. The path starts with the template's own root name,
        // which must still work when an instance is called Boss.
        assets_.Write("templates/mob.json", R"({
            "name": "Mob", "tag": "Player", "layer": "Ground",
            "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
            "components": [{"type": "Mover", "speed": 4, "target": "Mob/Body", "other": "Mob/Body"}],
            "children": [{"name": "Body", "active": false,
                          "components": [{"type": "Mover", "label": "body"}]}]
        })");
        // Two roots are called Pool and only the second has a Boss, so a lookup that stopped at
        // the first would fail. Spawner also stands before that second Pool, so its references
        // point ahead in the file. In "overrides" the empty key means the template's root and
        // "Body" a path below it.
        assets_.Write("scenes/Game.json", R"({"objects": [
            {"name": "Pool"},
            {"name": "Spawner", "components": [{"type": "Mover", "count": 7, "template": "templates/mob.json",
              "other": "Pool/Boss", "color": "#ff000080", "points": [[0, 0, 1], [0, 0, 2]],
              "onHit": [{"target": "Pool/Boss/Body", "method": "Mover.Add", "args": [5]},
                        {"method": "Mover.Reset"}]}]},
            {"name": "Pool", "children": [
              {"template": "templates/mob.json", "name": "Boss", "position": [0, 0, 50],
               "overrides": {"": {"Mover": {"speed": 9}}, "Body": {"active": true, "Mover": {"label": "boss body"}}}}
            ]}
        ]})");
        library_ = &runtime_.SetService(std::make_unique<AssetLibrary>(assets_.Root()));
        // Reads the project.json that TempAssets wrote: its layer list makes "Ground" layer 1 and
        // its tags include "Player".
        library_->LoadProjectSettings();
        UseAssetLibraryForScenes(runtime_, *library_);
    }

    TempAssets assets_;
    Runtime runtime_;
    AssetLibrary* library_ = nullptr;
};

// Follows values from three sources: the scene's own fields, the template's defaults and the
// overrides laid over them.
TEST_F(LoaderTest, SceneLoadsFieldsReferencesAndOverridesBeforeAwake) {
    runtime_.LoadSceneNow("Game");
    ASSERT_TRUE(library_->GetErrors().empty()) << library_->GetErrors().front().ToString();
    const Scene& scene = runtime_.GetActiveScene();

    Mover* spawner = scene.FindByPath("/Spawner")->GetComponent<Mover>();
    EXPECT_EQ(spawner->count, 7);
    EXPECT_EQ(spawner->awakeCountAtAwake, 7) << "fields are set before creation hooks run";
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, so about 0.5.
    EXPECT_FLOAT_EQ(spawner->color.a, 128 / 255.0f);
    EXPECT_EQ(spawner->points.size(), 2u);

    // "Pool/Boss" names the second root called Pool: paths resolve against the file.
    GameObject* boss = scene.FindByPath("/Pool/Boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(spawner->other.Get(), boss->GetComponent<Mover>());
    Mover* bossMover = boss->GetComponent<Mover>();
    // The override's 9 replaces the template's 4. The tag and layer are not overridden and come
    // from the template, while z is the scene's 50, not 3.
    EXPECT_FLOAT_EQ(bossMover->speed, 9);
    EXPECT_EQ(boss->GetTag(), "Player");
    EXPECT_EQ(boss->GetLayer(), 1);
    EXPECT_FLOAT_EQ(boss->GetTransform().GetLocalPosition().z, 50);
    // The template's own references point inside this instance.
    GameObject* body = scene.FindByPath("/Pool/Boss/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(bossMover->target.Get(), body);
    // The template has Body inactive; the override turns it on.
    EXPECT_TRUE(body->IsActiveSelf());
    EXPECT_EQ(body->GetComponent<Mover>()->label, "boss body");
}

TEST_F(LoaderTest, SceneEventCallsWiredOperations) {
    runtime_.LoadSceneNow("Game");
    Mover* spawner = runtime_.GetActiveScene().FindByPath("/Spawner")->GetComponent<Mover>();
    Mover* bossBody =
        runtime_.GetActiveScene().FindByPath("/Pool/Boss/Body")->GetComponent<Mover>();
    // The counter is static and carries over from earlier tests, so only its growth is checked.
    const int resets = Mover::resets;
    int heard = 0;
    spawner->onHit.AddListener(Callback::Lambda([&heard] { ++heard; }));
    spawner->onHit.Invoke();
    // Add ran with the 5 written in the scene file. Reset is wired without a target and is called
    // all the same.
    EXPECT_EQ(bossBody->count, 5);
    EXPECT_EQ(Mover::resets, resets + 1);
    EXPECT_EQ(heard, 1);

    runtime_.Destroy(bossBody->GetGameObject());
    // A frame passes after Destroy, so the object is gone when the event fires again.
    runtime_.Frame(0.016f);
    spawner->onHit.Invoke();  // the destroyed target is skipped
    // One Reset from each Invoke: the call on the destroyed object drops out without stopping the
    // one after it.
    EXPECT_EQ(Mover::resets, resets + 2);
}

TEST_F(LoaderTest, InstantiateKeepsLocalPlacementAndWakesAtOnce) {
    runtime_.LoadSceneNow("Game");
    Mover* spawner = runtime_.GetActiveScene().FindByPath("/Spawner")->GetComponent<Mover>();
    Transform& pool = runtime_.GetActiveScene().FindByPath("/Pool")->GetTransform();
    // The parent is moved and turned so that local and world values differ. Had Instantiate kept
    // the world pose, the local checks below would fail.
    pool.SetPosition({100, 0, 0});
    pool.SetRotation(Quaternion::Euler(0, 180, 0));

    Mover* mob = Instantiate(spawner->mobTemplate, &pool);
    ASSERT_NE(mob, nullptr);
    EXPECT_EQ(mob->awakeCountAtAwake, 0) << "the creation hook ran during Instantiate";
    const Transform& t = mob->GetTransform();
    EXPECT_EQ(t.GetParent(), &pool);
    EXPECT_NEAR(t.GetLocalPosition().x, 1, 1e-5);
    EXPECT_NEAR(t.GetLocalPosition().z, 3, 1e-5);
    EXPECT_NEAR(t.GetLocalEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(t.GetLocalScale().x, 2, 1e-5);
    // Half a turn about y takes local x from 1 to -1, and the parent stands at 100: 100 - 1 = 99.
    EXPECT_NEAR(t.GetPosition().x, 99, 1e-4);  // the parent's pose applies on top
    EXPECT_EQ(mob->target.Get(), &t.GetChild(0).GetGameObject());

    Mover* second = Instantiate(spawner->mobTemplate, &pool);
    EXPECT_NE(second->target.Get(), mob->target.Get()) << "each copy references its own objects";
}

TEST_F(LoaderTest, SnapshotListsObjectsWithFieldsAndPaths) {
    runtime_.LoadSceneNow("Game");
    // The function has to be added before Take, which puts its JSON under the given name in
    // "statics".
    Snapshot::AddStatics("TestStatics", [] { return Json{{"answer", 42}}; });
    const Json snap = Snapshot::Take(runtime_);
    const Json& objects = snap["objects"];
    // Pool, Spawner, the second Pool, Boss and Body: children and template instances count as
    // objects too.
    ASSERT_EQ(objects.size(), 5u);
    // Searched by path, so the test does not depend on the order of the list.
    const auto spawner = std::find_if(objects.begin(), objects.end(),
                                      [](const Json& o) { return o["path"] == "/Spawner"; });
    ASSERT_NE(spawner, objects.end());
    const Json& fields = (*spawner)["components"][0]["fields"];
    EXPECT_EQ((*spawner)["components"][0]["type"], "Mover");
    EXPECT_EQ(fields["count"], 7);
    // A reference to a component is written as the path of its object, and in full from the root,
    // though the scene file says "Pool/Boss".
    EXPECT_EQ(fields["other"], "/Pool/Boss");
    EXPECT_EQ(fields["template"], "templates/mob.json");
    EXPECT_EQ(fields["onHit"][0]["method"], "Mover.Add");
    EXPECT_EQ(fields["onHit"][0]["target"], "/Pool/Boss/Body");
    EXPECT_EQ(snap["statics"]["TestStatics"]["answer"], 42);
}

TEST(LargeSceneTest, ThousandObjectSceneLoadsCleanAndTheSnapshotListsEveryObject) {
    Testing::RegisterTestTypes();
    TempAssets assets;
    Json scene = {{"objects", Json::array()}};
    // Name and count both carry the index, so the last entry, O999 with 999, shows that order and
    // fields survived.
    for (int i = 0; i < 1000; ++i) {
        scene["objects"].push_back(
            {{"name", "O" + std::to_string(i)},
             {"components", Json::array({{{"type", "Mover"}, {"count", i}}})}});
    }
    assets.Write("scenes/Big.json", scene.dump());
    Runtime runtime;
    AssetLibrary& library = runtime.SetService(std::make_unique<AssetLibrary>(assets.Root()));
    UseAssetLibraryForScenes(runtime, library);
    runtime.LoadSceneNow("Big");
    EXPECT_TRUE(library.GetErrors().empty());
    const Json snap = Snapshot::Take(runtime);
    ASSERT_EQ(snap["objects"].size(), 1000u);
    EXPECT_EQ(snap["objects"][999]["path"], "/O999");
    EXPECT_EQ(snap["objects"][999]["components"][0]["fields"]["count"], 999);
}

}  // namespace
}  // namespace Platform
