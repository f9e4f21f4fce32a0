#pragma once
// MCollisionHandler: fires a scene event chosen by the tag of whatever its
// object bumps into (the contact-enter hook; triggers do not count). The rules
// are read into dicEvts in the start hook; a contact whose tag has no rule
// does nothing. A tag may carry one rule only: a repeated tag (or one the
// project does not know, or none) is a load error, and that rule is left out;
// the others are kept. Rules built by code with a repeated tag keep the first
// rule for it; the start hook logs the repeat.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/SceneEvent.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;
}  // namespace Platform

class MCollisionHandler : public Platform::Component {
public:
    struct CollisionRules {
        std::string _tag;
        Platform::SceneEvent evt;

        static void Reflect(Platform::StructBuilder<CollisionRules>& b);
    };

    static void Reflect(Platform::TypeBuilder<MCollisionHandler>& t);

    void Start() override;
    void OnCollisionEnter(const Platform::Collision& collision) override;

    std::vector<CollisionRules> rules;

private:
    // Tag to the index in `rules` of its rule.
    std::unordered_map<std::string, std::size_t> dicEvts;
};
