#include "platform/scene/MissingReference.h"

#include <set>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

void ReportMissing(std::string_view what) {
    static std::set<std::string, std::less<>> reported;
    static int reportedInLoad = -1;
    const int load = Runtime::HasCurrent() ? Runtime::Current().GetSceneLoadCount() : 0;
    if (load != reportedInLoad) {
        reported.clear();
        reportedInLoad = load;
    }
    if (!reported.emplace(what).second)
        return;
    Log::Error("{} is missing from the scene; calls to it are skipped", what);
}

}  // namespace Platform
