#pragma once
// PoolManager: fills, in its start hook, a fixed number of clones of each
// configured template (children of its own object) and then hands them out
// in turn, again and again, never making or destroying objects during play.
// Clones take the template root's name and a number ("Bullet 0", "Bullet 1",
// ... across all pools, in the order they are made).
// A pool turns like a ring: GetObject<T> hands out the front clone of the
// first pool whose template is exactly a T and puts it straight back at the
// end, so after poolSize calls the first clone comes again, whether or not
// its last taker is done with it.
//
// Data rules (load errors): every pool names an objectTemplate whose root
// carries a PoolObject, and a poolSize from 1 to kMaxPoolSize (the clones are all
// made in one start hook: a larger count would stall the level's load, or take
// all memory with it). A pool with an error is left
// out (it makes and hands out nothing); the other pools of the list are kept,
// in their places. A clone that other code destroys (against the rule) is passed
// over. GetObject before the start hook fills the pools first, so the order
// of start hooks does not matter.

#include <deque>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "components/PoolObject.h"
#include "core/Singleton.h"
#include "platform/data/TemplateRef.h"
#include "platform/scene/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class PoolManager : public Singleton<PoolManager> {
public:
    static constexpr int kMaxPoolSize = 1000;

    struct Pool {
        std::deque<Platform::Ref<PoolObject>> pooledObjects;  // front = next handed out
        Platform::TemplateRef<PoolObject> objectTemplate;
        int poolSize = 0;
        // The exact kind of the template's pooled component, known once the clones exist.
        std::type_index kind = typeid(void);
    };

    static void Reflect(Platform::TypeBuilder<PoolManager>& t);

    void Start() override;

    // The next clone of the first pool whose template is exactly a T (a template
    // of a kind derived from T does not count), shown to it by OnSpawn; null
    // when no pool holds that kind.
    template <class T>
    [[nodiscard]] T* GetObject() {
        static_assert(std::is_base_of_v<PoolObject, T>, "pools hand out PoolObject kinds");
        return static_cast<T*>(Next(typeid(T)));
    }

    [[nodiscard]] const std::vector<Pool>& GetPools() const { return pools; }

private:
    void CreatePools();
    PoolObject* Next(std::type_index kind);

    std::vector<Pool> pools;
    bool created = false;
};
