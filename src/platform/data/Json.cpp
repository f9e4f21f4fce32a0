// Field codecs of the value types, and the ReadContext basics.

#include <cmath>
#include <cstdio>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/data/NearestName.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Platform {

void ReadContext::Error(std::string message) {
    ++errorCount_;
    if (errors_)
        errors_->push_back({file_, CurrentPath(), std::move(message), CurrentNamedPath()});
}

namespace {

void AppendEscaped(std::string& p, std::string_view key) {
    // JSON Pointer escapes.
    for (char ch : key) {
        if (ch == '~') {
            p += "~0";
        } else if (ch == '/') {
            p += "~1";
        } else {
            p += ch;
        }
    }
}

}  // namespace

std::string ReadContext::CurrentPath() const {
    std::string p;
    for (const Step& step : path_) {
        p += '/';
        AppendEscaped(p, step.key);
    }
    return p;
}

std::string ReadContext::CurrentNamedPath() const {
    std::string p;
    bool named = false;
    for (const Step& step : path_) {
        p += '/';
        AppendEscaped(p, step.key);
        if (!step.name.empty()) {
            p += " \"";
            AppendEscaped(p, step.name);
            p += '"';
            named = true;
        }
    }
    return named ? p : std::string();
}

namespace {

// A reader of the parser's events (nlohmann's SAX interface) that keeps the JSON
// Pointer of where the parse stands and stops at the first key given twice in one
// object. It builds no document: a pass costs time in proportion to the text.
class ParsePosition {
public:
    using Number = Json::number_integer_t;
    using Unsigned = Json::number_unsigned_t;
    using Float = Json::number_float_t;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Number) { return Value(); }
    bool number_unsigned(Unsigned) { return Value(); }
    bool number_float(Float, const std::string&) { return Value(); }
    bool string(std::string&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        const bool more = Value();
        frames_.emplace_back().isObject = true;
        return more;
    }
    bool key(std::string& key) {
        Frame& f = frames_.back();
        f.key = key;
        f.hasKey = true;
        if (!f.keys.insert(key).second) {
            duplicate_ = Path();
            return false;  // the first is enough
        }
        return true;
    }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        const bool more = Value();
        frames_.emplace_back();
        return more;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    // The first key written twice in one object, as a JSON Pointer; "" when none.
    [[nodiscard]] const std::string& GetDuplicate() const { return duplicate_; }
    [[nodiscard]] bool HasTooManyValues() const { return values_ > kMaxJsonValues; }
    [[nodiscard]] std::string Path() const {
        std::string p;
        for (const Frame& f : frames_) {
            if ((f.isObject && !f.hasKey) || (!f.isObject && f.next == 0))
                break;
            p += '/';
            if (f.isObject)
                AppendEscaped(p, f.key);
            else
                p += std::to_string(f.next - 1);
        }
        return p;
    }

private:
    struct Frame {
        bool isObject = false;
        bool hasKey = false;
        std::string key;                       // objects: the key being read
        std::unordered_set<std::string> keys;  // objects: every key so far
        std::size_t next = 0;                  // arrays: the elements begun so far
    };
    // A value begins: in an array it is the next element. Past kMaxJsonValues the
    // pass stops: the document would take far more memory than its text.
    bool Value() {
        if (!frames_.empty() && !frames_.back().isObject)
            ++frames_.back().next;
        return ++values_ <= kMaxJsonValues;
    }

    std::vector<Frame> frames_;
    std::string duplicate_;
    std::size_t values_ = 0;
};

