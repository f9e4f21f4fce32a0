// PoolManager: the ring order of hand-outs, the exact-kind match of pools,
// clones hidden until handed out, and pools that bad data leaves broken.

#include <gtest/gtest.h>

#include <vector>

#include "ComponentsFixture.h"
#include "components/BulletPoolObject.h"
#include "components/PoolManager.h"

namespace ComponentsTesting {
namespace {

using Platform::Json;

// A kind derived from the bullet, and one beside it, to see that kinds match exactly.
class ShellPoolObject final : public BulletPoolObject {
public:
    // Adds no fields: its template gives only the type name, so loading has nothing to fill in.
    static void Reflect(Platform::TypeBuilder<ShellPoolObject>& /*t*/) {}
};
class FlarePoolObject final : public PoolObject {
public:
    static void Reflect(Platform::TypeBuilder<FlarePoolObject>& /*t*/) {}
    // The empty hooks leave the showing to others: HandOut still expects a flare to be active, so
    // being shown cannot hang on what a kind does in OnSpawn.
    void OnDeactivate() override {}
    void OnSpawn() override {}
    void OnCreated() override {}
};

// Extends the fixture with the two extra kinds and a template for each, written into the private
// asset copy before a test body runs.
class PoolManagerTest : public ComponentsFixture {
protected:
    PoolManagerTest() {
        auto& registry = Platform::TypeRegistry::Instance();
        // The types are registered before a template naming them is spawned. The registry is a
        // single instance while gtest builds a new fixture per test, so this runs again for each
        // test in the process.
        registry.Register<ShellPoolObject>("ShellPoolObject");
        registry.Register<FlarePoolObject>("FlarePoolObject");
        Write("templates/shell.json",
              {{"name", "Shell"}, {"components", {{{"type", "ShellPoolObject"}}}}});
        Write("templates/flare.json",
              {{"name", "Flare"}, {"components", {{{"type", "FlarePoolObject"}}}}});
    }

    // A pool manager with these pools, started.
    PoolManager& MakePools(const Json& pools) {
        // The template has to be in the copy before Spawn asks the asset library for it; `pools`
        // goes in unchanged, so a test can also pass broken entries.
        Write("templates/pools.json",
              {{"name", "Pools"}, {"components", {{{"type", "PoolManager"}, {"pools", pools}}}}});
        PoolManager* manager = Spawn("templates/pools.json").GetComponent<PoolManager>();
        EXPECT_NE(manager, nullptr);
        // Spawn runs only the creation hooks. This frame runs the start hook, which fills the
        // pools, so callers get a manager whose clones exist.
        Frame();
        return *manager;
    }

    // The names of the objects handed out by `count` calls for the kind T.
    template <class T>
    std::vector<std::string> HandOut(PoolManager& manager, int count) {
        // A null result becomes the name "null" rather than ending the loop, so a failed call
        // shows at its place in the compared list.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            T* o = manager.GetObject<T>();
            names.push_back(o ? o->GetGameObject().GetName() : "null");
            if (o) {
                EXPECT_TRUE(o->GetGameObject().IsActiveSelf()) << names.back() << " shown";
            }
        }
        return names;
    }

    // Lists a queue front first, so the first name is the next to be handed out. The names are
    // copies, which lets a test compare the queue before and after a call.
    [[nodiscard]] static std::vector<std::string> QueueOf(const PoolManager::Pool& pool) {
        std::vector<std::string> names;
        for (const auto& o : pool.pooledObjects)
            names.push_back(o->GetGameObject().GetName());
        return names;
    }
};

using Names = std::vector<std::string>;

// Follows one pool of three through more calls than it has clones, checking the queue and the
// clones' visibility on the way.
TEST_F(PoolManagerTest, HandsOutInTurnLikeARingAndFreshClonesAreHidden) {
    PoolManager& manager =
        MakePools(Json::array({{{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 3}}}));
    EXPECT_EQ(Errors(), "");
    // A reference, not a copy: the later QueueOf(pool) sees the queue as the hand-outs have turned
    // it.
    const PoolManager::Pool& pool = manager.GetPools().front();
    ASSERT_EQ(QueueOf(pool), (Names{"Bullet 0", "Bullet 1", "Bullet 2"}));
    for (const auto& o : pool.pooledObjects) {
        EXPECT_FALSE(o->GetGameObject().IsActiveSelf()) << "hidden after the start hook";
        EXPECT_EQ(o->GetTransform().GetParent(), &manager.GetTransform());
    }
    // Each call takes the front clone and puts it at the back. Four calls on three clones are one
    // whole turn and one step more, so Bullet 0 comes twice and the queue then starts with Bullet
    // 1.
    EXPECT_EQ(HandOut<BulletPoolObject>(manager, 4),
              (Names{"Bullet 0", "Bullet 1", "Bullet 2", "Bullet 0"}));
    EXPECT_EQ(QueueOf(pool), (Names{"Bullet 1", "Bullet 2", "Bullet 0"})) << "all still queued";

    // A clone hides again only when told; it is handed out again whatever its state.
    BulletPoolObject* first = manager.GetObject<BulletPoolObject>();
    // This fifth call returns Bullet 1, the front of the turned queue, although it was already
    // handed out and never hidden since.
    ASSERT_NE(first, nullptr);
    first->OnDeactivate();
    EXPECT_FALSE(first->GetGameObject().IsActiveSelf());
    EXPECT_EQ(manager.GetTransform().GetChildCount(), 3u) << "nothing made or destroyed";
}

TEST_F(PoolManagerTest, KindsMatchExactlyAndOnlyTheFirstPoolOfAKindIsUsed) {
    PoolManager& manager = MakePools(Json::array({
        {{"objectTemplate", "templates/shell.json"}, {"poolSize", 1}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 2}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 2}},
    }));
    EXPECT_EQ(Errors(), "");
    // Shell derives from the bullet, but its pool is not a bullet pool.
    EXPECT_EQ(HandOut<BulletPoolObject>(manager, 3), (Names{"Bullet 1", "Bullet 2", "Bullet 1"}));
    // Clone numbers run on across the pools of a manager: Shell 0, then Bullet 1 and 2, then
    // Bullet 3 and 4. The names therefore tell which pool a clone came from.
    EXPECT_EQ(HandOut<ShellPoolObject>(manager, 2), (Names{"Shell 0", "Shell 0"}));
    for (const char* name : {"Bullet 3", "Bullet 4"}) {
        EXPECT_FALSE(manager.GetTransform().Find(name)->GetGameObject().IsActiveSelf())
            << name << ": the second bullet pool is never used";
    }

    // No pool of the kind: null, and no queue turns.
    const Names before = QueueOf(manager.GetPools()[1]);
    // Flare is a registered kind with no pool here, and PoolObject is the base of the pooled
    // kinds; neither may fall back to a near match.
    EXPECT_EQ(manager.GetObject<FlarePoolObject>(), nullptr);
    EXPECT_EQ(manager.GetObject<PoolObject>(), nullptr) << "the base kind matches no template";
    EXPECT_EQ(QueueOf(manager.GetPools()[1]), before);
}

