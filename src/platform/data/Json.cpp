// Field codecs of the value types, and the ReadContext basics.

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/data/NearestName.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Platform {

// The count rises even when there is no list to collect into, because codecs such as those of
// optional and Checked compare ErrorCount before and after a nested read to learn whether it
// failed. Both paths are built now, while the steps still describe the place of the problem.
void ReadContext::Error(std::string message) {
    ++errorCount_;
    if (errors_)
        errors_->push_back({file_, CurrentPath(), std::move(message), CurrentNamedPath()});
}

namespace {

// Works in one pass over the key, so the '~' of an escape it has just written is not escaped
// again: "a/b~c" becomes "a~1b~0c".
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

// The document root has no steps and gives "". The steps "objects" and "a/b" give "/objects/a~1b",
// so a slash within a key cannot pass for a separator.
std::string ReadContext::CurrentPath() const {
    std::string p;
    for (const Step& step : path_) {
        p += '/';
        AppendEscaped(p, step.key);
    }
    return p;
}

// The same path with the name of each named step behind its key, as in /objects/0 "Player".
// Without a single named step it would only repeat CurrentPath, so it is empty then.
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

// Builds the document from the parser's events in the same pass that refuses a key
// given twice in one object and stops past kMaxJsonValues values: one reading of the
// text, and the duplicate test is the object's own lookup, not a set of its keys.
class CheckedDocument {
public:
    using Number = Json::number_integer_t;
    using Unsigned = Json::number_unsigned_t;
    using Float = Json::number_float_t;

    explicit CheckedDocument(Json& root) : root_(root) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool b) { return Add(b); }
    bool number_integer(Number n) { return Add(n); }
    bool number_unsigned(Unsigned n) { return Add(n); }
    bool number_float(Float f, const std::string&) { return Add(f); }
    bool string(std::string& s) { return Add(std::move(s)); }
    bool binary(Json::binary_t& b) { return Add(Json::binary(std::move(b))); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool key(std::string& key) {
        Frame& f = open_.back();
        auto [it, added] = f.container->get_ref<Json::object_t&>().try_emplace(key);
        f.key = &it->first;
        if (!added) {
            duplicate_ = Path();
            duplicateKey_ = key;
            return false;  // the first is enough
        }
        slot_ = &it->second;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        syntax_ = e.what();
        return false;
    }

    // Why the document could not be built; "" when it was.
    [[nodiscard]] const std::string& GetSyntaxError() const { return syntax_; }
    // The first key written twice in one object, its JSON Pointer; "" when none.
    [[nodiscard]] const std::string& GetDuplicate() const { return duplicate_; }
    [[nodiscard]] const std::string& GetDuplicateKey() const { return duplicateKey_; }
    [[nodiscard]] bool HasTooManyValues() const { return values_ > kMaxJsonValues; }
    // Where the build stands, as a JSON Pointer.
    [[nodiscard]] std::string Path() const {
        std::string p;
        for (const Frame& f : open_) {
            if (f.container->is_object()) {
                if (!f.key)
                    break;
                p += '/';
                AppendEscaped(p, *f.key);
            } else {
                if (f.container->empty())
                    break;
                p += '/';
                p += std::to_string(f.container->size() - 1);
            }
        }
        return p;
    }

private:
    struct Frame {
        Json* container;                   // an array or an object of the document
        const std::string* key = nullptr;  // objects: the key being read (the map's own)
    };

    // Puts a value where the parse stands: the root, the next element of an array, or
    // the slot of the key just read. Past kMaxJsonValues the pass stops: the document
    // would take far more memory than its text.
    template <class V>
    Json* Place(V&& v) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& top = *open_.back().container;
        if (top.is_array()) {
            auto& elements = top.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<V>(v));
            return &elements.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    // The value that goes past the limit is placed too, so Path names it.
    template <class V>
    bool Add(V&& v) {
        Place(std::forward<V>(v));
        return ++values_ <= kMaxJsonValues;
    }
    // An array or object opened stays where Place put it until it closes: its parent
    // takes no other value meanwhile, so the pointer to it holds.
    bool Open(Json::value_t type) {
        open_.push_back({Place(Json(type))});
        return ++values_ <= kMaxJsonValues;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Frame> open_;
    Json* slot_ = nullptr;
    std::string syntax_;
    std::string duplicate_;
    std::string duplicateKey_;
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
        Json upToNul;
        CheckedDocument position(upToNul);
        (void)Json::sax_parse(text.substr(0, nul), &position, Json::input_format_t::json, false);
        problem = "a NUL byte at " + DescribeOffset(text, nul) + ": a data file is text";
        if (problemPath)
            *problemPath = position.Path();
        return std::nullopt;
    }
    try {
        Json document;
        CheckedDocument builder(document);
        if (Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true))
            return document;
        if (builder.HasTooManyValues()) {
            problem = "the file holds more than " + std::to_string(kMaxJsonValues) +
                      " values, the most a data file may hold";
            if (problemPath)
                *problemPath = builder.Path();
            return std::nullopt;
        }
        if (!builder.GetDuplicate().empty()) {
            problem = "the key '" + builder.GetDuplicateKey() +
                      "' appears twice in one object: only one may be given";
            if (problemPath)
                *problemPath = builder.GetDuplicate();
            return std::nullopt;
        }
        problem = "not valid JSON: " + builder.GetSyntaxError();
        return std::nullopt;
    } catch (const Json::exception& e) {  // also a number too large to hold (out_of_range)
        problem = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        problem = "not enough memory to read the file";
        return std::nullopt;
    }
}

// The result is worded to follow "found " in a message. Numbers of every kind take the default
// branch and are shown as JSON writes them, such as "the number -1".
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

// Goes through the keys that are written, then through the fields that are required. A field
// without a key is not touched and keeps the value it had. `object` must be of the type that
// `info` describes, since the field readers get it as a bare pointer.
void detail::ReadStruct(const StructInfo& info, void* object, const Json& v, ReadContext& ctx,
                        const std::function<bool(std::string_view key)>& isOtherKey) {
    if (!v.is_object())
        return ctx.Error("expected an object, found " + DescribeJson(v));
    const std::string of = info.name.empty() ? "" : " of " + info.name;
    for (const auto& [key, value] : v.items()) {
        // Keys the caller claims for itself are neither read nor reported as unknown. The test may
        // be left empty.
        if (isOtherKey && isOtherKey(key))
            continue;
        // The scope makes errors from the field's reader, and the unknown field error, point at
        // the key. It ends with each turn, so missing fields below are reported at the object
        // itself.
        ReadContext::PathScope scope(ctx, key);
        if (const FieldInfo* f = info.FindField(key)) {
            f->read(object, value, ctx);
        } else {
            ctx.Error("unknown field '" + key + "'" + of + DidYouMean(key, info.GetFieldNames()));
        }
    }
    for (const FieldInfo& f : info.fields) {
        // Only the presence of the key counts: a required field written as null is not missing
        // here, and its codec decides what null means.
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

// `out` needs room for maxCount floats. Just the v.size() parts that are written get filled, so
// the caller's presets stand for the rest. On failure some parts may already be overwritten, which
// is why callers read into a local array and assign their value only on true.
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
        // A number that fits a double may not fit a float: 1e39 turns into infinity and is
        // refused.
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
        // The length decides between the two forms. Without it the six-digit pattern would also
        // match "#rrggbbaa" and drop its alpha. In the short form `a` stays 255, which is opaque.
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok)
            return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // Maps 0..255 onto 0..1: "#ff8000" gives 1, about 0.502, 0 and alpha 1.
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    // Alpha is preset to 1, so [r, g, b] reads as opaque; a fourth part overwrites it.
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(v, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]"))
        out = {f[0], f[1], f[2], f[3]};
}

// null and "" clear the path, whereas a value of the wrong type or a path that fails the check is
// reported and leaves `out` as it was.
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
