// `talvorin [options]`: the dialogue, on the platform the options choose.
// The command line only chooses how the platform is provided (the display,
// a key script, the screenshots folder, the export of computed functions);
// the dialogue itself takes no arguments. It runs to its end through the
// closing steps (closing_steps.h); the exit status is 0 however it ended,
// unless --fail-status asks for 1 after a report and 130 after a break.
#pragma once

#include <string_view>

namespace talvorin {

// The whole command from main()'s arguments; `commands`: the help's list of
// the program's other commands. Returns the exit status.
int run_dialogue_command(int argc, const char* const* argv, std::string_view commands);

}  // namespace talvorin
