#pragma once
// MemoryKeyValueStore: a KeyValueStore that lives in memory only, for tests and
// for runs whose save file cannot be opened at all. Nothing outlives it.

#include <map>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace Platform {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    void SetInt(std::string_view key, std::int32_t value) override;

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace Platform
