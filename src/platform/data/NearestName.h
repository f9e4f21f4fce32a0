#pragma once
// NearestName: the known name a misspelt one most likely meant, for the hint
// at the end of a data error ("unknown field 'sped' of Mover; did you mean
// 'speed'?"). Names are compared by edit distance (one letter added, removed,
// changed, or two neighbours swapped counts as one edit), ignoring case; a
// name too far from every known one gets no hint rather than a wild guess.

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The known name nearest to `wrong`, or "" when none is near enough.
[[nodiscard]] std::string NearestName(std::string_view wrong,
                                      const std::vector<std::string>& known);
// "; did you mean 'x'?" for the nearest known name, or "".
[[nodiscard]] std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known);

}  // namespace Platform
