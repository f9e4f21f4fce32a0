#pragma once
// ProjectSettings: the project-wide settings read from assets/project.json:
// physics layer names (index = position, at most 32), tags, the fixed step, and
// sections that platform kinds read for themselves ("physics", "tween", ...).
// A key that is neither a setting nor a registered section is an error, as an
// unknown field of a component is.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"

namespace Platform {

class ReadContext;

class ProjectSettings {
public:
    // The settings in force (defaults until Load succeeds).
    [[nodiscard]] static ProjectSettings& Current();

    // Reads the file from the defaults up; problems are added to `errors` and the
    // defaults kept for them. Runs every section reader.
    void Load(const Json& document, const std::string& file, LoadErrors& errors);

    [[nodiscard]] int NameToLayer(std::string_view name) const;  // -1 if unknown
    [[nodiscard]] std::string LayerToName(int layer) const;      // "" if unknown
    [[nodiscard]] bool HasTag(std::string_view tag) const;
    [[nodiscard]] const std::vector<std::string>& GetLayers() const { return layers_; }
    [[nodiscard]] const std::vector<std::string>& GetTags() const { return tags_; }
    [[nodiscard]] float GetFixedStep() const { return fixedStep_; }  // seconds, > 0

    // A platform kind that owns a section of the file reads it on every Load (validation
    // included), after the layers, tags and fixed step, which `project` then holds. The
    // section is null when absent; `ctx` stands at its JSON path and takes its problems.
    // Adding a reader under the same name again replaces it.
    using SectionReader =
        std::function<void(const Json& section, const ProjectSettings& project, ReadContext& ctx)>;
    static void AddSectionReader(std::string name, SectionReader reader);

private:
    std::vector<std::string> layers_{"Default"};
    std::vector<std::string> tags_{"Untagged"};
    float fixedStep_ = 0.02f;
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
