#pragma once
// Reflect: how a component declares its data. A component type T has
//
//     static void Reflect(TypeBuilder<T>& t) {
//         t.Field("speed", &T::speed);                    // any type with a FieldCodec
//         t.Property("fov", &T::GetFov, &T::SetFov);      // through a getter and a setter
//         t.Operation("StartGame", &T::StartGame);        // callable from scene events
//     }
//
// declared in its header and defined in its .cpp (which includes this file),
// and is registered with TypeRegistry::Instance().Register<T>("T"). Field
// values are read by FieldCodec<F>; a plain struct used as a field value
// declares `static void Reflect(StructBuilder<S>&)` the same way.

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"
#include "platform/data/SceneEvent.h"
#include "platform/data/TemplateRef.h"
#include "platform/data/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

class GameObject;

// What codecs see while a file is read: the place in the file for error
// messages, deferred reference resolution and access to other assets.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Records a problem at the current JSON path.
    void Error(std::string message);
    [[nodiscard]] std::string CurrentPath() const;
    [[nodiscard]] const std::string& GetFile() const { return file_; }

    class PathScope {
    public:
        PathScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) {
            ctx_.path_.emplace_back(key);
        }
        PathScope(ReadContext& ctx, std::size_t index) : ctx_(ctx) {
            ctx_.path_.push_back(std::to_string(index));
        }
        ~PathScope() { ctx_.path_.pop_back(); }
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;

    private:
        ReadContext& ctx_;
    };

    // Resolves `objectPath` (file-relative, "Root/Child") once every object of the
    // file exists; `bind` stores the target and returns an error text, or "" when fine.
    virtual void DeferReference(std::string objectPath,
                                std::function<std::string(GameObject*)> bind) = 0;
    // Whether an object path names an object of this file and, if `componentTest` is
    // given, whether that object has a component passing it. "" when fine.
    virtual std::string CheckReference(
        std::string_view objectPath,
        const std::function<bool(const Component&)>& componentTest) = 0;
    // The template at an assets-relative path, or null after recording an error.
    virtual std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) = 0;
    // Checks that an assets-relative path stays inside assets/ and exists. "" when fine.
    virtual std::string CheckAssetPath(std::string_view path) = 0;

protected:
    ReadContext(std::string file, LoadErrors* errors) : file_(std::move(file)), errors_(errors) {}

    std::string file_;
    LoadErrors* errors_;  // not owned; null drops errors (already reported once)
    std::vector<std::string> path_;
};

template <class T>
struct FieldCodec;  // specialised per field type below

namespace detail {

std::string DescribeJson(const Json& v);

template <class F, class Owner>
FieldInfo MakeField(std::string name, F Owner::*member) {
    return FieldInfo{std::move(name),
                     [member](void* object, const Json& value, ReadContext& ctx) {
                         FieldCodec<F>::Read(static_cast<Owner*>(object)->*member, value, ctx);
                     },
                     [member](const void* object) {
                         return FieldCodec<F>::Write(static_cast<const Owner*>(object)->*member);
                     }};
}

template <class T>
ArgKind ArgKindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_same_v<U, int> || std::is_enum_v<U>) {
        return ArgKind::Int;
    } else if constexpr (std::is_same_v<U, float>) {
        return ArgKind::Float;
    } else {
        static_assert(std::is_same_v<U, std::string>,
                      "scene-event operations take bool, int, float or std::string");
        return ArgKind::String;
    }
}

template <class T>
T ArgAs(const ArgValue& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return static_cast<U>(std::get<int>(v));
    } else {
        return std::get<U>(v);
    }
}

}  // namespace detail

template <class S>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo& info) : info_(info) {}
    template <class F>
    StructBuilder& Field(std::string name, F S::*member) {
        info_.fields.push_back(detail::MakeField(std::move(name), member));
        return *this;
    }

