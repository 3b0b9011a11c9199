#include "explore/reopening.h"

#include <string>
#include <utility>

#include "dialogue/potential_options.h"
#include "dialogue/real_conversion.h"

namespace talvorin {

std::vector<CommandArgument> reopening_arguments(const ExplorerState& state) {
  std::vector<CommandArgument> arguments = potential_arguments(state.potential);
  arguments.push_back({.name = "l", .value = std::to_string(state.l)});
  arguments.push_back(
      {.name = "points", .value = std::to_string(static_cast<int>(state.npts.value()))});
  for (const auto& [name, value] :
       {std::pair{"rmax", state.rmax}, {"e", state.E}, {"step", state.step}})
    arguments.push_back({.name = name, .value = shortest_answer_text(value)});
  return arguments;
}

std::string reopening_command_line(std::span<const CommandArgument> arguments) {
  std::string line = "talvorin explore";
  for (const CommandArgument& argument : arguments)
    line += " --" + argument.name + "=" + argument.value;
  return line;
}

}  // namespace talvorin
