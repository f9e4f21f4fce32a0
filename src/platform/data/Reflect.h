#pragma once
// Reflect: how a component declares its data. A component type T has
//
//     static void Reflect(TypeBuilder<T>& t) {
//         t.Field("speed", &T::speed);                    // any type with a FieldCodec
//         t.Field("radius", &T::radius, AtLeast(0));      // with a rule (FieldRule.h)
//         t.Property("fov", &T::GetFov, &T::SetFov);      // through a getter and a setter
//         t.Operation("StartGame", &T::StartGame);        // callable from scene events
//     }
//
// declared in its header and defined in its .cpp (which includes this file),
// and is registered with TypeRegistry::Instance().Register<T>("T"). Field
// values are read by FieldCodec<F> (FieldCodec.h); a plain struct used as a
// field value, or read as a whole data file, declares
// `static void Reflect(StructBuilder<S>&)` the same way (and may name itself
// for messages with `s.Name("S")`).

#include <cassert>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/data/FieldRule.h"
#include "platform/data/Json.h"
#include "platform/data/ReadContext.h"
#include "platform/data/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace Platform {

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsNameMap : std::false_type {};
template <class T>
struct IsNameMap<std::map<std::string, T>> : std::true_type {};

// Whether every part of `rule` means something for a value of type F.
template <class F>
bool RuleFits(const FieldRule& rule, bool inList = false) {
    if constexpr (IsOptional<F>::value) {
        return RuleFits<typename F::value_type>(rule, inList);
    } else if constexpr (IsVector<F>::value) {
        return RuleFits<typename F::value_type>(rule.ForEntries(), true);
    } else if constexpr (IsNameMap<F>::value) {
        return RuleFits<typename F::mapped_type>(rule.ForEntries(), true);
    } else {
        constexpr bool number = (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) ||
                                std::is_same_v<F, Vector2> || std::is_same_v<F, Vector3>;
        return (number || !rule.ChecksNumbers()) &&
               (std::is_same_v<F, std::string> || !rule.ChecksTexts()) &&
               (inList || !rule.ChecksEntries());
    }
}

// Checks each part of a vector ([x, y, z] as written) against a number rule, at the
// part's own path. The numbers as written: a bound such as 0.1 has no exact float.
inline bool PartsKeepRule(const Json& v, const FieldRule& rule, ReadContext& ctx) {
    bool kept = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        ReadContext::PathScope scope(ctx, i);
        if (std::string problem =
                rule.CheckNumber(v.at(i).get<double>(), false, DescribeJson(v.at(i)));
            !problem.empty()) {
            ctx.Error(std::move(problem));
            kept = false;
        }
    }
    return kept;
}

// Checks a cleanly read value against its rule. False when the value is not to be
// kept; a list or map drops nothing but resets the entries that break the rule.
template <class F>
bool KeepsRule(F& value, const Json& v, const FieldRule& rule, ReadContext& ctx) {
    if constexpr (IsOptional<F>::value) {
        return !value || KeepsRule(*value, v, rule, ctx);
    } else if constexpr (IsVector<F>::value) {
        if (std::string problem = rule.CheckEntries(value.size()); !problem.empty()) {
            ctx.Error(std::move(problem));
            return false;
        }
        const FieldRule each = rule.ForEntries();
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::PathScope scope(ctx, i);
            if (!KeepsRule(value[i], v[i], each, ctx))
                value[i] = typename F::value_type{};
        }
        return true;
    } else if constexpr (IsNameMap<F>::value) {
        if (std::string problem = rule.CheckEntries(value.size()); !problem.empty()) {
            ctx.Error(std::move(problem));
            return false;
        }
        const FieldRule each = rule.ForEntries();
        for (auto& [key, entry] : value) {
            ReadContext::PathScope scope(ctx, key);
            if (!KeepsRule(entry, v.at(key), each, ctx))
                entry = typename F::mapped_type{};
        }
        return true;
    } else if constexpr (std::is_same_v<F, Vector2> || std::is_same_v<F, Vector3>) {
        return PartsKeepRule(v, rule, ctx);
    } else {
        std::string problem;
        if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
            // The number as written: a bound such as 0.1 has no exact float to compare with.
            problem = rule.CheckNumber(v.is_number() ? v.get<double>() : static_cast<double>(value),
                                       std::is_integral_v<F>, DescribeJson(v));
        } else if constexpr (std::is_same_v<F, std::string>) {
            problem = rule.CheckText(value);
        }
        if (problem.empty())
            return true;
        ctx.Error(std::move(problem));
        return false;
    }
}

