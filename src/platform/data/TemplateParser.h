#pragma once
// Private to platform/data: the parser of scene, template and level files, which
// AssetLibrary calls for a file it has read (TemplateParser.cpp says how it reads).

#include <memory>
#include <string>

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"

namespace Platform {

class AssetLibrary;
class ObjectTemplate;

namespace detail {

// Parses `document`, read from `path`, into a template; its problems go to `errors`.
// Nested templates are loaded through `library`.
[[nodiscard]] std::shared_ptr<const ObjectTemplate> ParseTemplate(AssetLibrary& library,
                                                                  const std::string& path,
                                                                  const Json& document,
                                                                  LoadErrors& errors);

}  // namespace detail
}  // namespace Platform
