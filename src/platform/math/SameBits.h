#pragma once
// SameBits: whether two values of floats (a float, a Vector3, a Quaternion) hold
// the same bits: -0 and +0 differ, and a NaN equals its own bits. What a cache
// of results keyed by such values compares, so that a cached result is exactly
// what the computation would give. Written as word compares (memcpy into words,
// which the compiler keeps in registers): a memcmp call here costs more than the
// compare.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Platform {

template <class T>
[[nodiscard]] inline bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
    std::uint32_t x[sizeof(T) / 4], y[sizeof(T) / 4];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < sizeof(T) / 4; ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}

}  // namespace Platform
