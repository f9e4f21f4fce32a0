/*
 * Fills a ProjectSettings from a JSON document and answers lookups of layers and tags. Load reads
 * the plain fields into a local struct, moves them into the members and only then runs the section
 * readers, so a reader can already look up layers and tags. The readers sit in one list shared by
 * every instance, and a section's reader has to be added before Load or its key is reported as
 * unknown.
 */
#include "platform/data/ProjectSettings.h"

#include <algorithm>

#include "platform/data/DataFile.h"

namespace Platform {

namespace {

// project.json as written; the sections are read by their owners.
struct ProjectFile {
    std::vector<std::string> layers{"Default"};
    std::vector<std::string> tags;
    float fixedStep = 0.02f;

    static void Reflect(StructBuilder<ProjectFile>& s) {
        s.Name("ProjectSettings");
        // A layer is one bit of the 32-bit mask, so index 31 is the last that fits. A longer list
        // is refused whole and leaves {"Default"} in place.
        s.Field("layers", &ProjectFile::layers, MaxEntries(32));
        s.Field("tags", &ProjectFile::tags, NotEmpty());
        s.Field("fixedStep", &ProjectFile::fixedStep, Between(0.001, 0.1));
    }
};

// A function-local static is built on first use, so readers can be added during static
// initialisation in whatever order source files run.
std::vector<std::pair<std::string, ProjectSettings::SectionReader>>& SectionReaders() {
    static std::vector<std::pair<std::string, ProjectSettings::SectionReader>> readers;
    return readers;
}

// Reports a name listed twice; "" entries were reported by their rule or are blank slots.
void CheckListedOnce(const std::vector<std::string>& names, const char* key, const char* what,
                     ReadContext& ctx) {
    ReadContext::PathScope list(ctx, key);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Looks only at the names before this one, so ["A", "B", "A"] gives one error, at index 2.
        if (!names[i].empty() &&
            std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
                names.begin() + static_cast<std::ptrdiff_t>(i)) {
            ReadContext::PathScope entry(ctx, i);
            ctx.Error(std::string(what) + " '" + names[i] + "' is listed twice");
        }
    }
}

}  // namespace

ProjectSettings& ProjectSettings::Current() {
    static ProjectSettings settings;
    return settings;
}

void ProjectSettings::Load(const Json& document, const std::string& file, LoadErrors& errors) {
    DataFileContext ctx(file, errors);
    ProjectFile f;
    detail::ReadStruct(FieldCodec<ProjectFile>::Info(), &f, document, ctx,
                       [](std::string_view key) {
                           return std::any_of(SectionReaders().begin(), SectionReaders().end(),
                                              [key](const auto& r) { return r.first == key; });
                       });
    CheckListedOnce(f.layers, "layers", "layer", ctx);
    CheckListedOnce(f.tags, "tags", "tag", ctx);
    // Layers keep their blank and repeated entries, because dropping one would shift the index of
    // those after it.
    layers_ = std::move(f.layers);
    tags_ = {"Untagged"};
    for (std::string& tag : f.tags) {
        // HasTag searches the list being built, so ["Enemy", "", "Enemy"] ends as {"Untagged",
        // "Enemy"}.
        if (!tag.empty() && !HasTag(tag))
            tags_.push_back(std::move(tag));
    }
    fixedStep_ = f.fixedStep;
    static const Json absent;
    for (const auto& [name, reader] : SectionReaders()) {
        const auto it = document.is_object() ? document.find(name) : document.end();
        ReadContext::PathScope scope(ctx, name);
        reader(it == document.end() ? absent : *it, *this, ctx);
    }
}

void ProjectSettings::AddSectionReader(std::string name, SectionReader reader) {
    for (auto& [existing, r] : SectionReaders()) {
        // Replacing in place keeps the reader's position in the running order.
        if (existing == name) {
            r = std::move(reader);
            return;
        }
    }
    SectionReaders().emplace_back(std::move(name), std::move(reader));
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    const auto it = std::find(layers_.begin(), layers_.end(), name);
    // Blank slots are stored as "", so an empty name could match one and has to be turned away
    // here.
    return (it == layers_.end() || name.empty()) ? -1 : static_cast<int>(it - layers_.begin());
}

std::string ProjectSettings::LayerToName(int layer) const {
    return (layer >= 0 && layer < static_cast<int>(layers_.size())) ? layers_[layer]
                                                                    : std::string{};
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Unknown names add no bit. With layers {"Default", "Player", "Enemy"}, asking for
        // "Default" and "Enemy" gives 1 | 4 = 5.
        if (layer >= 0)
            m.value |= 1u << layer;
    }
    return m;
}

}  // namespace Platform