// Spawns the manager itself instead of calling MakePools, whose frame would run the start hook
// before the first request.
TEST_F(PoolManagerTest, AskingBeforeTheStartHookFillsThePoolsFirst) {
    Write("templates/pools.json",
          {{"name", "Pools"},
           {"components",
            {{{"type", "PoolManager"},
              {"pools",
               Json::array({{{"objectTemplate", "templates/flare.json"}, {"poolSize", 2}}})}}}}});
    PoolManager& manager = *Spawn("templates/pools.json").GetComponent<PoolManager>();
    EXPECT_EQ(HandOut<FlarePoolObject>(manager, 1), (Names{"Flare 0"}));
    Frame();  // the start hook does not fill them twice
    EXPECT_EQ(manager.GetTransform().GetChildCount(), 2u);
    // The early call left the queue as Flare 1, Flare 0, and the start hook must keep that order
    // as well as the count of two.
    EXPECT_EQ(HandOut<FlarePoolObject>(manager, 2), (Names{"Flare 1", "Flare 0"}));
}

// Seven broken entries come before one good one, so a fault in an early pool must not stop the
// later ones from being read.
TEST_F(PoolManagerTest, BrokenPoolsAreLoadErrorsAndMakeNoClones) {
    // A template with a name and no components, so its root has no pool object to hand out.
    Write("templates/plain.json", {{"name", "Plain"}});
    PoolManager& manager = MakePools(Json::array({
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 0}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", -2}},
        {{"poolSize", 2}},
        {{"objectTemplate", "templates/plain.json"}, {"poolSize", 2}},
        {{"objectTemplate", "templates/Bullet.json"}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 1}, {"pooledObjects", {}}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 2147483647}},
        {{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 2}},
    }));
    const std::string errors = Errors();
    for (const char* expected : {
             "templates/pools.json: /components/0 \"PoolManager\"/pools/0/poolSize: poolSize must "
             "be from 1 to 1000, found 0",
             "/components/0 \"PoolManager\"/pools/1/poolSize: poolSize must be from 1 to 1000, "
             "found -2",
             "/components/0 \"PoolManager\"/pools/2: a pool needs an objectTemplate",
             "/components/0 \"PoolManager\"/pools/3/objectTemplate: the root of template "
             "'templates/plain.json' "
             "lacks the component this field needs",
             "/components/0 \"PoolManager\"/pools/4: a pool needs a poolSize",
             "/components/0 \"PoolManager\"/pools/5/pooledObjects: pooledObjects is made by the "
             "pool",
             // A count that would stall the start hook making clones.
             "/components/0 \"PoolManager\"/pools/6/poolSize: poolSize must be from 1 to 1000, "
             "found 2147483647",
         }) {
        // Searches for each message as a part of the whole text, so neither the order of the
        // errors nor further ones matter. Only the first message also checks the file name.
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\nin:\n" << errors;
    }
    // Each pool in error is left out; the last one, which is whole, makes its clones.
    ASSERT_EQ(manager.GetPools().size(), 8u) << "the pools keep their places";
    EXPECT_EQ(manager.GetTransform().GetChildCount(), 2u);
    // The numbering starts at 0 in the eighth pool: the pools left out use up no numbers.
    EXPECT_EQ(HandOut<BulletPoolObject>(manager, 3), (Names{"Bullet 0", "Bullet 1", "Bullet 0"}));
}

TEST_F(PoolManagerTest, ACloneDestroyedByOtherCodeIsPassedOver) {
    PoolManager& manager =
        MakePools(Json::array({{{"objectTemplate", "templates/Bullet.json"}, {"poolSize", 3}}}));
    runtime_.Destroy(manager.GetTransform().Find("Bullet 1")->GetGameObject());
    Frame();
    // With Bullet 1 gone the ring is 0, 2, 0. Its old place yields neither "null" nor a skipped
    // turn, since the same call goes on to Bullet 2.
    EXPECT_EQ(HandOut<BulletPoolObject>(manager, 3), (Names{"Bullet 0", "Bullet 2", "Bullet 0"}));
}

}  // namespace
}  // namespace ComponentsTesting
