#include "platform/data/NearestName.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace Platform {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Optimal string alignment distance, case-insensitive.
std::size_t Distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<std::size_t> prev2(m + 1), prev(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        prev[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                row[j] = std::min(row[j], prev2[j - 2] + 1);
        }
        prev2.swap(prev);
        prev.swap(row);
    }
    return prev[m];
}

}  // namespace

std::string NearestName(std::string_view wrong, const std::vector<std::string>& known) {
    // Names this long are beyond any typo worth guessing at, and cost a lot to compare.
    constexpr std::size_t kLongest = 64;
    if (wrong.empty() || wrong.size() > kLongest)
        return {};
    // A third of the name's letters may be wrong (at least one, at most three).
    const std::size_t allowed = std::clamp<std::size_t>(wrong.size() / 3, 1, 3);
    std::string best;
    std::size_t bestDistance = allowed + 1;
    for (const std::string& name : known) {
        if (name.size() > kLongest)
            continue;
        const std::size_t d = Distance(wrong, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known) {
    const std::string nearest = NearestName(wrong, known);
    return nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?";
}

}  // namespace Platform