// "line L, column C" of a byte offset in `text`.
std::string DescribeOffset(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace

std::optional<Json> ParseJsonDocument(std::string_view text, std::string& problem,
                                      std::string* problemPath) {
    // Brackets outside strings, counted before the parser and everything after it
    // would recurse into them.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                problem = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels";
                return std::nullopt;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // The parser takes a NUL byte for the end of the text and would drop the rest
    // without a word; a data file is text, and one with a NUL is refused.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        ParsePosition position;
        (void)Json::sax_parse(text.substr(0, nul), &position, Json::input_format_t::json, false);
        problem = "a NUL byte at " + DescribeOffset(text, nul) + ": a data file is text";
        if (problemPath)
            *problemPath = position.Path();
        return std::nullopt;
    }
    try {
        // The parser keeps the last of two keys without a word: a pass of its events
        // finds them first.
        ParsePosition position;
        (void)Json::sax_parse(text, &position, Json::input_format_t::json, false);
        if (position.HasTooManyValues()) {
            problem = "the file holds more than " + std::to_string(kMaxJsonValues) +
                      " values, the most a data file may hold";
            if (problemPath)
                *problemPath = position.Path();
            return std::nullopt;
        }
        if (!position.GetDuplicate().empty()) {
            const std::string& path = position.GetDuplicate();
            problem = "the key '" + Json::json_pointer(path).back() +
                      "' appears twice in one object: only one may be given";
            if (problemPath)
                *problemPath = path;
            return std::nullopt;
        }
        return Json::parse(text);
    } catch (const Json::exception& e) {  // also a number too large to hold (out_of_range)
        problem = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        problem = "not enough memory to read the file";
        return std::nullopt;
    }
}

std::string detail::DescribeJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "the text \"" + v.get<std::string>() + "\"";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "the number " + v.dump();
    }
}

void detail::ReadStruct(const StructInfo& info, void* object, const Json& v, ReadContext& ctx,
                        const std::function<bool(std::string_view key)>& isOtherKey) {
    if (!v.is_object())
        return ctx.Error("expected an object, found " + DescribeJson(v));
    const std::string of = info.name.empty() ? "" : " of " + info.name;
    for (const auto& [key, value] : v.items()) {
        if (isOtherKey && isOtherKey(key))
            continue;
        ReadContext::PathScope scope(ctx, key);
        if (const FieldInfo* f = info.FindField(key)) {
            f->read(object, value, ctx);
        } else {
            ctx.Error("unknown field '" + key + "'" + of + DidYouMean(key, info.GetFieldNames()));
        }
    }
    for (const FieldInfo& f : info.fields) {
        if (f.rule.required && !v.contains(f.name))
            ctx.Error("missing field '" + f.name + "'" + of);
    }
}

std::string ObjectPathOf(const GameObject* o) {
    return o ? o->GetTransform().GetPath() : "";
}

void FieldCodec<std::string>::Read(std::string& out, const Json& v, ReadContext& ctx) {
    if (!v.is_string())
        return ctx.Error("expected a text, found " + detail::DescribeJson(v));
    out = v.get<std::string>();
}

namespace {

bool ReadFloats(const Json& v, float* out, std::size_t minCount, std::size_t maxCount,
                ReadContext& ctx, const char* what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", found " + detail::DescribeJson(v));
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        ReadContext::PathScope scope(ctx, i);
        if (!v[i].is_number()) {
            ctx.Error("expected a number, found " + detail::DescribeJson(v[i]));
            return false;
        }
        out[i] = v[i].get<float>();
        if (!std::isfinite(out[i])) {
            ctx.Error("expected a finite number, found " + detail::DescribeJson(v[i]));
            return false;
        }
    }
    return true;
}

}  // namespace

void FieldCodec<Vector2>::Read(Vector2& out, const Json& v, ReadContext& ctx) {
    float f[2];
    if (ReadFloats(v, f, 2, 2, ctx, "[x, y]"))
        out = {f[0], f[1]};
}

void FieldCodec<Vector3>::Read(Vector3& out, const Json& v, ReadContext& ctx) {
    float f[3];
    if (ReadFloats(v, f, 3, 3, ctx, "[x, y, z]"))
        out = {f[0], f[1], f[2]};
}

void FieldCodec<Quaternion>::Read(Quaternion& out, const Json& v, ReadContext& ctx) {
    float f[3];
    if (ReadFloats(v, f, 3, 3, ctx, "Euler degrees [x, y, z]"))
        out = Quaternion::Euler(f[0], f[1], f[2]);
}

void FieldCodec<Color>::Read(Color& out, const Json& v, ReadContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok)
            return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(v, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]"))
        out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<AssetPath>::Read(AssetPath& out, const Json& v, ReadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
        out = {};
        return;
    }
    if (!v.is_string())
        return ctx.Error("expected an asset path, found " + detail::DescribeJson(v));
    if (std::string problem = ctx.CheckAssetPath(v.get<std::string>()); !problem.empty()) {
        return ctx.Error(problem);
    }
    out.path = v.get<std::string>();
}

}  // namespace Platform
