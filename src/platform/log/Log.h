#pragma once
// Log: the engine's one logging front, formatted with fmt and written by
// spdlog behind it. Tests capture lines through SetLogCapture.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace Platform::Log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view message);
// While set, every line is handed to `capture` as well as to the log sink.
void SetCapture(std::function<void(Level, std::string_view)> capture);
// Silences the console sink below `level` (tests keep errors, benchmarks keep nothing).
void SetConsoleLevel(Level level);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace Platform::Log
