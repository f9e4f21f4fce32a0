#pragma once
// Scene: the set of game objects loaded together. The Runtime holds the active
// scene (replaced by LoadScene) and a persistent scene for objects marked to
// survive loads. A scene owns its objects; the tree is kept by their Transforms.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace Platform {

class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] Runtime& GetRuntime() const { return *runtime_; }

    // Every object of the scene, in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& GetObjects() const {
        return objects_;
    }
    [[nodiscard]] std::vector<GameObject*> GetRootObjects() const;
    // The object at "/Root/Child" (leading slash optional), or null.
    [[nodiscard]] GameObject* FindByPath(std::string_view path) const;

private:
    friend class Runtime;

    Runtime* runtime_;  // not owned: the runtime owns its scenes
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace Platform
