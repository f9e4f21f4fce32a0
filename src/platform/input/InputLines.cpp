/*
 * Turns the text lines of a play recording into typed values and back. A line passes through
 * ParseInputLine, which judges it alone, then InputLineRules::Take, which judges it against the
 * lines before it, and AppendInputLine, which files it by time or under the latest frame.
 * ParseInputLines drives that chain with one InputLineRules for the whole stream, because the
 * rules carry the line number, the last time and the open press from line to line. A failed step
 * returns nothing and puts the reason in an error string. FormatInputLine goes the other way, from
 * value to text.
 */
#include "platform/input/InputLines.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/FileAccess.h"
#include "platform/data/Json.h"

namespace Platform {

namespace {

// The largest screen side a recording may name, as --screen allows.
constexpr double kMaxScreenSide = 16384;

// These words must stay the ones ParseInputLine accepts, or a written recording could not be read
// back.
const char* TypeName(PointerEventType t) {
    switch (t) {
        case PointerEventType::Down:
            return "down";
        case PointerEventType::Move:
            return "move";
        case PointerEventType::Up:
            return "up";
    }
    return "";
}

// Reads a finite number under `key`; "" when fine, else why not.
std::string ReadNumber(const Json& object, const char* key, double& out) {
    const auto it = object.find(key);
    if (it == object.end())
        return fmt::format("missing \"{}\"", key);
    // Whole numbers count as numbers too, so 270 and 270.0 both pass and end up as the same
    // double.
    if (!it->is_number())
        return fmt::format("\"{}\" must be a number, found {}", key, it->dump());
    out = it->get<double>();
    if (!std::isfinite(out))
        return fmt::format("\"{}\" must be a finite number", key);
    return {};
}

// Reads a screen side in whole pixels under `key`; "" when fine, else why not.
std::string ReadSide(const Json& object, const char* key, int& out) {
    double value = 0;
    if (std::string problem = ReadNumber(object, key, value); !problem.empty())
        return problem;
    // The range is checked before the cast, so the value always fits an int. 540.5 fails because
    // its floor is 540, and 0 fails the lower bound.
    if (value < 1 || value > kMaxScreenSide || value != std::floor(value))
        return fmt::format("\"{}\" must be a whole number of pixels from 1 to {}", key,
                           kMaxScreenSide);
    out = static_cast<int>(value);
    return {};
}

// The keys each type of line takes besides "t" and "type".
struct LineKind {
    const char* type;
    std::vector<const char*> keys;
};

// Both key checks in ParseInputLine read this table. A new type of line needs an entry here and
// its own branch at the end of ParseInputLine; with the entry alone it would come out as a
// VisibilityLine.
const std::vector<LineKind>& LineKinds() {
    static const std::vector<LineKind> kinds = {{"down", {"x", "y"}},
                                                {"move", {"x", "y"}},
                                                {"up", {"x", "y"}},
                                                {"frame", {"dt"}},
                                                {"resize", {"width", "height"}},
                                                {"hide", {}},
                                                {"show", {}}};
    return kinds;
}

bool IsKnownKey(std::string_view key) {
    if (key == "t" || key == "type")
        return true;
    // The key is a string_view, so find compares the text of each entry, not its pointer.
    return std::any_of(LineKinds().begin(), LineKinds().end(), [key](const LineKind& kind) {
        return std::find(kind.keys.begin(), kind.keys.end(), key) != kind.keys.end();
    });
}

// The "type" of a line, when it can be read at all.
std::optional<PointerEventType> PointerTypeOfLine(std::string_view line) {
    // With exceptions turned off, broken JSON parses to a discarded value, which is not an object
    // and so gives nothing. The other keys are not looked at, so a "down" with a missing "x" is
    // still recognised as a "down".
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        return std::nullopt;
    const std::string type = j["type"].get<std::string>();
    if (type == "down")
        return PointerEventType::Down;
    if (type == "up")
        return PointerEventType::Up;
    if (type == "move")
        return PointerEventType::Move;
    return std::nullopt;
}

double TimeOf(const InputLine& line) {
    // Each alternative of InputLine needs a member called `time` for this to compile.
    return std::visit([](const auto& l) { return l.time; }, line);
}

std::optional<InputLine> ParsePointer(const Json& j, double time, PointerEventType type,
                                      std::string& error) {
    double x = 0, y = 0;
    // The pairs hold pointers, so ReadNumber writes straight into x and y. The first key that
    // fails ends the loop, so a line reports one problem at a time.
    for (auto [key, out] : {std::pair{"x", &x}, std::pair{"y", &y}}) {
        if (std::string problem = ReadNumber(j, key, *out); !problem.empty()) {
            error = std::move(problem);
            return std::nullopt;
        }
    }
    const Vector2 position{static_cast<float>(x), static_cast<float>(y)};
    // A double can be finite and still too large for a float: 1e300 passes ReadNumber but not this
    // check. Negative positions are accepted.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        error = "\"x\" and \"y\" must fit in a float";
        return std::nullopt;
    }
    return PointerEvent{type, position, time};
}

std::optional<InputLine> ParseFrame(const Json& j, double time, std::string& error) {
    double dt = 0;
    if (std::string problem = ReadNumber(j, "dt", dt); !problem.empty()) {
        error = std::move(problem);
        return std::nullopt;
    }
    // The window never steps more than a tenth of a second; --dt allows up to 1. The
    // step is kept as a float: a dt too small for one would be a frame of no time,
    // which a recording of the replay could not write back.
    const auto step = static_cast<float>(dt);
    // The upper bound is tested on the double, so 1.00000001 is refused though it would round to 1
    // as a float. The test on `step` catches the other end: 1e-60 is above 0 as a double but
    // becomes 0 as a float.
    if (dt <= 0 || dt > 1 || step <= 0) {
        error = "\"dt\" must be more than 0 and at most 1 (seconds)";
        return std::nullopt;
    }
    return FrameLine{time, step};
}

std::optional<InputLine> ParseResize(const Json& j, double time, std::string& error) {
    ScreenSize size;
    for (auto [key, out] : {std::pair{"width", &size.width}, std::pair{"height", &size.height}}) {
        if (std::string problem = ReadSide(j, key, *out); !problem.empty()) {
            error = std::move(problem);
            return std::nullopt;
        }
    }
    return ResizeLine{time, size};
}

}  // namespace

