// The explorer's state as the arguments of `talvorin explore` that reopen
// it: the case (the potential and its parameters), L, the grid, the trial
// energy and its step, each value in the shortest text that reads back as
// the very Real (so the energy reopened is the energy on the screen), and
// what the plot shows where it is not what a start shows: the plot's
// radius, |P|², the effective potential hidden. A flag's value is empty
// (--density). The
// page's address and the command line a key writes are made of them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "explore/explorer_state.h"
#include "platform/state_link.h"

namespace talvorin {

std::vector<CommandArgument> reopening_arguments(const ExplorerState& state);

// "talvorin explore --potential=1 --z=1 --l=0 … --step=0.001".
std::string reopening_command_line(std::span<const CommandArgument> arguments);

}  // namespace talvorin
