#pragma once
// TemplateQuery: questions about a parsed template as a whole, asked before
// it is built (by a type's template check, see TypeBuilder::CheckTemplate).
// Template instances inside it count with the tag, name and active flag their
// instance gives them, falling back to their template's.

#include <string_view>

#include "platform/data/ObjectTemplate.h"

namespace Platform {

// Whether an object of the tree carries `tag` and starts active (its parents too).
[[nodiscard]] bool HasActiveTaggedObject(const ObjectTemplate& t, std::string_view tag);

}  // namespace Platform