// Reads `value` into `out` under `rule`: type errors as FieldCodec<F> reports them,
// then the rule's own checks.
template <class F>
void ReadUnderRule(F& out, const Json& value, const FieldRule& rule, ReadContext& ctx) {
    if (!rule.ChecksValues()) {
        // Read in place: reference codecs keep the field's address for later binding.
        FieldCodec<F>::Read(out, value, ctx);
        return;
    }
    F v = out;
    const std::size_t before = ctx.ErrorCount();
    FieldCodec<F>::Read(v, value, ctx);
    if (ctx.ErrorCount() != before || KeepsRule(v, value, rule, ctx))
        out = std::move(v);
}

template <class F, class Owner>
FieldInfo MakeField(std::string name, F Owner::*member, const FieldRule& rule) {
    assert(RuleFits<F>(rule) && "a rule that cannot apply to this field's type");
    return FieldInfo{std::move(name),
                     [member, rule](void* object, const Json& value, ReadContext& ctx) {
                         ReadUnderRule(static_cast<Owner*>(object)->*member, value, rule, ctx);
                     },
                     [member](const void* object) {
                         return FieldCodec<F>::Write(static_cast<const Owner*>(object)->*member);
                     },
                     rule};
}

// Reads the keys of the JSON object `v` into the fields of `object`. Unknown keys
// are errors, except those `isOtherKey` claims (the caller reads them); a required
// field that is not written is an error at the object's path.
void ReadStruct(const StructInfo& info, void* object, const Json& v, ReadContext& ctx,
                const std::function<bool(std::string_view key)>& isOtherKey = {});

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
    StructBuilder& Field(std::string name, F S::*member, const FieldRule& rule = {}) {
        info_.fields.push_back(detail::MakeField(std::move(name), member, rule));
        return *this;
    }
    // The struct's name in messages.
    StructBuilder& Name(std::string name) {
        info_.name = std::move(name);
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
    requires std::is_base_of_v<Owner, T> TypeBuilder& Field(std::string name, F Owner::*member,
                                                            const FieldRule& rule = {}) {
        info_.fields.push_back(
            detail::MakeField<F, T>(std::move(name), static_cast<F T::*>(member), rule));
        return *this;
    }

    template <class G, class S>
    TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S),
                          const FieldRule& rule = {}) {
        using F = std::remove_cvref_t<G>;
        assert(detail::RuleFits<F>(rule) && "a rule that cannot apply to this property's type");
        info_.fields.push_back(
            FieldInfo{std::move(name),
                      [getter, setter, rule](void* object, const Json& value, ReadContext& ctx) {
                          T& t = *static_cast<T*>(object);
                          F v = (t.*getter)();
                          const std::size_t before = ctx.ErrorCount();
                          detail::ReadUnderRule(v, value, rule, ctx);
                          if (ctx.ErrorCount() == before)
                              (t.*setter)(v);
                      },
                      [getter](const void* object) {
                          return FieldCodec<F>::Write((static_cast<const T*>(object)->*getter)());
                      },
                      rule});
        return *this;
    }

    // A check of every template (a level or template file) whose root carries a T; each
    // problem it returns is a load error of that file, and a field that needs a template
    // of a T refuses it.
    TypeBuilder& CheckTemplate(
        std::function<std::vector<std::string>(const ObjectTemplate&)> check) {
        info_.checkTemplate = std::move(check);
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
    info.create = [] { return Component::Make<T>(); };
    info.prototype = std::make_unique<T>();
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
}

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
        detail::ReadStruct(Info(), &out, v, ctx);
    }
    static Json Write(const S& s) {
        Json o = Json::object();
        for (const FieldInfo& f : Info().fields)
            o[f.name] = f.write(&s);
        return o;
    }
};

}  // namespace Platform
