#pragma once
// KeyValueStore: the persistent store of 32-bit integers under text keys that
// the save data lives in. Reads never fail: an absent key (or a store that
// cannot be read) yields the caller's default. A write is durable once SetInt
// returns, so the next read, also after a crash, sees it. A stored number
// outside 32 bits (the file keeps 64) reads as the nearest 32-bit value, with
// one warning per key; the caller's range rules take it from there.
//
// Game code reaches the store as a Runtime service:
//     Runtime::Current().GetService<Platform::KeyValueStore>()

#include <cstdint>
#include <string_view>

#include "platform/scene/Runtime.h"

namespace Platform {

class KeyValueStore : public Service {
public:
    // The integer stored under `key`, or `defaultValue` when there is none.
    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    // Stores `value` under `key`, replacing any earlier value, and commits it.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
};

}  // namespace Platform