std::optional<InputLine> ParseInputLine(std::string_view line, std::string& error) {
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "expected an object such as {\"t\", \"type\", \"x\", \"y\"}, found " + j.dump();
        return std::nullopt;
    }
    // This pass refuses keys that no type of line uses, before "t" and "type" are read. A misspelt
    // "tyep" is therefore reported by name and not as a missing "type".
    for (const auto& [key, value] : j.items()) {
        if (!IsKnownKey(key)) {
            error = fmt::format("unknown key \"{}\"", key);
            return std::nullopt;
        }
    }
    double time = 0;
    if (std::string problem = ReadNumber(j, "t", time); !problem.empty()) {
        error = std::move(problem);
        return std::nullopt;
    }
    if (time < 0) {
        error = "\"t\" must not be negative";
        return std::nullopt;
    }
    const auto type = j.find("type");
    if (type == j.end()) {
        error = "missing \"type\"";
        return std::nullopt;
    }
    const std::string name = type->is_string() ? type->get<std::string>() : "";
    const auto kind = std::find_if(LineKinds().begin(), LineKinds().end(),
                                   [&name](const LineKind& k) { return name == k.type; });
    if (kind == LineKinds().end()) {
        error =
            "\"type\" must be \"down\", \"move\", \"up\", \"frame\", \"resize\", \"hide\" or "
            "\"show\", found " +
            type->dump();
        return std::nullopt;
    }
    // The type is known now, so this pass refuses keys that belong to another type: "dt" is a
    // known key, but not on a "down" line.
    for (const auto& [key, value] : j.items()) {
        if (key != "t" && key != "type" &&
            std::find(kind->keys.begin(), kind->keys.end(), key) == kind->keys.end()) {
            error = fmt::format("\"{}\" does not belong on a \"{}\" line", key, name);
            return std::nullopt;
        }
    }
    if (name == "down")
        return ParsePointer(j, time, PointerEventType::Down, error);
    if (name == "move")
        return ParsePointer(j, time, PointerEventType::Move, error);
    if (name == "up")
        return ParsePointer(j, time, PointerEventType::Up, error);
    if (name == "frame")
        return ParseFrame(j, time, error);
    if (name == "resize")
        return ParseResize(j, time, error);
    // Only "hide" and "show" get this far, since the table lookup refused unknown names and the
    // branches above took the rest.
    return VisibilityLine{time, name == "show"};
}

