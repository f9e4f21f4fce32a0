#pragma once
// FieldCodec<F>: how a value of type F is read from JSON and written back, for
// component fields, struct fields and whole data files alike. Read reports
// every problem to the context at the current JSON path and leaves `out` as it
// was (a list keeps its readable entries); Write gives what a snapshot shows.
// Plain structs that declare Reflect get their codec in Reflect.h.

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/data/FieldRule.h"
#include "platform/data/Json.h"
#include "platform/data/ReadContext.h"
#include "platform/data/SceneEvent.h"
#include "platform/data/LazyTemplateRef.h"
#include "platform/data/TemplateRef.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

class GameObject;

template <class T>
struct FieldCodec;  // specialised per field type below

namespace detail {
// "the number 3", "the text \"x\"", "an array": a JSON value in a message.
std::string DescribeJson(const Json& v);
}  // namespace detail

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct FieldCodec<T> {
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean())
                return ctx.Error("expected true or false, found " + detail::DescribeJson(v));
            out = v.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            if (!v.is_number_integer())
                return ctx.Error("expected an integer, found " + detail::DescribeJson(v));
            out = static_cast<T>(v.get<long long>());
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.is_number_integer())
                return ctx.Error("expected an integer, found " + detail::DescribeJson(v));
            // A value the type cannot hold would wrap around silently.
            using Limits = std::numeric_limits<T>;
            const bool fits = v.is_number_unsigned() ? std::in_range<T>(v.get<unsigned long long>())
                                                     : std::in_range<T>(v.get<long long>());
            if (!fits) {
                return ctx.Error(FieldRule{.min = static_cast<double>(Limits::min()),
                                           .max = static_cast<double>(Limits::max())}
                                     .CheckNumber(v.get<double>(), true, detail::DescribeJson(v)));
            }
            out = v.is_number_unsigned() ? static_cast<T>(v.get<unsigned long long>())
                                         : static_cast<T>(v.get<long long>());
        } else {
            if (!v.is_number())
                return ctx.Error("expected a number, found " + detail::DescribeJson(v));
            // Too large for the type reads as infinity, which no rule of the game expects.
            if (!std::isfinite(v.get<T>()))
                return ctx.Error("expected a finite number, found " + detail::DescribeJson(v));
            out = v.get<T>();
        }
    }
    static Json Write(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<long long>(v);
        } else {
            return v;
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& v, ReadContext& ctx);
    static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& out, const Json& v, ReadContext& ctx);
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& out, const Json& v, ReadContext& ctx);
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static void Read(Quaternion& out, const Json& v, ReadContext& ctx);
    static Json Write(const Quaternion& q) { return FieldCodec<Vector3>::Write(q.EulerAngles()); }
};

// Colours are [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const Json& v, ReadContext& ctx);
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// An optional value is absent when its key is not written or is null.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(std::optional<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        T value = out.value_or(T{});
        const std::size_t before = ctx.ErrorCount();
        FieldCodec<T>::Read(value, v, ctx);
        if (ctx.ErrorCount() == before)
            out = std::move(value);
    }
    static Json Write(const std::optional<T>& v) {
        return v ? FieldCodec<T>::Write(*v) : Json(nullptr);
    }
};

// A value that remembers whether it read without problems: a list entry whose
// later checks (names resolved against other entries) skip what failed already.
template <class T>
struct Checked {
    T value{};
    bool clean = false;
};

template <class T>
struct FieldCodec<Checked<T>> {
    static void Read(Checked<T>& out, const Json& v, ReadContext& ctx) {
        const std::size_t before = ctx.ErrorCount();
        FieldCodec<T>::Read(out.value, v, ctx);
        out.clean = ctx.ErrorCount() == before;
    }
    static Json Write(const Checked<T>& c) { return FieldCodec<T>::Write(c.value); }
};

