#include "components/MCollisionHandler.h"

#include "platform/data/NearestName.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"

#include <map>

namespace Platform {

// The rules as any list of records, and then a check: each tag must be known
// to the project and carry one rule only. A rule that breaks it is left out
// before anything is read (its events would otherwise be bound to targets), and
// the others are read in place, because each event's targets are bound where it
// stands once the file's objects exist.
template <>
struct FieldCodec<std::vector<MCollisionHandler::CollisionRules>> {
    using Rules = std::vector<MCollisionHandler::CollisionRules>;
    using Generic = FieldCodec<MCollisionHandler::CollisionRules>;

    static void Read(Rules& out, const Json& v, ReadContext& ctx) {
        out.clear();
        if (!v.is_array())
            return ctx.Error("expected an array, found " + detail::DescribeJson(v));
        std::vector<std::size_t> kept;
        std::map<std::string, std::size_t> first;  // tag -> the rule that has it
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadContext::PathScope scope(ctx, i);
            const Json& rule = v[i];
            if (!rule.is_object()) {
                ctx.Error("expected a rule {\"_tag\", \"evt\"}, found " +
                          detail::DescribeJson(rule));
                continue;
            }
            const auto tag = rule.find("_tag");
            if (tag == rule.end()) {
                ctx.Error("missing field '_tag' of the rule");
                continue;
            }
            if (!tag->is_string()) {
                ReadContext::PathScope tagScope(ctx, "_tag");
                ctx.Error("expected a text, found " + detail::DescribeJson(*tag));
                continue;
            }
            ReadContext::PathScope tagScope(ctx, "_tag");
            const std::string name = tag->get<std::string>();
            if (!ProjectSettings::Current().HasTag(name)) {
                ctx.Error("unknown tag '" + name + "' (the tags are listed in project.json)" +
                          DidYouMean(name, ProjectSettings::Current().GetTags()));
                continue;
            }
            if (const auto [it, added] = first.emplace(name, i); !added) {
                ctx.Error("the tag '" + name + "' already has a rule (rules/" +
                          std::to_string(it->second) + "); a tag takes one rule");
                continue;
            }
            kept.push_back(i);
        }
        out.resize(kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            ReadContext::PathScope scope(ctx, kept[k]);
            Generic::Read(out[k], v[kept[k]], ctx);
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