std::optional<InputLine> InputLineRules::Take(std::string_view line, std::string& error) {
    // Blank and bad lines are counted as well, so the number matches the line's place in the
    // source.
    ++number_;
    error.clear();
    // Lines ending in "\r\n" still carry the '\r' after the split at '\n'. It goes before the
    // length check, so it does not count towards the limit.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > kMaxInputLineBytes) {
        error = fmt::format(
            "the line is longer than {} bytes; an input line is one short JSON "
            "object",
            kMaxInputLineBytes);
        return std::nullopt;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return std::nullopt;
    std::optional<InputLine> parsed = ParseInputLine(line, error);
    // This points into `parsed`, so it is dead after any reset below. The `!parsed` branch returns
    // before it could be used again.
    const PointerEvent* pointer = parsed ? std::get_if<PointerEvent>(&*parsed) : nullptr;
    // Equal times are fine, so several events may share one t. After a good line at t = 5, a line
    // at 3 is refused and one at 4 is too, because a refused line leaves lastTime_ at 5.
    if (parsed && TimeOf(*parsed) < lastTime_) {
        error = fmt::format(
            "t = {} is earlier than the line before (t = {}); lines must be in time order",
            TimeOf(*parsed), lastTime_);
        parsed.reset();
    } else if (pointer && pointer->type == PointerEventType::Down && downLine_ != 0) {
        error =
            fmt::format("\"down\" while the pointer is already down (since line {})", downLine_);
        parsed.reset();
    } else if (pointer && pointer->type == PointerEventType::Up && downLine_ == 0) {
        error = "\"up\" while the pointer is not down";
        parsed.reset();
    } else if (parsed && !framesSeen_ &&
               (std::holds_alternative<ResizeLine>(*parsed) ||
                std::holds_alternative<VisibilityLine>(*parsed))) {
        error = "this line tells what changed before a frame: it must follow a \"frame\" line";
        parsed.reset();
    }
    if (!parsed) {
        // A broken "down" still meant a press: follow it, so the next "up" is not
        // reported as well.
        const std::optional<PointerEventType> meant = PointerTypeOfLine(line);
        if (meant == PointerEventType::Down && downLine_ == 0)
            downLine_ = number_;
        // A refused "up" ends the press too; otherwise the next good "down" would be reported as a
        // second press.
        if (meant == PointerEventType::Up)
            downLine_ = 0;
        return std::nullopt;
    }
    lastTime_ = TimeOf(*parsed);
    if (pointer) {
        if (pointer->type == PointerEventType::Down)
            downLine_ = number_;
        if (pointer->type == PointerEventType::Up)
            downLine_ = 0;
    }
    // From here on "resize", "hide" and "show" are let through, which AppendInputLine relies on.
    if (std::holds_alternative<FrameLine>(*parsed))
        framesSeen_ = true;
    return parsed;
}

void AppendInputLine(const InputLine& line, std::vector<PointerEvent>& timed,
                     std::vector<RecordedFrame>& frames) {
    // A "resize", "hide" or "show" needs at least one frame in `frames`, as back() on an empty
    // vector is undefined. InputLineRules ensures this when the lines come from one instance and
    // each accepted frame was appended.
    if (const auto* pointer = std::get_if<PointerEvent>(&line)) {
        (frames.empty() ? timed : frames.back().events).push_back(*pointer);
    } else if (const auto* frame = std::get_if<FrameLine>(&line)) {
        RecordedFrame& recorded = frames.emplace_back();
        recorded.time = frame->time;
        recorded.step = frame->step;
    } else if (const auto* resize = std::get_if<ResizeLine>(&line)) {
        frames.back().screen = resize->size;  // of two in one frame, the last holds
    } else if (const auto* visibility = std::get_if<VisibilityLine>(&line)) {
        frames.back().shown = visibility->shown;
    }
}

InputFile ParseInputLines(std::istream& in, std::string_view fileName) {
    InputFile file;
    InputLineRules rules;
    std::string line;
    while (std::getline(in, line)) {
        std::string error;
        const std::optional<InputLine> parsed = rules.Take(line, error);
        // A bad line adds an error and reading goes on, so one pass reports every bad line. The
        // events and frames then hold just the good lines, so check IsValid before using them. A
        // blank line adds nothing to either.
        if (!error.empty())
            file.errors.push_back(fmt::format("{}:{}: {}", fileName, rules.GetLineNumber(), error));
        if (parsed)
            AppendInputLine(*parsed, file.events, file.frames);
    }
    return file;
}

InputFile ReadInputFile(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text =
        ReadWholeFile(path, FileOrigin::User, kMaxWholeInputBytes, problem);
    if (!text) {
        InputFile file;
        // `problem` is worded to follow "it", so keep the two together when changing this text.
        file.errors.push_back(fmt::format("{}: cannot open the input file: it {}", path, problem));
        return file;
    }
    std::istringstream in(*text);
    return ParseInputLines(in, path);
}

std::string FormatInputLine(const InputLine& line) {
    // Floats go out as doubles: the shortest text of the double is read back as
    // exactly the same float.
    struct Format {
        // The numbers must be finite, because JSON has no text for infinity or NaN. As an example
        // of the widening, 0.1f is written as 0.10000000149011612 and narrows to 0.1f again when
        // read.
        std::string operator()(const PointerEvent& e) const {
            return fmt::format(R"({{"t": {}, "type": "{}", "x": {}, "y": {}}})", e.time,
                               TypeName(e.type), static_cast<double>(e.position.x),
                               static_cast<double>(e.position.y));
        }
        std::string operator()(const FrameLine& f) const {
            return fmt::format(R"({{"t": {}, "type": "frame", "dt": {}}})", f.time,
                               static_cast<double>(f.step));
        }
        std::string operator()(const ResizeLine& r) const {
            return fmt::format(R"({{"t": {}, "type": "resize", "width": {}, "height": {}}})",
                               r.time, r.size.width, r.size.height);
        }
        std::string operator()(const VisibilityLine& v) const {
            return fmt::format(R"({{"t": {}, "type": "{}"}})", v.time, v.shown ? "show" : "hide");
        }
    };
    return std::visit(Format{}, line);
}

}  // namespace Platform
