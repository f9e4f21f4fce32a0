#pragma once
// Private to platform/data: helpers shared by the template parser and builder,
// names and paths of objects in parsed files.

#include <string>
#include <string_view>

#include "platform/data/ObjectTemplate.h"

namespace Platform::detail {

inline const std::string& NameOf(const ObjectDesc& d) {
    static const std::string fallback = "GameObject";
    if (d.props.name)
        return *d.props.name;
    if (d.instanceOf)
        return NameOf(d.instanceOf->GetRoot());
    return fallback;
}

// The object a desc stands for: a template instance stands for the template's root.
inline const ObjectDesc& Effective(const ObjectDesc& d) {
    return d.instanceOf ? Effective(d.instanceOf->GetRoot()) : d;
}

inline std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

inline std::string_view TrimSlash(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}

// The desc at a root-relative path inside a template ("" is the root).
inline const ObjectDesc* FindInTemplate(const ObjectDesc& root, std::string_view path) {
    const ObjectDesc* current = &Effective(root);
    path = TrimSlash(path);
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const ObjectDesc* next = nullptr;
        for (const ObjectDesc& c : current->children) {
            if (NameOf(c) == name) {
                next = &Effective(c);
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

}  // namespace Platform::detail
