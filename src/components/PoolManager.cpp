/*
 * Reads pool settings from the data, clones their templates and hands the clones out in rotation.
 * The codec turns each entry into a Pool, or into an empty one on error. CreatePools fills the
 * rings once, from Start or from the first Next, whichever comes first, and the created flag keeps
 * the second from filling them again. Next finds a pool by exact type and turns its ring.
 */
#include "components/PoolManager.h"

#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"

namespace Platform {

// A pool is written {"objectTemplate": "templates/bullet.json", "poolSize": 3};
// snapshots also show "pooledObjects", the clones in the order they come next.
template <>
struct FieldCodec<PoolManager::Pool> {
    static void Read(PoolManager::Pool& out, const Json& v, ReadContext& ctx) {
        // A pool with any problem is left out whole: it makes nothing, rather than
        // something other than what was written.
        const std::size_t before = ctx.ErrorCount();
        ReadChecked(out, v, ctx);
        // ReadChecked may have filled one field before the other failed; the reset leaves no
        // template, so CreatePools skips the entry while its place in the list stays.
        if (ctx.ErrorCount() != before)
            out = PoolManager::Pool{};
    }
    static void ReadChecked(PoolManager::Pool& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object())
            return ctx.Error("expected a pool {\"objectTemplate\", \"poolSize\"}, found " +
                             detail::DescribeJson(v));
        for (const auto& [key, value] : v.items()) {
            ReadContext::PathScope scope(ctx, key);
            if (key == "objectTemplate") {
                FieldCodec<TemplateRef<PoolObject>>::Read(out.objectTemplate, value, ctx);
            } else if (key == "poolSize") {
                FieldCodec<int>::Read(out.poolSize, value, ctx);
                if (value.is_number_integer() &&
                    (out.poolSize < 1 || out.poolSize > ::PoolManager::kMaxPoolSize)) {
                    ctx.Error("poolSize must be from 1 to " +
                              std::to_string(::PoolManager::kMaxPoolSize) + ", found " +
                              std::to_string(out.poolSize));
                    out.poolSize = 0;
                }
            } else if (key == "pooledObjects") {
                ctx.Error("pooledObjects is made by the pool when the scene starts");
            } else {
                ctx.Error("unknown field '" + key + "'");
            }
        }
        if (!v.contains("objectTemplate"))
            ctx.Error("a pool needs an objectTemplate");
        if (!v.contains("poolSize"))
            ctx.Error("a pool needs a poolSize");
    }
    static Json Write(const PoolManager::Pool& p) {
        Json clones = Json::array();
        for (const Ref<PoolObject>& o : p.pooledObjects)
            clones.push_back(FieldCodec<Ref<PoolObject>>::Write(o));
        return Json{
            {"objectTemplate", FieldCodec<TemplateRef<PoolObject>>::Write(p.objectTemplate)},
            {"poolSize", p.poolSize},
            {"pooledObjects", clones}};
    }
};

}  // namespace Platform

void PoolManager::Reflect(Platform::TypeBuilder<PoolManager>& t) {
    t.Field("pools", &PoolManager::pools);
}

void PoolManager::Start() {
    if (!created)
        CreatePools();
}

void PoolManager::CreatePools() {
    // Set before any cloning, so a GetObject call made while a clone is being created does not
    // start a second fill.
    created = true;
    // Not reset for each pool: sizes 3 and 2 give the numbers 0 to 2, then 3 and 4.
    int serial = 0;
    for (Pool& pool : pools) {
        pool.pooledObjects.clear();
        if (!pool.objectTemplate)
            continue;
        for (int i = 0; i < pool.poolSize; ++i) {
            PoolObject* clone = Platform::Instantiate(pool.objectTemplate, &GetTransform());
            if (!clone) {
                Platform::Log::Error("{}: PoolManager: '{}' made no PoolObject",
                                     GetTransform().GetPath(), pool.objectTemplate.path);
                // Ends this pool only: clones already made stay in its ring, and the next pool is
                // still filled.
                break;
            }
            // Numbered across the pools, so each clone has a path of its own.
            clone->GetGameObject().SetName(clone->GetGameObject().GetName() + " " +
                                           std::to_string(serial++));
            // The clone's dynamic type, not PoolObject; a pool without clones keeps void here and
            // never matches a request.
            pool.kind = typeid(*clone);
            pool.pooledObjects.emplace_back(clone);
            clone->OnCreated();
        }
    }
}

PoolObject* PoolManager::Next(std::type_index kind) {
    if (!created)
        CreatePools();
    for (Pool& pool : pools) {
        if (pool.kind != kind)
            continue;
        // One turn of the ring at most, past clones that someone destroyed.
        for (std::size_t i = 0; i < pool.pooledObjects.size(); ++i) {
            // A copy, because pop_front destroys the front element. With clones A, B, C the ring
            // becomes B, C, A and A is returned.
            const Platform::Ref<PoolObject> next = pool.pooledObjects.front();
            pool.pooledObjects.pop_front();
            pool.pooledObjects.push_back(next);
            if (PoolObject* o = next.Get()) {
                o->OnSpawn();
                return o;
            }
        }
        // The first pool of a kind ends the search, even when it has no live clone left; a later
        // pool of the same kind is not tried.
        return nullptr;
    }
    return nullptr;
}
