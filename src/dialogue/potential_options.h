// The potential's options: the dialogue's answers about the potential and
// its grid as options of every command that computes with the dialogue's
// solver (`talvorin levels`, `talvorin explore`), with the same names, the
// same parsing and the same messages.
//
//   --potential=1|2|3  --z=Z  --a=A --a1=A1 --a2=A2 (potential 2 only)
//   --h=H --d=D --n=N (potential 3 only)  --l=L  --points=NPTS  --rmax=RMAX
//
// Each number is read as the dialogue reads an answer, so each parameter is
// the very Real the dialogue would store for the same text; one the
// dialogue would refuse, or one a Real cannot hold (beyond ±3.4e38, or so
// small that it would be read as 0), is a usage error that names its
// option.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "numerics/potential.h"
#include "numerics/real.h"
#include "platform/option_table.h"
#include "platform/state_link.h"

namespace talvorin {

// The options' rows, for a command's table and its --help: --l required,
// or with the default 0 (read_potential_options' `l_required`).
std::span<const OptionRow> potential_option_rows(bool l_required = true);

struct PotentialChoice {
  PotentialInputs potential;   // Z is 1 unless given
  std::optional<int> l;        // 0 … 30
  std::optional<Real> points;  // 5 … 16383, made odd as the dialogue makes its count odd
  std::optional<Real> rmax;    // above 0
};

// Reads the potential's options from `given`. Throws OptionError: a value
// that is bad, a parameter the potential needs that is missing, one that
// belongs to another potential, --l missing where `l_required`.
PotentialChoice read_potential_options(const GivenOptions& given, bool l_required);

// A number as the dialogue reads an answer. Throws OptionError naming
// `name`.
Real dialogue_number(std::string_view name, std::string_view value);

// The options that give `potential` back to read_potential_options: the
// potential's number and its parameters, each in the shortest text that
// reads back as the very Real (--potential=3 --z=11 --h=1.6644 …).
std::vector<CommandArgument> potential_arguments(const PotentialInputs& potential);

}  // namespace talvorin
