// The installed program's commands: the explorer and the bound-state search.
#include "program_commands.h"

#include "app/explore_command.h"
#include "levels/levels_command.h"

namespace talvorin {

namespace {

constexpr ProgramCommand kCommands[] = {
    {.name = "explore", .summary = kExploreSummary, .run = run_explore_command},
    {.name = "levels", .summary = kLevelsSummary, .run = run_levels_command},
};

}  // namespace

std::span<const ProgramCommand> program_commands() { return kCommands; }

}  // namespace talvorin
