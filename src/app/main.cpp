// roadguard: plays the game in a window, or headless for tests, bots and
// benchmarks; validates the game's data. See --help.

#include <cstdio>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/Validate.h"

int main(int argc, char** argv) {
    App::Options options;
    if (const auto code = App::ParseCommandLine(argc, argv, options))
        return *code;
    if (options.validate)
        return App::RunValidation(options);

    if (!options.headless) {
        std::puts("roadguard: no window support in this build; running the headless demo");
        options.headless = true;
        if (!options.maxSeconds)
            options.maxSeconds = 30;
    }
    App::GameHost host(options);
    if (!host.Setup())
        return App::kExitFailure;
    return host.RunHeadless();
}
