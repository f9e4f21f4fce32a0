/*
 * Searches a parsed template depth first for an active object with a given tag and stops at the
 * first match. Each property is resolved through the chain of nested instances, while children are
 * taken from the template root the chain ends at.
 */
#include "platform/data/TemplateQuery.h"

#include <optional>
#include <string>

#include "platform/data/TemplatePaths.h"

namespace Platform {

namespace {

// A property as the object stands in the tree: the instance's own, else its template root's.
template <class V>
std::optional<V> PropOf(const ObjectDesc& d, std::optional<V> ObjectProps::*prop) {
    if (d.props.*prop)
        return d.props.*prop;
    return d.instanceOf && !d.instanceOf->roots.empty() ? PropOf(d.instanceOf->GetRoot(), prop)
                                                        : std::nullopt;
}

bool FindTagged(const ObjectDesc& d, std::string_view tag) {
    // An unset flag counts as active; an inactive object hides its whole subtree, so its children
    // are not searched.
    if (!PropOf(d, &ObjectProps::active).value_or(true))
        return false;
    if (PropOf(d, &ObjectProps::tag) == tag)
        return true;
    for (const ObjectDesc& child : detail::Effective(d).children) {
        if (FindTagged(child, tag))
            return true;
    }
    return false;
}

}  // namespace

bool HasActiveTaggedObject(const ObjectTemplate& t, std::string_view tag) {
    for (const ObjectDesc& root : t.roots) {
        if (FindTagged(root, tag))
            return true;
    }
    return false;
}

}  // namespace Platform
