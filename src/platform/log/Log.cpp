/*
 * Passes each message first to an optional capture callback, then to one shared stderr logger;
 * both are function-local statics, created on first use.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Platform::Log {

namespace {

std::function<void(Level, std::string_view)>& Capture() {
    static std::function<void(Level, std::string_view)> capture;
    return capture;
}

spdlog::logger& Logger() {
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("roadguard");
        l->set_pattern("[%l] %v");
        // The level filters the console only: a Debug message is dropped here but still reaches
        // the capture.
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    // Reached only by a value outside the enum; leaving out a default lets compilers warn about an
    // unhandled level.
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    if (Capture())
        Capture()(level, message);
    Logger().log(ToSpd(level), message);
}

// An empty function turns capturing off, as Write tests it before calling.
void SetCapture(std::function<void(Level, std::string_view)> capture) {
    Capture() = std::move(capture);
}

void SetConsoleLevel(Level level) {
    Logger().set_level(ToSpd(level));
}

}  // namespace Platform::Log
