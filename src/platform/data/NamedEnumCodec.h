#pragma once
// NamedEnumCodec: reads an enumeration field that data names by its value's
// name ("Radial360", "ConeTwist") or by its number, and writes the name, so
// snapshots read as the data does. A FieldCodec specialisation forwards to it
// with the enumeration's names in value order.

#include <array>
#include <string>
#include <string_view>

#include "platform/data/Reflect.h"

namespace Platform::detail {

template <class E, std::size_t N>
struct NamedEnumCodec {
    static void Read(E& out, const Json& v, ReadContext& ctx,
                     const std::array<std::string_view, N>& names) {
        if (v.is_number_integer()) {
            const long long i = v.get<long long>();
            if (i < 0 || i >= static_cast<long long>(N)) {
                return ctx.Error("value " + std::to_string(i) + " is out of range 0.." +
                                 std::to_string(N - 1));
            }
            out = static_cast<E>(i);
            return;
        }
        if (v.is_string()) {
            for (std::size_t i = 0; i < N; ++i) {
                if (names[i] == v.get<std::string>()) {
                    out = static_cast<E>(i);
                    return;
                }
            }
        }
        std::string expected;
        for (std::string_view n : names)
            expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        ctx.Error("expected one of " + expected + ", found " + DescribeJson(v));
    }
    static Json Write(E e, const std::array<std::string_view, N>& names) {
        const auto i = static_cast<std::size_t>(e);
        return i < N ? Json(std::string(names[i])) : Json(static_cast<long long>(i));
    }
};

}  // namespace Platform::detail
