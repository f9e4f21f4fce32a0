#pragma once
// Options: everything the command line can ask of a run. Parsed by
// ParseCommandLine; see --help for the meaning of each flag.

#include <cstdint>
#include <optional>
#include <string>

namespace App {

// Who plays a run with --autoplay: the bot, or the model of a person.
enum class AutoplayerKind { Bot, Human };

struct Options {
    bool headless = false;
    float frameTime = 1.0f / 60.0f;  // --dt: fixed frame time of headless runs
    std::uint64_t seed = 0;
    std::string savePath;       // empty: the user's data directory
    std::optional<int> level;   // --level N
    std::string testLevelFile;  // --test-level FILE
    std::string sceneName;      // --scene NAME: scenes/NAME.json plays as "Game"
    // --autoplay [bot|human]: which of them plays.
    AutoplayerKind autoplayer = AutoplayerKind::Bot;
    bool autoplay = false;
    std::optional<int> maxLevels;      // --levels K
    std::optional<double> maxSeconds;  // --max-seconds T
    std::string inputFile;             // --input
    std::string recordFile;            // --record
    std::string reportFile;            // --report
    std::string dumpFile;              // --dump
    double dumpAt = 0;                 // --dump-at
    std::string screenshotFile;        // --screenshot
    std::string audioOutFile;          // --audio-out: the run's mixed sound as a WAVE file
    double screenshotAt = 0;           // --at
    bool validate = false;
    int screenWidth = 540;
    int screenHeight = 960;
    std::string assetsDir;  // empty: the game's own assets folder
    // --level-seconds T: a level (or the wait for the next one) longer than this is stuck.
    std::optional<double> maxLevelSeconds;
};

// Game times on the command line stay below a year, well inside what a frame
// clock of doubles counts exactly.
inline constexpr double kMaxGameSeconds = 365.0 * 24 * 3600;
// The most levels --levels may ask for: a soak of a million levels is already years of play.
inline constexpr int kMaxLevels = 1000000;

// The widest the game's screen gets, as width / height: a tablet held upright.
// A window (or --screen) wider than this shows the game in a centred strip of
// this shape with bars beside it; the road is made for a phone held upright,
// and wider views would only show empty ground beside it.
inline constexpr float kWidestAspect = 3.0f / 4.0f;

// Exit codes of the program.
enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Parses argv into `options`. Returns an exit code when the program should stop
// at once (help printed: 0; bad usage, with the offending flag named on stderr: 2),
// or nothing to go on.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options);

}  // namespace App
