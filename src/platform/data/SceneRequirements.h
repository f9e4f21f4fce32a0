#pragma once
// A scene file's "requires" list: the single-instance component types that the
// scene's code calls and that the scene must therefore hold, exactly once each
// (template instances in the file count; objects made at run time, such as the
// level, do not). A listed type the scene lacks is a load error, so --validate
// fails on it, and a normal run logs it once and skips the calls that need it.
// Internal to the data layer: the parser reads the list, the scene loader
// passes what is missing on to the missing-reference log.

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"
#include "platform/data/ObjectTemplate.h"

namespace Platform::detail {

// Reads `list`, the value of a scene file's "requires", into t.requiredTypes and
// t.missingTypes, checking it against the file's parsed objects. Call it once the
// objects are parsed; problems go to `errors` with the file and JSON path.
void ReadSceneRequirements(const Json& list, ObjectTemplate& t, LoadErrors& errors);

}  // namespace Platform::detail
