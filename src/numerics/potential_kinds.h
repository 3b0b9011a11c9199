// The potential kinds: one entry each, read by every floor. An entry holds
// everything a front end and the solver know of its kind: its number (the
// dialogue's answer and --potential), its names, its parameters with their
// record fields, options, prompts, results-file lines and sign rules, V(r)
// in the dialogue's arithmetic and the bounds of −r·V(r). The nuclear
// charge Z belongs to every kind and stands apart from their parameters.
//
// A kind is found by its number in one place only, potential_kind_of(); a
// number of no kind (the dialogue takes any Real) has no entry: its
// calculation keeps V as it is, as the dialogue's solver does.
#pragma once

#include <span>
#include <string_view>

#include "numerics/potential.h"
#include "numerics/real.h"

namespace talvorin {

// What a parameter's value must be for its potential to have a lowest
// state; a value of the wrong sign is refused before any search.
enum class SignRule : unsigned char {
  Any,
  NotNegative,
  Positive,
};

// The words of a parameter refused by its sign rule, each after the
// parameter and its value ("--a1=-1 must not be negative: …").
struct WrongSignWords {
  std::string_view english;   // `talvorin levels` and the explorer's command line
  std::string_view explorer;  // the explorer's row, in the screen's Spanish (ASCII)
  std::string_view page;      // the page's form, in Spanish
};

struct PotentialParameterInfo {
  Real PotentialInputs::*field;
  std::string_view symbol;        // "a1": the prompts', the results file's and the diagram's name
  std::string_view option;        // "--a1"; the listings name it without the dashes
  std::string_view option_value;  // "A1": the value's name in the usage line
  std::string_view option_help;
  std::string_view json_name;     // `talvorin levels`' JSON key
  std::string_view prompt;        // the dialogue's prompt, code page 437
  std::string_view results_line;  // the results file's line before the value, code page 437
  std::string_view page_label;    // the page form's label, UTF-8
  SignRule sign = SignRule::Any;
  // The potential divides by the parameter at every radius: the options
  // refuse 0 (the dialogue takes it and meets the division's error).
  bool options_refuse_zero = false;
  WrongSignWords wrong_sign = {};
};

// The charges that −r·V(r) lies between over r > 0, which bound every state
// by the hydrogen-like states of those charges.
struct Charges {
  double largest = 0;   // the supremum of −r·V(r) over r > 0
  double smallest = 0;  // its infimum
  double origin = 0;    // its limit at r → 0
};

struct PotentialKind {
  int number;                       // the dialogue's answer and --potential's value
  std::string_view name;            // "hydrogen-like": the listings' name
  std::string_view option_help;     // "hydrogen-like -Z/r": --potential's help after the number
  std::string_view menu_line;       // the dialogue's menu line, code page 437
  std::string_view results_header;  // the results file's line naming it, code page 437
  std::string_view page_name;       // the page form's choice, UTF-8
  std::span<const PotentialParameterInfo> parameters;  // besides Z, in the dialogue's order
  // The dialogue's step while it asks for the parameters (none without).
  int dialogue_parameters_step = 0;

  // V(r), each operation in Extended in the order of the formula; one
  // formula, for the radius of either record of the solver.
  Extended (*potential_at)(const PotentialInputs&, Real r);
  Extended (*potential_at_extended)(const PotentialInputs&, Extended r);
  Charges (*charges)(const PotentialInputs&);
  // The limit of −r·V(r) at r → ∞, the charge that the outer electron sees.
  double (*charge_far_out)(const PotentialInputs&);
  // The state n's energy in closed form, where the kind has one (else null).
  double (*exact_energy)(const PotentialInputs&, int n) = nullptr;
  // The field counting the atom's electrons, whose core the lowest levels
  // fill (else null).
  Real PotentialInputs::*electrons = nullptr;
};

// Every kind, numbered 1, 2, … in order.
std::span<const PotentialKind> potential_kinds();

// The kind numbered `pot`, or null.
const PotentialKind* potential_kind_of(Real pot);

// The nuclear charge, a parameter of every kind: positive.
const PotentialParameterInfo& nuclear_charge_parameter();

// Every kind's parameters, Z first, each option once, in the kinds' order.
std::span<const PotentialParameterInfo* const> every_potential_parameter();

// The kind that `parameter` first belongs to.
const PotentialKind& owner_of(const PotentialParameterInfo& parameter);

// Whether `parameter` is one of `kind`'s (Z is every kind's).
bool belongs_to(const PotentialKind& kind, const PotentialParameterInfo& parameter);

}  // namespace talvorin
