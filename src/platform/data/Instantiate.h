#pragma once
// Instantiate: makes a copy of an object template under `parent` (or as a root
// of the active scene), keeping the template's local position, rotation and
// scale relative to that parent. Creation hooks run at once; start hooks run
// before the copy's first frame hook. Returns the root's T, or null for an
// unset template.

#include "platform/data/TemplateRef.h"
#include "platform/scene/GameObject.h"

namespace Platform {

GameObject* InstantiateRoot(const ObjectTemplate& t, Transform* parent);

template <class T>
T* Instantiate(const TemplateRef<T>& ref, Transform* parent = nullptr) {
    if (!ref.asset)
        return nullptr;
    GameObject* root = InstantiateRoot(*ref.asset, parent);
    if (!root)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return root;
    } else {
        return root->GetComponent<T>();
    }
}

}  // namespace Platform
