/*
 * Gives the data tests their component types and a folder of asset files. Reflect ties JSON names
 * to members, and RegisterTestTypes makes the types known by name, which must happen before a
 * scene using them is loaded. TempAssets makes its folder when built, fills it through Write and
 * removes it when destroyed.
 */
#include "TestTypes.h"

#include <fstream>
#include <random>

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"

namespace Platform::Testing {

void Mover::Reflect(TypeBuilder<Mover>& t) {
    // The names are those the test files use; "template" differs from its member because it is a
    // C++ keyword.
    t.Field("speed", &Mover::speed)
        .Field("radius", &Mover::radius, Above(0))
        .Field("weights", &Mover::weights, AtLeast(0))
        .Field("count", &Mover::count)
        .Field("flag", &Mover::flag)
        .Field("label", &Mover::label)
        .Field("color", &Mover::color)
        .Field("points", &Mover::points)
        .Field("target", &Mover::target)
        .Field("other", &Mover::other)
        .Field("template", &Mover::mobTemplate)
        .Field("later", &Mover::later)
        .Field("onHit", &Mover::onHit)
        .Operation("Bump", &Mover::Bump)
        .Operation("Add", &Mover::Add)
        .Operation("Reset", &Mover::Reset);
}

void Named::Reflect(TypeBuilder<Named>& t) {
    t.Field("id", &Named::id, Required() | NotEmpty());
}

void RegisterTestTypes() {
    TypeRegistry::Instance().Register<Mover>("Mover");
    TypeRegistry::Instance().Register<Marker>("Marker");
    TypeRegistry::Instance().Register<Named>("Named");
}

TempAssets::TempAssets() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("roadguard-assets-" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    // Needs root_, so it comes last.
    Write("project.json", R"({"layers": ["Default", "Ground"], "tags": ["Player"]})");
}

TempAssets::~TempAssets() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace Platform::Testing
