#pragma once
// ProjectSettings: the project-wide settings read from assets/project.json:
// physics layer names (index = position, at most 32), tags, and sections that
// platform services read for themselves ("physics", "tween", ...).

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"

namespace Platform {

class ProjectSettings {
public:
    // The settings in force (defaults until Load succeeds).
    [[nodiscard]] static ProjectSettings& Current();

    // Reads the file; problems are added to `errors` and defaults kept for them.
    void Load(const Json& document, const std::string& file, LoadErrors& errors);

    [[nodiscard]] int NameToLayer(std::string_view name) const;  // -1 if unknown
    [[nodiscard]] std::string LayerToName(int layer) const;      // "" if unknown
    [[nodiscard]] bool HasTag(std::string_view tag) const;
    [[nodiscard]] const std::vector<std::string>& GetLayers() const { return layers_; }
    [[nodiscard]] const std::vector<std::string>& GetTags() const { return tags_; }
    // A named section of the file, or null when absent.
    [[nodiscard]] const Json& GetSection(std::string_view name) const;
    [[nodiscard]] float GetFixedStep() const { return fixedStep_; }

    // A platform kind that owns a section reads it on every Load (validation included),
    // after layers and tags. The reader gets a null Json when the section is absent and
    // reports problems to `errors`. Adding a reader under the same name again replaces it.
    using SectionReader =
        std::function<void(const Json& section, const std::string& file, LoadErrors& errors)>;
    void AddSectionReader(std::string name, SectionReader reader);

private:
    std::vector<std::string> layers_{"Default"};
    std::vector<std::string> tags_{"Untagged"};
    float fixedStep_ = 0.02f;
    Json document_ = Json::object();
    std::vector<std::pair<std::string, SectionReader>> sectionReaders_;
};

// A bit mask of layers, as physics queries take it.
struct LayerMask {
    unsigned value = 0;

    [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
    [[nodiscard]] static int NameToLayer(std::string_view name) {
        return ProjectSettings::Current().NameToLayer(name);
    }
    [[nodiscard]] constexpr bool Contains(int layer) const { return (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return {~0u}; }
};

}  // namespace Platform
