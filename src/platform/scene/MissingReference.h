#pragma once
// What a component does when the scene lacks something it calls: it skips the
// call, and the first such skip of each missing thing in a scene is logged as
// a data error. The game stays responsive on a broken scene, and the log says
// once what to fix instead of once a frame.
//
// Each missing thing is logged once in all, not once per place that finds it:
//   - a reference the data names but that does not resolve is a load error with
//     its file and JSON path; code reads such a field with a plain `if`;
//   - a single-instance component the scene's "requires" list names but the
//     scene lacks is a load error too, and the loader notes it here, so the
//     calls that skip it stay quiet (NoteReported);
//   - anything else (a single instance the scene does not declare, a reference
//     that only run time can leave empty) is reported by the first call that
//     misses it (ReportMissing, CheckPresent, Singleton<T>::Get).

#include <string_view>

namespace Platform {

// Logs "<what> is missing from the scene; calls to it are skipped" the first
// time `what` is reported or noted since the current scene was loaded.
void ReportMissing(std::string_view what);

// Counts `what` as reported in the current scene without logging it: for a
// loader that has already logged the same fault as a load error.
void NoteReported(std::string_view what);

// Returns `target` when it is set; otherwise reports `what` and returns null.
template <class T>
[[nodiscard]] T* CheckPresent(T* target, std::string_view what) {
    if (!target)
        ReportMissing(what);
    return target;
}

}  // namespace Platform
