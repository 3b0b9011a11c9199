#include "dialogue/potential_options.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "dialogue/real_conversion.h"
#include "numerics/point_array.h"

namespace talvorin {

namespace {

// The options' rows; --l is required by one command (`talvorin levels`)
// and has a default in another (the explorer's 0).
constexpr std::array<OptionRow, 11> rows_with_l(bool l_required, std::string_view l_help) {
  return {{{.name = "--potential",
            .value = "1|2|3",
            .help = "1 hydrogen-like -Z/r, 2 Velarquin, 3 Green-Sellin-Zachor",
            .required = true},
           {.name = "--z", .value = "Z", .help = "nuclear charge (default 1)"},
           {.name = "--a", .value = "A", .help = "parameter A of potential 2"},
           {.name = "--a1", .value = "A1", .help = "parameter a1 of potential 2"},
           {.name = "--a2", .value = "A2", .help = "parameter a2 of potential 2"},
           {.name = "--h", .value = "H", .help = "parameter H of potential 3"},
           {.name = "--d", .value = "D", .help = "parameter D of potential 3"},
           {.name = "--n",
            .value = "N",
            .help = "parameter N of potential 3: the electrons of the atom"},
           {.name = "--l", .value = "L", .help = l_help, .required = l_required},
           {.name = "--points",
            .value = "NPTS",
            .help = "grid intervals of the dialogue's grid, 5 to 16383, made odd as the\n"
                    "dialogue does"},
           {.name = "--rmax", .value = "RMAX", .help = "outer radius of the grid"}}};
}
constexpr auto kRowsWithL = rows_with_l(true, "angular momentum, 0 to 30");
constexpr auto kRowsWithDefaultL = rows_with_l(false, "angular momentum, 0 to 30 (default 0)");

// Whether the text has a digit other than 0 before its exponent: a number
// that is not 0 as written.
bool written_as_nonzero(std::string_view text) {
  for (const char c : text) {
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::span<const OptionRow> potential_option_rows(bool l_required) {
  if (l_required) return kRowsWithL;
  return kRowsWithDefaultL;
}

Real dialogue_number(std::string_view name, std::string_view value) {
  if (value.empty()) throw OptionError{std::string(name) + " needs a value"};
  const RealAnswer answer = convert_real_answer(value);
  const std::string range = "0 or from 1.4e-45 to 3.4028235e+38 in size (a Real)";
  if (answer.refusal == Refusal::Overflow) out_of_range(name, value, range);
  if (answer.refusal != Refusal::None) {
    throw OptionError{std::string(name) + " needs a number, not '" + std::string(value) + "'"};
  }
  // The dialogue reads a number too small for a Real as 0, without a word.
  if (answer.value.value() == 0.0f && written_as_nonzero(value)) out_of_range(name, value, range);
  return answer.value;
}

PotentialChoice read_potential_options(const GivenOptions& given, bool l_required) {
  PotentialChoice choice;
  PotentialInputs& p = choice.potential;
  if (!given.has("--potential")) throw OptionError{"--potential is missing"};
  const int pot = whole_value("--potential", given.value("--potential"), 1, 3);
  p.pot = Real(static_cast<float>(pot));
  p.Z = given.has("--z") ? dialogue_number("--z", given.value("--z")) : 1_r;
  const auto parameter = [&given, pot](const char* name) {
    if (!given.has(name)) {
      throw OptionError{std::string(name) + " is missing (potential " + std::to_string(pot) +
                        " needs it)"};
    }
    return dialogue_number(name, given.value(name));
  };
  for (const char* name : {"--a", "--a1", "--a2"}) {
    if (pot != 2 && given.has(name)) {
      throw OptionError{std::string(name) + " belongs to potential 2"};
    }
  }
  for (const char* name : {"--h", "--d", "--n"}) {
    if (pot != 3 && given.has(name)) {
      throw OptionError{std::string(name) + " belongs to potential 3"};
    }
  }
  if (pot == 2) {
    p.A = parameter("--a");
    p.a1 = parameter("--a1");
    p.a2 = parameter("--a2");
  }
  if (pot == 3) {
    p.H = parameter("--h");
    p.D = parameter("--d");
    p.N = parameter("--n");
    // The potential divides by D at every radius.
    if (p.D == 0_r) throw OptionError{"--d must not be 0"};
  }
  if (given.has("--l")) {
    choice.l = whole_value("--l", given.value("--l"), 0, 30);
  } else if (l_required) {
    throw OptionError{"--l is missing"};
  }
  if (given.has("--points")) {
    // Made odd as the dialogue makes its point count odd.
    const int points = whole_value("--points", given.value("--points"), 5, PointArray::kMostPoints);
    choice.points = Real(static_cast<float>(points / 2 * 2 + 1));
  }
  if (given.has("--rmax")) {
    const std::string_view text = given.value("--rmax");
    const Real rmax = dialogue_number("--rmax", text);
    if (!(rmax > 0_r)) out_of_range("--rmax", text, "above 0");
    choice.rmax = rmax;
  }
  return choice;
}

std::vector<CommandArgument> potential_arguments(const PotentialInputs& potential) {
  const auto argument = [](const char* name, Real value) {
    return CommandArgument{.name = name, .value = shortest_answer_text(value)};
  };
  std::vector<CommandArgument> arguments = {argument("potential", potential.pot),
                                            argument("z", potential.Z)};
  if (potential.pot == 2_r) {
    for (const auto& [name, value] :
         {std::pair{"a", potential.A}, {"a1", potential.a1}, {"a2", potential.a2}})
      arguments.push_back(argument(name, value));
  }
  if (potential.pot == 3_r) {
    for (const auto& [name, value] :
         {std::pair{"h", potential.H}, {"d", potential.D}, {"n", potential.N}})
      arguments.push_back(argument(name, value));
  }
  return arguments;
}

}  // namespace talvorin
