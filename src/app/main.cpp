// roadguard: plays the game in a window, or headless for tests, bots and
// benchmarks; validates the game's data. See --help.

#include <cstdio>
#include <new>

#include "app/GameHost.h"
#include "app/HeadlessDemo.h"
#include "app/Options.h"
#include "app/Validate.h"
#include "app/WindowLoop.h"

namespace {

int Run(int argc, char** argv) {
    App::Options options;
    if (const auto code = App::ParseCommandLine(argc, argv, options))
        return *code;
    if (options.validate)
        return App::RunValidation(options);
    // A screenshot is drawn through a hidden window, with or without --headless.
    if (!options.screenshotFile.empty())
        return App::RunScreenshot(options);

    if (!options.headless) {
        if (App::CanOpenWindow()) {
            if (const auto code = App::RunWindowed(options))
                return *code;
            std::puts("roadguard: cannot open a window on this display; running the headless demo");
        } else {
            std::puts("roadguard: no display found; running the headless demo");
        }
        return App::RunHeadlessDemo(options);
    }
    App::GameHost host(options);
    if (!host.Setup())
        return App::kExitFailure;
    return host.RunHeadless();
}

}  // namespace

int main(int argc, char** argv) {
    // The readers bound what a file may cost, and say so by name; an allocation
    // that fails anyway ends the run with the same plain words, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("roadguard: out of memory; the run stops\n", stderr);
        return App::kExitFailure;
    }
}
