#pragma once
// GlTiming: how long the renderer's thread spends inside GL calls, for the render
// benchmarks. libepoxy dispatches every GL entry point through a writable global
// function pointer; Install points those of the calls the renderer makes at a
// wrapper that reads the clock around the real call and adds the time to its
// kind (uploads, draws, state). A frame's own CPU time is then its wall time less
// the time inside GL. A call missing from the list counts as ours, so the own
// figure is an upper bound. Desktop only (the browser build has no libepoxy).
//
// Rule: install and remove on the thread that draws, outside any GL call.

#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <type_traits>

namespace Bench::GlTiming {

using Clock = std::chrono::steady_clock;

enum Kind : int { kUpload, kDraw, kState, kKinds };

struct Totals {
    std::int64_t ns[kKinds] = {};
    int calls = 0;
    [[nodiscard]] double Ms(Kind k) const { return static_cast<double>(ns[k]) * 1e-6; }
    [[nodiscard]] double AllMs() const { return Ms(kUpload) + Ms(kDraw) + Ms(kState); }
};

// Since the last Reset.
inline Totals totals;
inline void Reset() {
    totals = {};
}

template <auto& Slot, Kind K, class F = std::remove_reference_t<decltype(Slot)>>
struct Hook;

template <auto& Slot, Kind K, class R, class... A>
struct Hook<Slot, K, R (*)(A...)> {
    static inline R (*real)(A...) = nullptr;

    static R Call(A... args) {
        // An entry point still unresolved when installed is epoxy's stub, which resolves
        // only while its pointer points at itself: put it back for the call, keep what the
        // call left there and step back in.
        Slot = real;
        const Clock::time_point t0 = Clock::now();
        if constexpr (std::is_void_v<R>) {
            real(args...);
            Done(t0);
        } else {
            R r = real(args...);
            Done(t0);
            return r;
        }
    }
    static void Install() {
        if (Slot != &Call) {
            real = Slot;
            Slot = &Call;
        }
    }
    static void Remove() {
        if (Slot == &Call)
            Slot = real;
    }

private:
    static void Done(Clock::time_point t0) {
        totals.ns[K] +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        ++totals.calls;
        real = Slot;
        Slot = &Call;
    }
};

// Every GL call the renderer's frame makes, by kind.
template <class Each>
void ForEachHook(Each&& each) {
    each.template operator()<Hook<epoxy_glBufferData, kUpload>>();
    each.template operator()<Hook<epoxy_glBufferSubData, kUpload>>();
    each.template operator()<Hook<epoxy_glTexImage2D, kUpload>>();
    each.template operator()<Hook<epoxy_glTexSubImage2D, kUpload>>();
    each.template operator()<Hook<epoxy_glDrawElements, kDraw>>();
    each.template operator()<Hook<epoxy_glDrawElementsInstanced, kDraw>>();
    each.template operator()<Hook<epoxy_glDrawArraysInstanced, kDraw>>();
    each.template operator()<Hook<epoxy_glClear, kDraw>>();
    each.template operator()<Hook<epoxy_glFlush, kDraw>>();
    each.template operator()<Hook<epoxy_glGetUniformLocation, kState>>();
    each.template operator()<Hook<epoxy_glBindVertexArray, kState>>();
    each.template operator()<Hook<epoxy_glBindBuffer, kState>>();
    each.template operator()<Hook<epoxy_glEnableVertexAttribArray, kState>>();
    each.template operator()<Hook<epoxy_glVertexAttribPointer, kState>>();
    each.template operator()<Hook<epoxy_glVertexAttribIPointer, kState>>();
    each.template operator()<Hook<epoxy_glVertexAttribDivisor, kState>>();
    each.template operator()<Hook<epoxy_glEnable, kState>>();
    each.template operator()<Hook<epoxy_glDisable, kState>>();
    each.template operator()<Hook<epoxy_glUseProgram, kState>>();
    each.template operator()<Hook<epoxy_glUniform1i, kState>>();
    each.template operator()<Hook<epoxy_glUniform2f, kState>>();
    each.template operator()<Hook<epoxy_glUniform3f, kState>>();
    each.template operator()<Hook<epoxy_glUniformMatrix4fv, kState>>();
    each.template operator()<Hook<epoxy_glBindTexture, kState>>();
    each.template operator()<Hook<epoxy_glActiveTexture, kState>>();
    each.template operator()<Hook<epoxy_glTexParameteri, kState>>();
    each.template operator()<Hook<epoxy_glGenerateMipmap, kState>>();
    each.template operator()<Hook<epoxy_glGenTextures, kState>>();
    each.template operator()<Hook<epoxy_glDeleteTextures, kState>>();
    each.template operator()<Hook<epoxy_glGenBuffers, kState>>();
    each.template operator()<Hook<epoxy_glGenVertexArrays, kState>>();
    each.template operator()<Hook<epoxy_glPixelStorei, kState>>();
    each.template operator()<Hook<epoxy_glFrontFace, kState>>();
    each.template operator()<Hook<epoxy_glCullFace, kState>>();
    each.template operator()<Hook<epoxy_glDepthMask, kState>>();
    each.template operator()<Hook<epoxy_glDepthFunc, kState>>();
    each.template operator()<Hook<epoxy_glBlendFunc, kState>>();
    each.template operator()<Hook<epoxy_glPolygonOffset, kState>>();
    each.template operator()<Hook<epoxy_glViewport, kState>>();
    each.template operator()<Hook<epoxy_glScissor, kState>>();
    each.template operator()<Hook<epoxy_glClearColor, kState>>();
}

inline void Install() {
    ForEachHook([]<class H>() { H::Install(); });
}
inline void Remove() {
    ForEachHook([]<class H>() { H::Remove(); });
}

// What reading the clock twice costs, in nanoseconds: each timed call adds about this
// much to the GL figure (and nothing to the own one).
[[nodiscard]] inline double ClockPairNs() {
    constexpr int kReads = 200000;
    const Clock::time_point t0 = Clock::now();
    Clock::time_point last = t0;
    for (int i = 0; i < kReads; ++i)
        last = Clock::now();
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(last - t0).count()) *
           2.0 / kReads;
}

}  // namespace Bench::GlTiming
