#include "platform/scene/MissingReference.h"

#include <set>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

namespace {

// True the first time `what` is seen in the current scene. The record starts
// afresh with each scene load, in this runtime or another (as in tests).
bool IsFirstReport(std::string_view what) {
    static std::set<std::string, std::less<>> reported;
    static long reportedIn = -1;
    const long scene = Runtime::HasCurrent() ? Runtime::Current().GetSceneSerial() : 0;
    if (scene != reportedIn) {
        reported.clear();
        reportedIn = scene;
    }
    return reported.emplace(what).second;
}

}  // namespace

void ReportMissing(std::string_view what) {
    if (IsFirstReport(what))
        Log::Error("{} is missing from the scene; calls to it are skipped", what);
}

void NoteReported(std::string_view what) {
    (void)IsFirstReport(what);
}

}  // namespace Platform
