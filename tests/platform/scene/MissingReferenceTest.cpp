// A missing reference is logged the first time a call skips it in a scene, and
// again only in another scene: a reload, or a runtime of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

// Checks which absent references reach the log and which are held back. The fixture captures log
// output for the length of each test and keeps only the Error lines, which the tests then compare.
// Its destructor removes the capture because the lambda points at the fixture and must not outlive
// it.
class MissingReferenceTest : public ::testing::Test {
protected:
    MissingReferenceTest() {
        Log::SetCapture([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error)
                lines.emplace_back(line);
        });
    }
    ~MissingReferenceTest() override { Log::SetCapture(nullptr); }

    std::vector<std::string> lines;
};

TEST_F(MissingReferenceTest, OncePerSceneAndPerRuntime) {
    {
        Runtime runtime;
        runtime.LoadSceneNow("A");
        // Each round reports both names again, yet only the first adds lines: two in all, not six.
        for (int frame = 0; frame < 3; ++frame) {
            ReportMissing("Hub");
            int* none = nullptr;
            EXPECT_EQ(CheckPresent(none, "Hub's panel"), nullptr);
            runtime.Frame(0.02f);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Hub is missing from the scene; calls to it are skipped",
                             "Hub's panel is missing from the scene; calls to it are skipped"}));
        lines.clear();

        // The scene has the same name as before, so it is the load that counts, not the name.
        runtime.LoadSceneNow("A");
        ReportMissing("Hub");
        EXPECT_EQ(lines.size(), 1u) << "the reloaded scene reports afresh";
    }
    lines.clear();
    Runtime another;
    another.LoadSceneNow("A");
    ReportMissing("Hub");
    EXPECT_EQ(lines.size(), 1u) << "a new runtime's scene reports afresh";
}

TEST_F(MissingReferenceTest, NotedOnesStayQuietAndPresentOnesPassThrough) {
    Runtime runtime;
    // Marks the name as reported without logging, which leaves the next call silent.
    NoteReported("Hub");
    ReportMissing("Hub");
    int value = 0;
    EXPECT_EQ(CheckPresent(&value, "Value"), &value);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace Platform
