// The input-line format: what reads, what is refused with which message, and
// that written lines read back exactly.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/input/InputLines.h"

namespace Platform {
namespace {

// Checks the line format at two levels: ParseInputLine and FormatInputLine work on single lines,
// ParseInputLines on a whole stream, where rules between lines come in. The single-line tests run
// tables of cases and compare the parsed value or a piece of the error text. The stream tests feed
// text whose line numbers are known, then look at errors, loose events and frames together, since
// one bad line must not spoil its neighbours. The last test formats values and parses them again,
// tying the writer to the reader.
TEST(InputLinesTest, GoodLinesRead) {
    struct Case {
        const char* line;
        InputLine expected;
    };
    // Between them the cases show what is free in a good line: the order of keys, spaces around
    // the object, negative coordinates, a time of 0, and exponent spellings, even for a whole
    // number of pixels (4e2 reads as 400).
    const Case cases[] = {
        {R"({"t": 1.25, "type": "down", "x": 270, "y": 800})",
         PointerEvent{PointerEventType::Down, {270, 800}, 1.25}},
        {R"({"type":"move","y":0.5,"x":-3,"t":0})",
         PointerEvent{PointerEventType::Move, {-3, 0.5f}, 0}},
        {R"(  {"t": 2, "type": "up", "x": 1e3, "y": 12.75}  )",
         PointerEvent{PointerEventType::Up, {1000, 12.75f}, 2}},
        {R"({"t": 0.5, "type": "frame", "dt": 0.0173})", FrameLine{0.5, 0.0173f}},
        {R"({"t": 0.5, "type": "resize", "width": 700, "height": 4e2})",
         ResizeLine{0.5, {700, 400}}},
        {R"({"t": 3, "type": "hide"})", VisibilityLine{3, false}},
        {R"({"type": "show", "t": 3.5})", VisibilityLine{3.5, true}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<InputLine> e = ParseInputLine(c.line, error);
        // The assert ends the test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(e) << c.line << ": " << error;
        EXPECT_EQ(*e, c.expected) << c.line;
    }
}

TEST(InputLinesTest, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is a fragment of the expected error. Where a line breaks two rules the fragment
    // settles which must be told: with "tpye" the key "type" is missing as well, yet the misspelt
    // key has to be named. 1e300 is a valid double, so its refusal comes from the float range and
    // not from the JSON.
    const Case cases[] = {
        {R"({"t": 1, "type": "down", "x": 1)", "not valid JSON"},
        {R"([1, "down", 2, 3])", "expected an object"},
        {R"({"type": "down", "x": 1, "y": 2})", "missing \"t\""},
        {R"({"t": 1, "x": 1, "y": 2})", "missing \"type\""},
        {R"({"t": 1, "type": "down", "y": 2})", "missing \"x\""},
        {R"({"t": "1", "type": "down", "x": 1, "y": 2})", "\"t\" must be a number"},
        {R"({"t": -0.5, "type": "down", "x": 1, "y": 2})", "\"t\" must not be negative"},
        {R"({"t": 1, "type": "press", "x": 1, "y": 2})",
         "\"type\" must be \"down\", \"move\", \"up\", \"frame\", \"resize\""},
        {R"({"t": 1, "type": 0, "x": 1, "y": 2})", "\"type\" must be"},
        {R"({"t": 1, "type": "up", "x": 1, "y": null})", "\"y\" must be a number"},
        {R"({"t": 1, "type": "up", "x": 1e300, "y": 2})", "must fit in a float"},
        {R"({"t": 1, "tpye": "up", "x": 1, "y": 2})", "unknown key \"tpye\""},
        {R"({"t": 1, "type": "down", "x": 1, "y": 2, "dt": 0.1})",
         "\"dt\" does not belong on a \"down\" line"},
        {R"({"t": 1, "type": "hide", "x": 1})", "\"x\" does not belong on a \"hide\" line"},
        {R"({"t": 1, "type": "frame"})", "missing \"dt\""},
        {R"({"t": 1, "type": "frame", "dt": 0})", "\"dt\" must be more than 0 and at most 1"},
        {R"({"t": 1, "type": "frame", "dt": 1.5})", "\"dt\" must be more than 0"},
        // Above 0, but 0 as the frame's float step.
        {R"({"t":0,"type":"frame","dt":1e-50})", "\"dt\" must be more than 0"},
        {R"({"t": 1, "type": "resize", "width": 700})", "missing \"height\""},
        {R"({"t": 1, "type": "resize", "width": 0, "height": 5})",
         "\"width\" must be a whole number of pixels from 1 to 16384"},
        {R"({"t": 1, "type": "resize", "width": 7, "height": 5.5})", "\"height\" must be a whole"},
        {R"({"t": 1, "type": "resize", "width": 7, "height": 1e9})", "\"height\" must be a whole"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputLine(c.line, error)) << c.line;
        // Searching instead of comparing lets the real message say more, such as further types
        // after "resize" in the list of allowed ones.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
    }
}

TEST(InputLinesTest, FileErrorsNameEveryBadLineAndKeepNoHoles) {
    // Line numbers count every line of the text, blank ones included, so the second press is
    // reported at 3 although it is only the second line with content.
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
    // rfind(text, 0) == 0 means "starts with": the place and the reason are fixed, the rest of the
    // message is free.
    EXPECT_EQ(file.errors[0].rfind(
                  "taps.jsonl:3: \"down\" while the pointer is already down (since line 1)", 0),
              0u)
        << file.errors[0];
    // 0.4 lies before both the accepted press at 0.5 and the refused one at 0.6, so this holds
    // whichever of them the parser compares with.
    EXPECT_EQ(file.errors[1].rfind("taps.jsonl:4: t = 0.4 is earlier", 0), 0u) << file.errors[1];
    EXPECT_EQ(file.errors[2].rfind("taps.jsonl:6: \"up\" while the pointer is not down", 0), 0u)
        << file.errors[2];
    EXPECT_EQ(file.errors[3].rfind("taps.jsonl:7: not valid JSON", 0), 0u) << file.errors[3];
    EXPECT_FALSE(file.IsValid());
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[1].type, PointerEventType::Up);

    // A file that cannot be opened comes back as an ordinary result with one error, which names
    // the path without a line number.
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

TEST(InputLinesTest, FramesGatherTheLinesThatFollowThem) {
    // A frame line opens a group, and the lines after it belong to that frame until the next frame
    // line. Nearly all lines share t = 0.1, which is allowed: time may stand still but not go
    // back.
    std::istringstream in(
        "{\"t\": 0.1, \"type\": \"down\", \"x\": 1, \"y\": 1}\n"  // before any frame: by its t
        "{\"t\": 0.1, \"type\": \"frame\", \"dt\": 0.1}\n"
        "{\"t\": 0.1, \"type\": \"resize\", \"width\": 300, \"height\": 200}\n"
        "{\"t\": 0.1, \"type\": \"move\", \"x\": 2, \"y\": 2}\n"
        "{\"t\": 0.1, \"type\": \"frame\", \"dt\": 0.05}\n"  // a paused frame: time stands
        "{\"t\": 0.1, \"type\": \"hide\"}\n"
        "{\"t\": 0.1, \"type\": \"resize\", \"width\": 310, \"height\": 200}\n"
        "{\"t\": 0.1, \"type\": \"resize\", \"width\": 320, \"height\": 200}\n"
        "{\"t\": 0.1, \"type\": \"up\", \"x\": 3, \"y\": 3}\n"
        "{\"t\": 0.2, \"type\": \"frame\", \"dt\": 0.1}\n");
    const InputFile file = ParseInputLines(in, "f");
    // The streamed part is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(file.IsValid()) << file.errors[0];
    ASSERT_EQ(file.events.size(), 1u);
    ASSERT_EQ(file.frames.size(), 3u);
    const RecordedFrame& first = file.frames[0];
    EXPECT_EQ(first.step, 0.1f);
    EXPECT_EQ(first.screen, (ScreenSize{300, 200}));
    // shown has three states: empty when the frame has no visibility line, false after "hide" and
    // true after "show".
    EXPECT_EQ(first.shown, std::nullopt);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].type, PointerEventType::Move);
    EXPECT_EQ(file.frames[1].step, 0.05f);
    EXPECT_EQ(file.frames[1].shown, false);
    EXPECT_EQ(file.frames[1].screen, (ScreenSize{320, 200})) << "the last resize of a frame holds";
    EXPECT_EQ(file.frames[1].events.size(), 1u);
    EXPECT_TRUE(file.frames[2].events.empty());
    EXPECT_EQ(file.frames[2].screen, std::nullopt);

