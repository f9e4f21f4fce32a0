#include "components/MCollisionHandler.h"

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"

namespace Platform {

// The rules as any list of records, and then a check: each tag must be known
// to the project and carry one rule only. Read in place, because each event's
// targets are bound where it stands once the file's objects exist.
template <>
struct FieldCodec<std::vector<MCollisionHandler::CollisionRules>> {
    using Rules = std::vector<MCollisionHandler::CollisionRules>;
    using Generic = FieldCodec<MCollisionHandler::CollisionRules>;

    static void Read(Rules& out, const Json& v, ReadContext& ctx) {
        out.clear();
        if (!v.is_array())
            return ctx.Error("expected an array, found " + detail::DescribeJson(v));
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadContext::PathScope scope(ctx, i);
            Generic::Read(out[i], v[i], ctx);
            ReadContext::PathScope tag(ctx, "_tag");
            const std::string& name = out[i]._tag;
            if (!ProjectSettings::Current().HasTag(name))
                ctx.Error("unknown tag '" + name + "' (the tags are listed in project.json)");
            for (std::size_t k = 0; k < i; ++k) {
                if (out[k]._tag == name) {
                    ctx.Error("the tag '" + name + "' already has a rule (rules/" +
                              std::to_string(k) + "); a tag takes one rule");
                    break;
                }
            }
        }
    }
    static Json Write(const Rules& rules) {
        Json a = Json::array();
        for (const auto& r : rules)
            a.push_back(Generic::Write(r));
        return a;
    }
};

}  // namespace Platform

void MCollisionHandler::CollisionRules::Reflect(Platform::StructBuilder<CollisionRules>& b) {
    b.Field("_tag", &CollisionRules::_tag).Field("evt", &CollisionRules::evt);
}

void MCollisionHandler::Reflect(Platform::TypeBuilder<MCollisionHandler>& t) {
    t.Field("rules", &MCollisionHandler::rules);
}

void MCollisionHandler::Start() {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const CollisionRules& rule = rules[i];
        if (!dicEvts.emplace(rule._tag, i).second) {
            Platform::Log::Error("{}: MCollisionHandler: a second rule for the tag '{}' is ignored",
                                 GetTransform().GetPath(), rule._tag);
        }
    }
}

void MCollisionHandler::OnCollisionEnter(const Platform::Collision& collision) {
    const auto it = dicEvts.find(collision.gameObject->GetTag());
    if (it == dicEvts.end() || it->second >= rules.size())
        return;
    const Platform::SceneEvent& evt = rules[it->second].evt;
    if (!evt.IsEmpty())
        evt.Invoke();
}
