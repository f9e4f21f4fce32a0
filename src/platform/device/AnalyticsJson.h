#pragma once
// The JSON form of an analytics event, shared by the JSON lines file and the
// run report: {"event": "started", "level": "0"} and
// {"event": "finished", "success": true, "score": 0}. A whole score is
// written as an integer, any other as the shortest decimal that reads back
// as the same float.

#include <optional>

#include "platform/data/Json.h"
#include "platform/device/Analytics.h"

namespace Platform {

[[nodiscard]] Json ToJson(const AnalyticsEvent& event);
// The event a JSON value describes, or nothing when it is not one.
[[nodiscard]] std::optional<AnalyticsEvent> AnalyticsEventFromJson(const Json& json);

}  // namespace Platform
