#include "dialogue/potential_options.h"

#include <cmath>
#include <string>
#include <vector>

#include "dialogue/real_conversion.h"
#include "numerics/bound_states.h"
#include "numerics/point_array.h"
#include "numerics/potential_kinds.h"

namespace talvorin {

namespace {

// --potential's value ("1|2|3") and help ("1 hydrogen-like -Z/r, 2 …"),
// from the kinds.
struct PotentialOptionTexts {
  std::string value;
  std::string help;
};

PotentialOptionTexts potential_option_texts() {
  PotentialOptionTexts texts;
  for (const PotentialKind& kind : potential_kinds()) {
    const std::string number = std::to_string(kind.number);
    if (!texts.value.empty()) {
      texts.value += "|";
      texts.help += ", ";
    }
    texts.value += number;
    texts.help += number + " " + std::string(kind.option_help);
  }
  return texts;
}

OptionRow row_of(const PotentialParameterInfo& parameter) {
  return {.name = parameter.option, .value = parameter.option_value, .help = parameter.option_help};
}

// The options' rows; --l is required by one command (`talvorin levels`)
// and has a default in another (the explorer's 0).
std::vector<OptionRow> rows_with_l(bool l_required, std::string_view l_help) {
  static const PotentialOptionTexts texts = potential_option_texts();
  std::vector<OptionRow> rows = {
      {.name = "--potential", .value = texts.value, .help = texts.help, .required = true}};
  for (const PotentialParameterInfo* parameter : every_potential_parameter())
    rows.push_back(row_of(*parameter));
  rows.push_back({.name = "--l", .value = "L", .help = l_help, .required = l_required});
  rows.push_back({.name = "--points",
                  .value = "NPTS",
                  .help = "grid intervals of the dialogue's grid, 5 to 16383, made odd as the\n"
                          "dialogue does"});
  rows.push_back({.name = "--rmax", .value = "RMAX", .help = "outer radius of the grid"});
  return rows;
}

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
  static const std::vector<OptionRow> with_l = rows_with_l(true, "angular momentum, 0 to 30");
  static const std::vector<OptionRow> with_default_l =
      rows_with_l(false, "angular momentum, 0 to 30 (default 0)");
  if (l_required) return with_l;
  return with_default_l;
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
  const std::span<const PotentialKind> kinds = potential_kinds();
  const int pot = whole_value("--potential", given.value("--potential"), kinds.front().number,
                              kinds.back().number);
  const PotentialKind& kind = kinds[static_cast<std::size_t>(pot - kinds.front().number)];
  p.pot = Real(static_cast<float>(pot));
  p.Z = given.has("--z") ? dialogue_number("--z", given.value("--z")) : 1_r;
  for (const PotentialParameterInfo* parameter : every_potential_parameter()) {
    if (!belongs_to(kind, *parameter) && given.has(parameter->option)) {
      throw OptionError{std::string(parameter->option) + " belongs to potential " +
                        std::to_string(owner_of(*parameter).number)};
    }
  }
  for (const PotentialParameterInfo& parameter : kind.parameters) {
    const std::string_view name = parameter.option;
    if (!given.has(name)) {
      throw OptionError{std::string(name) + " is missing (potential " + std::to_string(pot) +
                        " needs it)"};
    }
    p.*parameter.field = dialogue_number(name, given.value(name));
  }
  // A divisor at every radius.
  for (const PotentialParameterInfo& parameter : kind.parameters) {
    if (parameter.options_refuse_zero && p.*parameter.field == 0_r)
      throw OptionError{std::string(parameter.option) + " must not be 0"};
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

StateSelection read_state_selection(const GivenOptions& given) {
  StateSelection selection;
  if (given.has("--count"))
    selection.count = whole_value("--count", given.value("--count"), 1, kMostLevels);
  if (given.has("--emin")) {
    const std::string_view text = given.value("--emin");
    selection.emin = dialogue_number("--emin", text);
    if (!(*selection.emin < 0_r)) out_of_range("--emin", text, "below 0");
  }
  return selection;
}

std::vector<CommandArgument> potential_arguments(const PotentialInputs& potential) {
  const auto argument = [](std::string_view name, Real value) {
    return CommandArgument{.name = std::string(name), .value = shortest_answer_text(value)};
  };
  std::vector<CommandArgument> arguments = {argument("potential", potential.pot),
                                            argument("z", potential.Z)};
  if (const PotentialKind* kind = potential_kind_of(potential.pot)) {
    for (const PotentialParameterInfo& parameter : kind->parameters)
      arguments.push_back(argument(parameter.option.substr(2), potential.*parameter.field));
  }
  return arguments;
}

}  // namespace talvorin
