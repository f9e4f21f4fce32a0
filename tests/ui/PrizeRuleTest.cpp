// PrizeRule::GetCurrentRule: which prize a won level counts towards and how
// full its meter is, from the saved level and the taken marks.

#include <gtest/gtest.h>

#include <set>

#include "core/SaveLoadManager.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"
#include "ui/PrizeRule.h"

namespace {

class PrizeRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::InstallSaveStore(runtime_, std::make_unique<Platform::MemoryKeyValueStore>());
        rule_ = &runtime_.CreateObject("Rules").AddComponent<PrizeRule>();
    }
    void Give(std::vector<int> requirements) {
        std::vector<PrizeRule::Prize> prizes;
        for (int r : requirements) {
            PrizeRule::Prize p;
            p.requiredPassCount = r;
            prizes.push_back(p);
        }
        rule_->SetRules(std::move(prizes));
    }
    void Save(int level, const std::set<int>& taken) {
        SaveLoadManager::SetLevel(level);
        for (int id : taken)
            SaveLoadManager::SetPrizeTaken(id);
    }

    Platform::Runtime runtime_;
    PrizeRule* rule_ = nullptr;
};

struct Row {
    int level;
    std::set<int> taken;
    int selected;  // -1: none
    int lvl, tba, total;
    float percentage;
};

// Two prizes of 4 levels each.
const Row kRows[] = {
    {0, {}, 0, 0, 0, 3, 0.25f},  {3, {}, 0, 3, 0, 3, 1.0f},
    {4, {}, 1, 4, 0, 7, 0.25f},  {4, {0}, 1, 4, 0, 7, 0.25f},
    {7, {0}, 1, 7, 0, 7, 1.0f},  {8, {0, 1}, -1, 0, 0, 0, 0},
    {8, {0}, 1, 0, 4, 7, 0.25f}, {9, {}, 0, 1, 0, 3, 0.5f},
    {13, {0}, 1, 1, 4, 7, 0.5f},  // lvl 5 folded by the 4 untaken levels
};

TEST_F(PrizeRuleTest, WorkedRowsForTwoPrizesOfFour) {
    for (const Row& row : kRows) {
        // A fresh save per row.
        Platform::InstallSaveStore(runtime_, std::make_unique<Platform::MemoryKeyValueStore>());
        Give({4, 4});
        Save(row.level, row.taken);
        SCOPED_TRACE(testing::Message()
                     << "L = " << row.level << ", " << row.taken.size() << " taken");
        const PrizeRule::Prize* p = rule_->GetCurrentRule();
        if (row.selected < 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(rule_->IndexOf(*p), row.selected);
        EXPECT_EQ(p->lvl, row.lvl);
        EXPECT_EQ(p->tba, row.tba);
        EXPECT_EQ(p->total, row.total);
        EXPECT_FLOAT_EQ(p->percentage, row.percentage);
    }
}

TEST_F(PrizeRuleTest, NothingToShowFallsThrough) {
    Save(5, {});
    EXPECT_EQ(rule_->GetCurrentRule(), nullptr) << "no prizes";

    Give({0, 0});
    EXPECT_EQ(rule_->GetCurrentRule(), nullptr) << "a sum of 0 leaves lvl = L, never reached";

    Give({4, 4, 2});
    Save(0, {0, 1, 2});
    for (int level : {0, 3, 9, 10, 11, 25}) {
        SaveLoadManager::SetLevel(level);
        EXPECT_EQ(rule_->GetCurrentRule(), nullptr) << "every prize taken, L = " << level;
    }
}

// Requirements the data could never hold (its field rule takes 1 to MaxRequiredPassCount):
// no meter, rather than a division by zero, a prize after no wins or a sum that overflows.
TEST_F(PrizeRuleTest, RequirementsOutsideTheirBoundsShowNoMeter) {
    const std::vector<int> cases[] = {{0, 4}, {4, -3}, {4, 2147483647}, {2147483647, 2147483647}};
    for (const std::vector<int>& requirements : cases) {
        Give(requirements);
        for (int level : {0, 1, 5, SaveLoadManager::MaxLevel}) {
            SaveLoadManager::SetLevel(level);
            EXPECT_EQ(rule_->GetCurrentRule(), nullptr)
                << testing::PrintToString(requirements) << " at L = " << level;
        }
    }
    Give({PrizeRule::MaxRequiredPassCount, 1});
    SaveLoadManager::SetLevel(SaveLoadManager::MaxLevel);
    const PrizeRule::Prize* p = rule_->GetCurrentRule();
    ASSERT_NE(p, nullptr) << "the largest requirements still select";
    EXPECT_GT(p->percentage, 0);
    EXPECT_LE(p->percentage, 1);
}

TEST_F(PrizeRuleTest, ThreePrizesSecondRoundSkipsTheTakenOnes) {
    Give({2, 3, 5});  // M = 10
    Save(10, {1});    // second round: prize 1's 3 levels are skipped
    const PrizeRule::Prize* p = rule_->GetCurrentRule();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rule_->IndexOf(*p), 0);
    EXPECT_FLOAT_EQ(p->percentage, 0.5f);

    SaveLoadManager::SetLevel(12);  // lvl 2: past prize 0, on to prize 2 with tba 3
    p = rule_->GetCurrentRule();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rule_->IndexOf(*p), 2);
    EXPECT_EQ(p->tba, 3);
    EXPECT_FLOAT_EQ(p->percentage, (3 + 2 - 9 + 5) / 5.0f);
}

}  // namespace
