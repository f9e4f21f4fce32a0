#pragma once
// What a component does when the scene lacks something it calls: it skips the
// call, and the first such skip of each missing thing in a scene is logged as
// a data error. The game stays responsive on a broken scene, and the log says
// once what to fix instead of once a frame.

#include <string_view>

namespace Platform {

// Logs "<what> is missing from the scene; calls to it are skipped" the first
// time `what` is reported since the current scene was loaded.
void ReportMissing(std::string_view what);

// Returns `target` when it is set; otherwise reports `what` and returns null.
template <class T>
[[nodiscard]] T* CheckPresent(T* target, std::string_view what) {
    if (!target)
        ReportMissing(what);
    return target;
}

}  // namespace Platform
