#include "explore/reopening.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

#include "dialogue/potential_options.h"
#include "dialogue/real_conversion.h"
#include "explore/explorer_view.h"

namespace talvorin {

namespace {

// The fewest significant digits of `x` that read back as that very double
// in every locale, as --view-rmax reads it.
std::string shortest_double_text(double x) {
  constexpr int kMostDigits = 17;  // tell every double from its neighbours
  std::string text;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    char written[40];
    const std::to_chars_result end =
        std::to_chars(written, written + sizeof written, x, std::chars_format::general, digits);
    text.assign(written, end.ptr);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double back = 0;
    in >> back;
    if (back == x) break;
  }
  return text;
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
