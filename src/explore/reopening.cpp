#include "explore/reopening.h"

#include <charconv>
#include <string>
#include <utility>

#include "dialogue/potential_options.h"
#include "dialogue/real_conversion.h"
#include "explore/explorer_view.h"

namespace talvorin {

namespace {

// The shortest text that reads back as that very double (std::to_chars
// without a precision: the fewest digits, plain or with an exponent,
// whichever is shorter), the same in every locale, as --view-rmax reads it.
std::string shortest_double_text(double x) {
  char written[40];
  const std::to_chars_result end = std::to_chars(written, written + sizeof written, x);
  return std::string(written, end.ptr);
}

}  // namespace

std::vector<CommandArgument> reopening_arguments(const ExplorerState& state) {
  std::vector<CommandArgument> arguments = potential_arguments(state.potential);
  arguments.push_back({.name = "l", .value = std::to_string(state.l)});
  arguments.push_back(
      {.name = "points", .value = std::to_string(static_cast<int>(state.npts.value()))});
  for (const auto& [name, value] :
       {std::pair{"rmax", state.rmax}, {"e", state.E}, {"step", state.step}})
    arguments.push_back({.name = name, .value = shortest_answer_text(value)});
  // The plot's radius where it is not the one fitted at E (E moved since
  // it was fitted, or the whole radius is shown), as the shortest text of
  // that very double; what is drawn where it is not the default.
  if (state.whole_radius || !state.view_fitted_at || !(*state.view_fitted_at == state.E))
    arguments.push_back({.name = "view-rmax", .value = shortest_double_text(shown_radius(state))});
  // The eigenvalue Enter marked, whose rung is drawn marked.
  if (state.marked) {
    arguments.push_back({.name = "marked", .value = shortest_answer_text(*state.marked)});
    arguments.push_back({.name = "marked-nodes", .value = std::to_string(state.marked_nodes)});
  }
  if (state.density) arguments.push_back({.name = "density", .value = ""});
  if (!state.potential_shown) arguments.push_back({.name = "no-potential", .value = ""});
  return arguments;
}

std::string reopening_command_line(std::span<const CommandArgument> arguments) {
  std::string line = "talvorin explore";
  for (const CommandArgument& argument : arguments)
    line += " --" + argument.name + (argument.value.empty() ? "" : "=" + argument.value);
  return line;
}

}  // namespace talvorin
