#include "platform/scene/MissingReference.h"

#include <set>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

void ReportMissing(std::string_view what) {
    static std::set<std::string, std::less<>> reported;
    static long reportedIn = -1;
    const long scene = Runtime::HasCurrent() ? Runtime::Current().GetSceneSerial() : 0;
    if (scene != reportedIn) {
        reported.clear();
        reportedIn = scene;
    }
    if (!reported.emplace(what).second)
        return;
    Log::Error("{} is missing from the scene; calls to it are skipped", what);
}

}  // namespace Platform
