/*
 * Serves reads and writes from an ordered map; reading an absent key inserts nothing.
 */
#include "platform/storage/MemoryKeyValueStore.h"

namespace Platform {

std::int32_t MemoryKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        // Only a new key needs a std::string; lookups compare the view directly.
        values_.emplace(std::string(key), value);
    }
}

}  // namespace Platform
