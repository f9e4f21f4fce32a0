#include "platform/data/ProjectSettings.h"

#include <algorithm>

namespace Platform {

ProjectSettings& ProjectSettings::Current() {
    static ProjectSettings settings;
    return settings;
}

void ProjectSettings::Load(const Json& document, const std::string& file, LoadErrors& errors) {
    if (!document.is_object()) {
        errors.push_back({file, "", "expected an object of settings"});
        return;
    }
    document_ = document;
    if (const auto it = document.find("layers"); it != document.end()) {
        if (!it->is_array() || it->size() > 32) {
            errors.push_back({file, "/layers", "expected an array of at most 32 layer names"});
        } else {
            std::vector<std::string> layers;
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& v = (*it)[i];
                if (!v.is_string()) {
                    errors.push_back({file, "/layers/" + std::to_string(i), "expected a name"});
                    layers.emplace_back();
                } else {
                    layers.push_back(v.get<std::string>());
                }
            }
            layers_ = std::move(layers);
        }
    }
    if (const auto it = document.find("tags"); it != document.end()) {
        if (!it->is_array()) {
            errors.push_back({file, "/tags", "expected an array of tag names"});
        } else {
            tags_ = {"Untagged"};
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& v = (*it)[i];
                if (!v.is_string()) {
                    errors.push_back({file, "/tags/" + std::to_string(i), "expected a name"});
                } else if (!HasTag(v.get<std::string>())) {
                    tags_.push_back(v.get<std::string>());
                }
            }
        }
    }
    if (const auto it = document.find("fixedStep"); it != document.end()) {
        if (!it->is_number() || it->get<float>() <= 0) {
            errors.push_back({file, "/fixedStep", "expected a positive number of seconds"});
        } else {
            fixedStep_ = it->get<float>();
        }
    }
    for (const auto& [name, reader] : sectionReaders_)
        reader(GetSection(name), file, errors);
}

void ProjectSettings::AddSectionReader(std::string name, SectionReader reader) {
    for (auto& [existing, r] : sectionReaders_) {
        if (existing == name) {
            r = std::move(reader);
            return;
        }
    }
    sectionReaders_.emplace_back(std::move(name), std::move(reader));
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    const auto it = std::find(layers_.begin(), layers_.end(), name);
    return (it == layers_.end() || name.empty()) ? -1 : static_cast<int>(it - layers_.begin());
}

std::string ProjectSettings::LayerToName(int layer) const {
    return (layer >= 0 && layer < static_cast<int>(layers_.size())) ? layers_[layer]
                                                                    : std::string{};
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

const Json& ProjectSettings::GetSection(std::string_view name) const {
    static const Json null;
    const auto it = document_.find(name);
    return it == document_.end() ? null : *it;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0)
            m.value |= 1u << layer;
    }
    return m;
}

}  // namespace Platform
