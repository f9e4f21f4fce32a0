// The input-line format: what reads, what is refused with which message, and
// that written lines read back exactly.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/input/InputLines.h"

namespace Platform {
namespace {

TEST(InputLinesTest, GoodLinesRead) {
    struct Case {
        const char* line;
        PointerEvent expected;
    };
    const Case cases[] = {
        {R"({"t": 1.25, "type": "down", "x": 270, "y": 800})",
         {PointerEventType::Down, {270, 800}, 1.25}},
        {R"({"type":"move","y":0.5,"x":-3,"t":0})", {PointerEventType::Move, {-3, 0.5f}, 0}},
        {R"(  {"t": 2, "type": "up", "x": 1e3, "y": 12.75}  )",
         {PointerEventType::Up, {1000, 12.75f}, 2}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<PointerEvent> e = ParseInputLine(c.line, error);
        ASSERT_TRUE(e) << c.line << ": " << error;
        EXPECT_EQ(*e, c.expected) << c.line;
    }
}

TEST(InputLinesTest, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {R"({"t": 1, "type": "down", "x": 1)", "not valid JSON"},
        {R"([1, "down", 2, 3])", "expected an object"},
        {R"({"type": "down", "x": 1, "y": 2})", "missing \"t\""},
        {R"({"t": 1, "x": 1, "y": 2})", "missing \"type\""},
        {R"({"t": 1, "type": "down", "y": 2})", "missing \"x\""},
        {R"({"t": "1", "type": "down", "x": 1, "y": 2})", "\"t\" must be a number"},
        {R"({"t": -0.5, "type": "down", "x": 1, "y": 2})", "\"t\" must not be negative"},
        {R"({"t": 1, "type": "press", "x": 1, "y": 2})",
         "\"type\" must be \"down\", \"move\" or \"up\""},
        {R"({"t": 1, "type": 0, "x": 1, "y": 2})", "\"type\" must be"},
        {R"({"t": 1, "type": "up", "x": 1, "y": null})", "\"y\" must be a number"},
        {R"({"t": 1, "type": "up", "x": 1e300, "y": 2})", "must fit in a float"},
        {R"({"t": 1, "tpye": "up", "x": 1, "y": 2})", "unknown key \"tpye\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputLine(c.line, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
    }
}

TEST(InputLinesTest, FileErrorsNameEveryBadLineAndKeepNoHoles) {
    std::istringstream in(
        "{\"t\": 0.5, \"type\": \"down\", \"x\": 10, \"y\": 20}\n"
        "\n"                                                        // blank: skipped
        "{\"t\": 0.6, \"type\": \"down\", \"x\": 10, \"y\": 20}\n"  // 3: already down
        "{\"t\": 0.4, \"type\": \"move\", \"x\": 11, \"y\": 20}\n"  // 4: back in time
        "{\"t\": 0.7, \"type\": \"up\", \"x\": 12, \"y\": 20}\r\n"  // CRLF is fine
        "{\"t\": 0.8, \"type\": \"up\", \"x\": 12, \"y\": 20}\n"    // 6: not down
        "garbage\n");                                               // 7
    const InputFile file = ParseInputLines(in, "taps.jsonl");
    ASSERT_EQ(file.errors.size(), 4u);
    EXPECT_EQ(file.errors[0].rfind(
                  "taps.jsonl:3: \"down\" while the pointer is already down (since line 1)", 0),
              0u)
        << file.errors[0];
    EXPECT_EQ(file.errors[1].rfind("taps.jsonl:4: t = 0.4 is earlier", 0), 0u) << file.errors[1];
    EXPECT_EQ(file.errors[2].rfind("taps.jsonl:6: \"up\" while the pointer is not down", 0), 0u)
        << file.errors[2];
    EXPECT_EQ(file.errors[3].rfind("taps.jsonl:7: not valid JSON", 0), 0u) << file.errors[3];
    EXPECT_FALSE(file.IsValid());
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[1].type, PointerEventType::Up);

    const InputFile missing = ReadInputFile("no/such/input.jsonl");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("no/such/input.jsonl: cannot open"), std::string::npos);
}

TEST(InputLinesTest, ABrokenPressDoesNotBlameItsRelease) {
    std::istringstream in(
        "{\"t\": 0.5, \"type\": \"down\", \"x\": 270}\n"
        "{\"t\": 0.6, \"type\": \"up\", \"x\": 280, \"y\": 700}\n"
        "{\"t\": 0.7, \"type\": \"down\", \"x\": 1, \"y\": 1}\n");
    const InputFile file = ParseInputLines(in, "f");
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors[0], "f:1: missing \"y\"");
}

TEST(InputLinesTest, WrittenLinesReadBackExactly) {
    const PointerEvent events[] = {
        {PointerEventType::Down, {270, 800}, 1.25},
        {PointerEventType::Move, {0.1f, 1.0f / 3.0f}, 1.0 / 60.0 * 7},
        {PointerEventType::Up, {-5.5f, 1e-7f}, 123456.789012345},
    };
    EXPECT_EQ(FormatInputLine(events[0]), R"({"t": 1.25, "type": "down", "x": 270, "y": 800})");
    for (const PointerEvent& e : events) {
        std::string error;
        const std::optional<PointerEvent> back = ParseInputLine(FormatInputLine(e), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, e) << FormatInputLine(e);
    }
}

}  // namespace
}  // namespace Platform
