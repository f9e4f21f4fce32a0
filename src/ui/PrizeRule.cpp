#include "ui/PrizeRule.h"

#include "core/SaveLoadManager.h"
#include "platform/data/Reflect.h"

#include <algorithm>

void PrizeRule::Prize::Reflect(Platform::StructBuilder<Prize>& b) {
    // A requirement below 1 would divide by zero or offer a prize after no wins.
    b.Name("the prize")
        .Field("requiredPassCount", &Prize::requiredPassCount,
               Platform::Between(1, MaxRequiredPassCount))
        .Field("sprite", &Prize::sprite);
}

void PrizeRule::Reflect(Platform::TypeBuilder<PrizeRule>& t) {
    t.Field("rules", &PrizeRule::rules, Platform::MaxEntries(MaxPrizes));
}

bool PrizeRule::AreWithinBounds() const {
    return rules.size() <= static_cast<std::size_t>(MaxPrizes) &&
           std::all_of(rules.begin(), rules.end(), [](const Prize& p) {
               return p.requiredPassCount >= 1 && p.requiredPassCount <= MaxRequiredPassCount;
           });
}

int PrizeRule::GetMaxPrizeLevel() const {
    int sum = 0;
    for (const Prize& p : rules)
        sum += p.requiredPassCount;
    return sum;
}

int PrizeRule::GetUnusedMaxPrizeLevel() const {
    int sum = 0;
    for (int i = 0; i < static_cast<int>(rules.size()); ++i) {
        if (!SaveLoadManager::HasPrizeTaken(i))
            sum += rules[static_cast<std::size_t>(i)].requiredPassCount;
    }
    return sum;
}

PrizeRule::Prize* PrizeRule::GetCurrentRule() {
    if (!AreWithinBounds())
        return nullptr;
    // L is the level just won: the saved index advances only at the reload.
    const int level = SaveLoadManager::GetLevel();
    const int max = GetMaxPrizeLevel();
    int lvl = max != 0 ? level % max : level;
    int total = -1;
    int tba = 0;  // requirements of taken prizes, skipped once every prize has come round

    for (int i = 0; i < static_cast<int>(rules.size()); ++i) {
        Prize& p = rules[static_cast<std::size_t>(i)];
        total += p.requiredPassCount;
        bool select = false;
        if (SaveLoadManager::HasPrizeTaken(i)) {
            if (level >= max)
                tba += p.requiredPassCount;
            continue;
        }
        if (total >= tba + lvl) {
            select = true;
        } else if (const int unused = GetUnusedMaxPrizeLevel(); level > max && lvl >= unused) {
            // Past the first round only untaken prizes are left to fill: fold onto them.
            if (unused > 0)
                lvl %= unused;
            select = total >= tba + lvl;
        }
        if (select) {
            p.lvl = lvl;
            p.tba = tba;
            p.total = total;
            p.percentage = static_cast<float>(tba + lvl - total + p.requiredPassCount) /
                           static_cast<float>(p.requiredPassCount);
            return &p;
        }
    }
    return nullptr;
}

int PrizeRule::IndexOf(const Prize& prize) const {
    return static_cast<int>(&prize - rules.data());
}
