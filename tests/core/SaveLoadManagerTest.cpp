// SaveLoadManager: the save's keys, their exact defaults, and the reads that
// compare with 1 exactly.

#include <gtest/gtest.h>

#include "core/SaveLoadManager.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"

namespace {

// Each case gets its own runtime and an empty in-memory store, then works on the save from two
// sides: through the static SaveLoadManager calls, and through direct SetInt and Raw access to the
// stored keys. Writing on one side and reading on the other checks the stored form as well as the
// answer. SetUp has to install the store first, because the static calls take no store argument
// and work on the installed one.
class SaveLoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The unique_ptr gives the store away, so store_ only borrows it. The downcast is
        // unchecked and relies on the installed store being the one made here.
        store_ = &static_cast<Platform::MemoryKeyValueStore&>(Platform::InstallSaveStore(
            runtime_, std::make_unique<Platform::MemoryKeyValueStore>()));
    }
    // A missing key reads as -99, which keeps it apart from a stored 0 or 1.
    [[nodiscard]] int Raw(std::string_view key) { return store_->GetInt(key, -99); }

    Platform::Runtime runtime_;
    Platform::MemoryKeyValueStore* store_ = nullptr;
};

TEST_F(SaveLoadManagerTest, FreshSaveReadsLevelZeroHapticsOnNoPrizeAndWritesNothing) {
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0);
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    for (int id : {0, 1, 3, 30})
        EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(id));
    EXPECT_EQ(Raw("levels"), -99) << "reads never write a default";
    EXPECT_EQ(Raw("vibrator"), -99);
}

TEST_F(SaveLoadManagerTest, LevelAdvancesUnderItsKey) {
    SaveLoadManager::IncreaseLevel();
    SaveLoadManager::IncreaseLevel();
    EXPECT_EQ(Raw("levels"), 2);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 2);
    SaveLoadManager::SetLevel(4);
    EXPECT_EQ(Raw("levels"), 4);
}

TEST_F(SaveLoadManagerTest, LevelStaysInRangeAtTheEndsOfTheSavesIntegers) {
    struct Case {
        int saved, read, afterWin;
    };
    // Levels are held to 0..2147483646, one below the largest int, so adding a win cannot
    // overflow. A win counts from the clamped value: -2 reads as 0 and becomes 1, not -1. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (const Case c :
         {Case{-2, 0, 1}, Case{-2147483647 - 1, 0, 1}, Case{2147483646, 2147483646, 2147483646},
          Case{2147483647, 2147483646, 2147483646}}) {
        SCOPED_TRACE(c.saved);
        store_->SetInt("levels", c.saved);
        EXPECT_EQ(SaveLoadManager::GetLevel(), c.read);
        EXPECT_EQ(Raw("levels"), c.saved) << "reading leaves the file as it is";
        SaveLoadManager::IncreaseLevel();
        EXPECT_EQ(Raw("levels"), c.afterWin);
    }
}

TEST_F(SaveLoadManagerTest, ARecordedWinAdvancesOnceAtTheNextStartUnlessItsAdvanceCame) {
    struct Case {
        const char* what;
        int won, level;  // as the save holds them at the start
        int startsAt;
        bool advanced;
    };
    // The note holds the level that was won, and an advance is owed only while it equals the saved
    // level: 5 and 5 give 6, while 4 or 9 against 5 moves nothing. At MaxLevel the call still
    // returns true although the level stays.
    for (const Case c : {
             Case{"no win recorded", SaveLoadManager::NoWin, 5, 5, false},
             Case{"closed on the win panel", 5, 5, 6, true},
             Case{"stopped between the advance and its note", 4, 5, 5, false},
             Case{"a note from some other save", 9, 5, 5, false},
             Case{"won at the last level", SaveLoadManager::MaxLevel, SaveLoadManager::MaxLevel,
                  SaveLoadManager::MaxLevel, true},
         }) {
        SCOPED_TRACE(c.what);
        // Both keys are written raw, since SetLevel would clear the note.
        store_->SetInt("levels", c.level);
        store_->SetInt("won", c.won);
        EXPECT_EQ(SaveLoadManager::CompleteRecordedWin(), c.advanced);
        EXPECT_EQ(SaveLoadManager::GetLevel(), c.startsAt);
        EXPECT_EQ(Raw("won"), SaveLoadManager::NoWin) << "the note is settled";
        EXPECT_FALSE(SaveLoadManager::CompleteRecordedWin()) << "a second start moves nothing";
        EXPECT_EQ(SaveLoadManager::GetLevel(), c.startsAt);
    }
}

TEST_F(SaveLoadManagerTest, AWinIsNotedForTheSavedLevelAndSettledByItsAdvance) {
    store_->SetInt("levels", 3);
    SaveLoadManager::RecordWin();
    EXPECT_EQ(Raw("won"), 3);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 3) << "the level itself moves only at the advance";
    SaveLoadManager::IncreaseLevel();
    EXPECT_EQ(Raw("levels"), 4);
    EXPECT_EQ(Raw("won"), SaveLoadManager::NoWin);
    // Noted again, now for level 4, so that SetLevel has a note to clear.
    SaveLoadManager::RecordWin();
    SaveLoadManager::SetLevel(0);  // --level: the note was for another level
    EXPECT_EQ(Raw("won"), SaveLoadManager::NoWin);
}

TEST_F(SaveLoadManagerTest, VibrationToggleAlwaysLeavesZeroOrOne) {
    SaveLoadManager::ChangeVibrationStatus();
    // With no key stored the setting reads as on, so the first toggle writes 0.
    EXPECT_EQ(Raw("vibrator"), 0);
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    SaveLoadManager::ChangeVibrationStatus();
    EXPECT_EQ(Raw("vibrator"), 1);

    store_->SetInt("vibrator", 7);
    EXPECT_FALSE(SaveLoadManager::HasVibration()) << "only 1 reads as on";
    // 7 reads as off, so the toggle turns it on and stores 1.
    SaveLoadManager::ChangeVibrationStatus();
    EXPECT_EQ(Raw("vibrator"), 1);
    SaveLoadManager::SetVibrationStatus(false);
    EXPECT_EQ(Raw("vibrator"), 0);
}

TEST_F(SaveLoadManagerTest, PrizeKeysAreDistinctTextsAndOnlyOneMeansTaken) {
    EXPECT_EQ(SaveLoadManager::PrizeKey(12), "priozes_12");
    EXPECT_EQ(SaveLoadManager::PrizeKey(-3), "priozes_-3");
    SaveLoadManager::SetPrizeTaken(3);
    EXPECT_EQ(Raw("priozes_3"), 1);
    EXPECT_TRUE(SaveLoadManager::HasPrizeTaken(3));
    // Id 30 begins with the same digit as 3, so a match by prefix would show here.
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(30));

    store_->SetInt("priozes_1", 2);
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(1));
}

}  // namespace
