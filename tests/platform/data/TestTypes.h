#pragma once
// Component types for the data-layer tests, and a temporary assets folder.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/LazyTemplateRef.h"
#include "platform/data/SceneEvent.h"
#include "platform/data/TemplateRef.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Platform::Testing {

class Mover : public Component {
public:
    float speed = 1;
    float radius = 1;            // above 0
    std::vector<float> weights;  // each at least 0
    int count = 0;
    bool flag = false;
    std::string label;
    Color color;
    std::vector<Vector3> points;
    Ref<GameObject> target;
    Ref<Mover> other;
    TemplateRef<Mover> mobTemplate;
    std::vector<LazyTemplateRef<Mover>> later;  // read when asked for
    SceneEvent onHit;
    int awakeCountAtAwake = -1;  // sees whether fields were set before Awake

    inline static int resets = 0;

    void Awake() override { awakeCountAtAwake = count; }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    static void Reset() { ++resets; }

    static void Reflect(TypeBuilder<Mover>& t);
};

class Marker : public Component {
public:
    static void Reflect(TypeBuilder<Marker>&) {}
};

// A component whose one field must be written.
class Named : public Component {
public:
    std::string id;
    static void Reflect(TypeBuilder<Named>& t);
};

void RegisterTestTypes();

// A fresh folder of JSON files, removed with the object.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    void Write(const std::string& relative, const std::string& text) const;
    [[nodiscard]] const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace Platform::Testing