    // Changes belong to a frame: before the first one they are errors.
    std::istringstream early(
        "{\"t\": 0, \"type\": \"resize\", \"width\": 300, \"height\": 200}\n"
        "{\"t\": 0, \"type\": \"show\"}\n"
        "{\"t\": 0.1, \"type\": \"frame\", \"dt\": 0.1}\n"
        "{\"t\": 0.05, \"type\": \"frame\", \"dt\": 0.1}\n");
    const InputFile bad = ParseInputLines(early, "f");
    ASSERT_EQ(bad.errors.size(), 3u);
    EXPECT_EQ(bad.errors[0],
              "f:1: this line tells what changed before a frame: it must follow a "
              "\"frame\" line");
    EXPECT_EQ(bad.errors[1].rfind("f:2: this line tells", 0), 0u) << bad.errors[1];
    EXPECT_EQ(bad.errors[2].rfind("f:4: t = 0.05 is earlier", 0), 0u) << bad.errors[2];
}

TEST(InputLinesTest, WrittenLinesReadBackExactly) {
    // Many of these values have no short decimal form: 0.1 + 0.2 is 0.30000000000000004 as a
    // double, and a third never ends. Times are doubles and the other fractions floats, so both
    // precisions are tried.
    const InputLine lines[] = {
        PointerEvent{PointerEventType::Down, {270, 800}, 1.25},
        PointerEvent{PointerEventType::Move, {0.1f, 1.0f / 3.0f}, 1.0 / 60.0 * 7},
        PointerEvent{PointerEventType::Up, {-5.5f, 1e-7f}, 123456.789012345},
        FrameLine{0.1 + 0.2, 0.0166713f},
        FrameLine{2, 1.0f / 3.0f},
        ResizeLine{7.5, {16384, 1}},
        VisibilityLine{1.0 / 3.0, false},
        VisibilityLine{4, true},
    };
    // The spelling is fixed too: keys in this order, and whole numbers without a decimal point.
    EXPECT_EQ(FormatInputLine(lines[0]), R"({"t": 1.25, "type": "down", "x": 270, "y": 800})");
    EXPECT_EQ(FormatInputLine(lines[5]),
              R"({"t": 7.5, "type": "resize", "width": 16384, "height": 1})");
    EXPECT_EQ(FormatInputLine(lines[7]), R"({"t": 4, "type": "show"})");
    for (const InputLine& line : lines) {
        std::string error;
        const std::optional<InputLine> back = ParseInputLine(FormatInputLine(line), error);
        ASSERT_TRUE(back) << error;
        // Equality has no tolerance here, so the writer must give enough digits: 0.1 + 0.2 written
        // as 0.3 would read back as a different double.
        EXPECT_EQ(*back, line) << FormatInputLine(line);
    }
}

}  // namespace
}  // namespace Platform