private:
    StructInfo& info_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& Field(std::string name, F Owner::*member) {
        info_.fields.push_back(
            detail::MakeField<F, T>(std::move(name), static_cast<F T::*>(member)));
        return *this;
    }

    template <class G, class S>
    TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        using F = std::remove_cvref_t<G>;
        info_.fields.push_back(
            FieldInfo{std::move(name),
                      [getter, setter](void* object, const Json& value, ReadContext& ctx) {
                          T& t = *static_cast<T*>(object);
                          F v = (t.*getter)();
                          FieldCodec<F>::Read(v, value, ctx);
                          (t.*setter)(v);
                      },
                      [getter](const void* object) {
                          return FieldCodec<F>::Write((static_cast<const T*>(object)->*getter)());
                      }});
        return *this;
    }

    template <class... A>
    TypeBuilder& Operation(std::string name, void (T::*method)(A...)) {
        info_.operations.push_back(OperationInfo{
            std::move(name),
            {detail::ArgKindOf<A>()...},
            false,
            [method](Component* target, const std::vector<ArgValue>& args) {
                Invoke(static_cast<T*>(target), method, args, std::index_sequence_for<A...>{});
            }});
        return *this;
    }

    template <class... A>
    TypeBuilder& Operation(std::string name, void (*fn)(A...)) {
        info_.operations.push_back(
            OperationInfo{std::move(name),
                          {detail::ArgKindOf<A>()...},
                          true,
                          [fn](Component*, const std::vector<ArgValue>& args) {
                              InvokeStatic(fn, args, std::index_sequence_for<A...>{});
                          }});
        return *this;
    }

private:
    template <class... A, std::size_t... I>
    static void Invoke(T* t, void (T::*method)(A...), const std::vector<ArgValue>& args,
                       std::index_sequence<I...>) {
        (t->*method)(detail::ArgAs<A>(args[I])...);
    }
    template <class... A, std::size_t... I>
    static void InvokeStatic(void (*fn)(A...), const std::vector<ArgValue>& args,
                             std::index_sequence<I...>) {
        fn(detail::ArgAs<A>(args[I])...);
    }

    TypeInfo& info_;
};

template <class T>
void TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    if (Find(std::type_index(typeid(T))))
        return;
    TypeInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    info.create = [] { return std::make_unique<T>(); };
    info.prototype = std::make_unique<T>();
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
}

// ---- codecs ----

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct FieldCodec<T> {
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean())
                return ctx.Error("expected true or false, found " + detail::DescribeJson(v));
            out = v.get<bool>();
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
            if (!v.is_number_integer())
                return ctx.Error("expected an integer, found " + detail::DescribeJson(v));
            out = static_cast<T>(v.get<long long>());
        } else {
            if (!v.is_number())
                return ctx.Error("expected a number, found " + detail::DescribeJson(v));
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
        auto asset = ctx.LoadTemplate(v.get<std::string>());
        if (!asset)
            return;
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (!detail::TemplateRootHas(*asset, [](const Component& c) {
                    return dynamic_cast<const T*>(&c) != nullptr;
                })) {
                return ctx.Error("the root of template '" + v.get<std::string>() +
                                 "' lacks the component this field needs");
            }
        }
        out = {std::move(asset), v.get<std::string>()};
    }
    static Json Write(const TemplateRef<T>& r) { return r.asset ? Json(r.path) : Json(nullptr); }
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

template <class S>
requires requires(StructBuilder<S>& b) {
    S::Reflect(b);
}
struct FieldCodec<S> {
    static const StructInfo& Info() {
        static const StructInfo info = [] {
            StructInfo i;
            StructBuilder<S> b(i);
            S::Reflect(b);
            return i;
        }();
        return info;
    }
    static void Read(S& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object())
            return ctx.Error("expected an object, found " + detail::DescribeJson(v));
        for (const auto& [key, value] : v.items()) {
            ReadContext::PathScope scope(ctx, key);
            const FieldInfo* f = nullptr;
            for (const FieldInfo& fi : Info().fields) {
                if (fi.name == key)
                    f = &fi;
            }
            if (!f) {
                ctx.Error("unknown field '" + key + "'");
                continue;
            }
            f->read(&out, value, ctx);
        }
    }
    static Json Write(const S& s) {
        Json o = Json::object();
        for (const FieldInfo& f : Info().fields)
            o[f.name] = f.write(&s);
        return o;
    }
};

}  // namespace Platform
