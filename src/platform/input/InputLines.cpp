#include "platform/input/InputLines.h"

#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "platform/data/Json.h"

namespace Platform {

namespace {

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
    if (!it->is_number())
        return fmt::format("\"{}\" must be a number, found {}", key, it->dump());
    out = it->get<double>();
    if (!std::isfinite(out))
        return fmt::format("\"{}\" must be a finite number", key);
    return {};
}

// The "type" of a line, when it can be read at all.
std::optional<PointerEventType> TypeOfLine(std::string_view line) {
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

}  // namespace

std::optional<PointerEvent> ParseInputLine(std::string_view line, std::string& error) {
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "expected an object {\"t\", \"type\", \"x\", \"y\"}, found " + j.dump();
        return std::nullopt;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "t" && key != "type" && key != "x" && key != "y") {
            error = fmt::format("unknown key \"{}\"", key);
            return std::nullopt;
        }
    }
    PointerEvent e;
    double x = 0, y = 0;
    for (auto [key, out] : {std::pair{"t", &e.time}, std::pair{"x", &x}, std::pair{"y", &y}}) {
        if (std::string problem = ReadNumber(j, key, *out); !problem.empty()) {
            error = std::move(problem);
            return std::nullopt;
        }
    }
    if (e.time < 0) {
        error = "\"t\" must not be negative";
        return std::nullopt;
    }
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
        error = "\"x\" and \"y\" must fit in a float";
        return std::nullopt;
    }
    const auto type = j.find("type");
    if (type == j.end()) {
        error = "missing \"type\"";
        return std::nullopt;
    }
    const std::string name = type->is_string() ? type->get<std::string>() : "";
    if (name == "down") {
        e.type = PointerEventType::Down;
    } else if (name == "move") {
        e.type = PointerEventType::Move;
    } else if (name == "up") {
        e.type = PointerEventType::Up;
    } else {
        error = "\"type\" must be \"down\", \"move\" or \"up\", found " + type->dump();
        return std::nullopt;
    }
    return e;
}

InputFile ParseInputLines(std::istream& in, std::string_view fileName) {
    InputFile file;
    std::string line;
    int number = 0;
    int downLine = 0;  // the line of the press under way, 0 when the pointer is up
    double lastTime = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string error;
        std::optional<PointerEvent> e = ParseInputLine(line, error);
        if (e && e->time < lastTime) {
            error = fmt::format(
                "t = {} is earlier than the line before (t = {}); lines must be in time order",
                e->time, lastTime);
            e.reset();
        } else if (e && e->type == PointerEventType::Down && downLine != 0) {
            error =
                fmt::format("\"down\" while the pointer is already down (since line {})", downLine);
            e.reset();
        } else if (e && e->type == PointerEventType::Up && downLine == 0) {
            error = "\"up\" while the pointer is not down";
            e.reset();
        }
        if (!e) {
            file.errors.push_back(fmt::format("{}:{}: {}", fileName, number, error));
            // A broken "down" still meant a press: follow it, so the next "up" is not
            // reported as well.
            const std::optional<PointerEventType> meant = TypeOfLine(line);
            if (meant == PointerEventType::Down && downLine == 0)
                downLine = number;
            if (meant == PointerEventType::Up)
                downLine = 0;
            continue;
        }
        lastTime = e->time;
        if (e->type == PointerEventType::Down)
            downLine = number;
        if (e->type == PointerEventType::Up)
            downLine = 0;
        file.events.push_back(*e);
    }
    return file;
}

InputFile ReadInputFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputFile file;
        file.errors.push_back(fmt::format("{}: cannot open the input file", path));
        return file;
    }
    return ParseInputLines(in, path);
}

std::string FormatInputLine(const PointerEvent& e) {
    // Positions go out as doubles: the shortest text of the double is read back
    // as exactly the same float.
    return fmt::format(R"({{"t": {}, "type": "{}", "x": {}, "y": {}}})", e.time, TypeName(e.type),
                       static_cast<double>(e.position.x), static_cast<double>(e.position.y));
}

}  // namespace Platform
