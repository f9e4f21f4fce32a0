#pragma once
// PrizeRule: the rules of the prize meter, kept as a data file of their own
// (ui/PrizeRules.json, placed in the game scene as a template instance). Each
// prize needs a number of won levels; a prize's position in `rules` is its id
// in the save (SaveLoadManager::HasPrizeTaken). GetCurrentRule picks the prize
// the won level counts towards, from the saved level and the taken marks, and
// how full its meter is.

#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;
}  // namespace Platform

class PrizeRule : public Platform::Component {
public:
    // The data's bounds: with at most MaxPrizes prizes of at most MaxRequiredPassCount
    // won levels each, every sum of requirements fits an int with room to spare.
    static constexpr int MaxRequiredPassCount = 100000;
    static constexpr int MaxPrizes = 1000;

    struct Prize {
        int requiredPassCount = 4;   // won levels that fill this prize; 1 to MaxRequiredPassCount
        Platform::AssetPath sprite;  // the prize's picture

        // Written by GetCurrentRule when this prize is selected; not saved in the asset.
        float percentage = 0;  // share shown on the meter, 1 = full
        int total = 0;
        int lvl = 0;
        int tba = 0;

        static void Reflect(Platform::StructBuilder<Prize>& b);
    };

    static void Reflect(Platform::TypeBuilder<PrizeRule>& t);

    // The prize the level just won counts towards, with its percentage filled
    // in, or null when none can be shown (no prizes, all taken, or rules set by
    // code outside the data's bounds, which could only divide by zero or overflow).
    [[nodiscard]] Prize* GetCurrentRule();
    // The id (position in the rules) of a prize returned by GetCurrentRule.
    [[nodiscard]] int IndexOf(const Prize& prize) const;

    [[nodiscard]] const std::vector<Prize>& GetRules() const { return rules; }
    // For tools and tests; the game reads the rules from the asset.
    void SetRules(std::vector<Prize> r) { rules = std::move(r); }

private:
    // Whether the rules keep the data's bounds (the data file's are checked when it is read).
    [[nodiscard]] bool AreWithinBounds() const;
    // Sum of the requirements of every prize.
    [[nodiscard]] int GetMaxPrizeLevel() const;
    // Sum of the requirements of the prizes not taken.
    [[nodiscard]] int GetUnusedMaxPrizeLevel() const;

    std::vector<Prize> rules;
};