// A map is a JSON object of names to values: {"Speed": 0, "Arms": 1}.
template <class E>
struct FieldCodec<std::map<std::string, E>> {
    static void Read(std::map<std::string, E>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object())
            return ctx.Error("expected an object, found " + detail::DescribeJson(v));
        out.clear();
        for (const auto& [key, value] : v.items()) {
            ReadContext::PathScope scope(ctx, key);
            FieldCodec<E>::Read(out[key], value, ctx);
        }
    }
    static Json Write(const std::map<std::string, E>& m) {
        Json o = Json::object();
        for (const auto& [key, value] : m)
            o[key] = FieldCodec<E>::Write(value);
        return o;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(std::vector<E>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_array())
            return ctx.Error("expected an array, found " + detail::DescribeJson(v));
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadContext::PathScope scope(ctx, i);
            FieldCodec<E>::Read(out[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<E>& v) {
        Json a = Json::array();
        for (const E& e : v)
            a.push_back(FieldCodec<E>::Write(e));
        return a;
    }
};

// Object references are file-relative object paths ("Player/Pusher"); null or ""
// leaves the reference unset. A component reference takes the first component
// of that type on the named object.
std::string ObjectPathOf(const GameObject* o);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
            out = nullptr;
            return;
        }
        if (!v.is_string())
            return ctx.Error("expected an object path, found " + detail::DescribeJson(v));
        const std::string path = v.get<std::string>();
        std::function<bool(const Component&)> test;
        // Every object has a Transform, though the data never lists it.
        if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform>) {
            test = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        }
        if (std::string problem = ctx.CheckReference(path, test); !problem.empty()) {
            return ctx.Error(problem);
        }
        Ref<T>* slot = &out;
        ctx.DeferReference(path, [slot](GameObject* o) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = o;
            } else {
                T* c = o->GetComponent<T>();
                if (!c)
                    return "the object has no component of the referenced type";
                *slot = c;
            }
            return {};
        });
    }
    static Json Write(const Ref<T>& r) {
        T* t = r.Get();
        if (!t)
            return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return ObjectPathOf(t);
        } else {
            return ObjectPathOf(&t->GetGameObject());
        }
    }
};

namespace detail {
// Whether the root of a template carries a component passing `test`.
bool TemplateRootHas(const ObjectTemplate& t, const std::function<bool(const Component&)>& test);
// Whether a root type passing `test` found the template unfit as a whole.
bool TemplateFailsCheck(const ObjectTemplate& t, const std::function<bool(const Component&)>& test);
}  // namespace detail

template <class T>
struct FieldCodec<TemplateRef<T>> {
    static void Read(TemplateRef<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
            out = {};
            return;
        }
        if (!v.is_string())
            return ctx.Error("expected a template path, found " + detail::DescribeJson(v));
        // A template that cannot serve leaves the reference unset but keeps its path,
        // so the code that skips it can say which it was.
        out = {nullptr, v.get<std::string>()};
        auto asset = ctx.LoadTemplate(v.get<std::string>());
        if (!asset)
            return;
        if constexpr (!std::is_same_v<T, GameObject>) {
            const auto isT = [](const Component& c) {
                return dynamic_cast<const T*>(&c) != nullptr;
            };
            if (!detail::TemplateRootHas(*asset, isT)) {
                return ctx.Error("the root of template '" + v.get<std::string>() +
                                 "' lacks the component this field needs");
            }
            if (detail::TemplateFailsCheck(*asset, isT)) {
                return ctx.Error("template '" + v.get<std::string>() +
                                 "' cannot serve here: see its own errors");
            }
        }
        out.asset = std::move(asset);
    }
    static Json Write(const TemplateRef<T>& r) { return r.asset ? Json(r.path) : Json(nullptr); }
};

template <class T>
struct FieldCodec<LazyTemplateRef<T>> {
    static void Read(LazyTemplateRef<T>& out, const Json& v, ReadContext& ctx) {
        if (!detail::DefersTemplates(ctx)) {
            // Read now, as TemplateRef is (validation, files read outside the assets).
            TemplateRef<T> now;
            FieldCodec<TemplateRef<T>>::Read(now, v, ctx);
            out = {now.path, nullptr};
            if (now.asset) {
                out.state = std::make_shared<detail::LazyTemplateState>();
                out.state->loaded = true;
                out.state->asset = std::move(now.asset);
            }
            return;
        }
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
            out = {};
            return;
        }
        if (!v.is_string())
            return ctx.Error("expected a template path, found " + detail::DescribeJson(v));
        out = {v.get<std::string>(), nullptr};
        if (std::string problem = ctx.CheckAssetPath(out.path); !problem.empty())
            return ctx.Error(problem);
        std::function<bool(const Component&)> rootTest;
        if constexpr (!std::is_same_v<T, GameObject>)
            rootTest = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        out.state = detail::DeferTemplate(ctx, out.path, typeid(T).name(), std::move(rootTest));
    }
    // The path while the template may still serve (not read yet, or read and fine).
    static Json Write(const LazyTemplateRef<T>& r) {
        const bool refused = !r.state || (r.state->loaded && !r.state->asset);
        return refused ? Json(nullptr) : Json(r.path);
    }
};

template <>
struct FieldCodec<AssetPath> {
    static void Read(AssetPath& out, const Json& v, ReadContext& ctx);
    static Json Write(const AssetPath& p) { return p.IsSet() ? Json(p.path) : Json(nullptr); }
};

// A scene event is [{"target": "Canvas/UI", "method": "UIManager.StartGame", "args": [true]}];
// a static operation needs no target.
template <>
struct FieldCodec<SceneEvent> {
    static void Read(SceneEvent& out, const Json& v, ReadContext& ctx);
    static Json Write(const SceneEvent& e);
};

}  // namespace Platform
