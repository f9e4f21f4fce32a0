/*
 * Turns the command line into an Options, or into the exit code the program should end with. CLI11
 * writes most values straight into the Options as it parses, running the validators attached to an
 * option on its text first. The texts of --autoplay and --screen go to local strings instead and
 * become fields only once the parse has succeeded. A failure can leave the Options partly filled,
 * so they are fit for use only when no exit code comes back.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Options.h"
#include "core/SaveLoadManager.h"

namespace App {

namespace {

// "WxH" with both parts positive.
std::string ParseScreen(const std::string& text, Options& options) {
    // The first 'x' is the split: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as
    // the height and is refused.
    const std::size_t x = text.find('x');
    // from_chars stops quietly at the first character it cannot use, so comparing `end` with the
    // part's end is what refuses "960px". It does read a minus sign, which the test for a positive
    // value catches.
    auto parse = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc{} && end == part.data() + part.size() && out > 0 && out <= 16384;
    };
    const std::string_view all(text);
    // A good width is already stored when the height turns out bad; the caller then ends with a
    // usage error.
    if (x == std::string::npos || !parse(all.substr(0, x), options.screenWidth) ||
        !parse(all.substr(x + 1), options.screenHeight)) {
        return "expected WIDTHxHEIGHT with positive sizes, for example 540x960";
    }
    return {};
}

// A number in [low, high] (above low when `lowIncluded` is false). CLI11's own
// range checks let "nan" and "inf" through, since no comparison with NaN
// fails, and a run given them would never end.
CLI::Validator FiniteIn(double low, double high, bool lowIncluded = true) {
    const std::string range = fmt::format("a finite number {} {} and up to {}",
                                          lowIncluded ? "from" : "above", low, high);
    // The bounds and the message are captured by copy because CLI11 runs the validator after this
    // function has returned.
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // The whole text has to be the number: "1.5s" stops at the 's', and an empty text
            // converts nothing. "1e999" overflows to infinity and fails the isfinite test.
            if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < low ||
                (!lowIncluded && value == low) || value > high) {
                return "expected " + range + ", got '" + text + "'";
            }
            return {};
        },
        "FINITE");
}

// Digits only: an unsigned option would otherwise take "-1" as its largest value.
CLI::Validator WholeNumber() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte
            // can be. Size is not tested here.
            const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            });
            return digits ? std::string()
                          : "expected a whole number of 0 or more, got '" + text + "'";
        },
        "N");
}

// A scene's name: letters, digits, '_' and '-', so it names a file in scenes/
// and nothing outside it.
CLI::Validator SceneName() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            // Neither '.' nor '/' passes, so "../Game" is refused at its first character.
            const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
            });
            return plain ? std::string()
                         : "expected a scene's name such as GameJoystick, got '" + text + "'";
        },
        "NAME");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o) {
    CLI::App cli{"Roadguard: guard the girl on her walk down the road."};
    cli.name("roadguard");
    cli.add_flag("--headless", o.headless, "no window, no renderer");
    // The lower bound keeps game time moving; with a step of 0 a limit such as --max-seconds would
    // never be reached.
    cli.add_option("--dt", o.frameTime, "fixed frame time in seconds (default 1/60)")
        ->check(FiniteIn(1e-4, 1.0));
    cli.add_option("--seed", o.seed, "random seed (default 0)")->check(WholeNumber());
    cli.add_option("--save", o.savePath, "save database (default: the user's data directory)");
    cli.add_option("--level", o.level, "play saved level index N (written to the save first)")
        ->check(CLI::Range(0, SaveLoadManager::MaxLevel));
    // No check on the file here: a relative path may lie in the assets folder, so
    // ResolveTestLevelFile looks for it during setup.
    cli.add_option("--test-level", o.testLevelFile,
                   "play this level file whatever the saved index (a path, or one relative "
                   "to the assets folder: levels/Level5.json)");
    cli.add_option("--scene", o.sceneName,
                   "play scenes/NAME.json as the game scene, at every reload too "
                   "(GameJoystick: the on-screen joystick)")
        ->check(SceneName());
    std::string autoplayer;
    auto* autoplay =
        cli.add_option("--autoplay", autoplayer,
                       "a built-in player presses play and plays: 'bot' (the default) plays "
                       "without a person's limits, 'human' as a person would")
            ->expected(0, 1)
            ->check(CLI::IsMember({"bot", "human"}));
    cli.add_option("--levels", o.maxLevels, "stop after K ended levels")
        ->check(CLI::Range(1, kMaxLevels));
    // Zero is excluded because GameHost would stop before its first frame.
    cli.add_option("--max-seconds", o.maxSeconds, "stop after T seconds of game time")
        ->check(FiniteIn(0, kMaxGameSeconds, false));
    cli.add_option("--level-seconds", o.maxLevelSeconds,
                   "fail the run when a level goes T seconds of game time without ending "
                   "(a stuck level; the wait between levels counts too)")
        ->check(FiniteIn(0, kMaxGameSeconds, false));
    cli.add_option("--input", o.inputFile,
                   "replay a recording from FILE: pointer events (JSON lines: t, type, x, y) "
                   "and recorded frames")
        ->excludes(autoplay);
    cli.add_option("--record", o.recordFile,
                   "record play to FILE: pointer events, frame times, resizes");
    cli.add_option("--report", o.reportFile, "write a JSON report of the run to FILE");
    cli.add_option("--dump", o.dumpFile, "write a JSON snapshot of every object to FILE");
    // Zero is allowed, unlike for the limits: the snapshot is then taken after the first frame.
    cli.add_option("--dump-at", o.dumpAt, "game time of the snapshot in seconds (default 0)")
        ->check(FiniteIn(0, kMaxGameSeconds));
    cli.add_option("--screenshot", o.screenshotFile,
                   "write a PNG of the frame at --at to FILE (drawn offscreen)");
    cli.add_option("--at", o.screenshotAt, "game time of the screenshot in seconds (default 0)")
        ->check(FiniteIn(0, kMaxGameSeconds));
    cli.add_option("--audio-out", o.audioOutFile,
                   "write the run's mixed sound to FILE (16-bit PCM WAVE, mono, 48 kHz) at the "
                   "frame time, instead of playing it; headless too");
    cli.add_flag("--validate", o.validate, "load all data, print every error, exit 1 on any");
    std::string screen;
    cli.add_option("--screen", screen,
                   "window size in pixels, WxH (default 540x960); the game draws in at most a "
                   "3:4 (width:height) strip of it, centred");
    cli.add_option("--assets", o.assetsDir, "the data folder to load (default: the game's own)");
    cli.footer("Exit codes: 0 success, 1 failure of the run or of validation, 2 bad usage.");

    try {
        // CallForHelp derives from ParseError, so its handler has to come first, or --help would
        // end as bad usage.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "roadguard: %s\nTry 'roadguard --help'.\n", e.what());
        return kExitUsage;
    }
    // Presence is told by the count, since a bare --autoplay names no player; whatever is not
    // "human" gives the bot.
    if (autoplay->count() > 0) {
        o.autoplay = true;
        o.autoplayer = autoplayer == "human" ? AutoplayerKind::Human : AutoplayerKind::Bot;
    }
    // Without --screen the sizes already in the Options stay.
    if (!screen.empty()) {
        if (std::string problem = ParseScreen(screen, o); !problem.empty()) {
            std::fprintf(stderr, "roadguard: --screen: %s\n", problem.c_str());
            return kExitUsage;
        }
    }
    return std::nullopt;
}

}  // namespace App
