// The potential's options: the dialogue's answers about the potential and
// its grid as options of every command that computes with the dialogue's
// solver (`talvorin levels`, `talvorin explore`), with the same names, the
// same parsing and the same messages.
//
//   --potential=K  --z=Z  the parameters of kind K (numerics/potential_kinds.h:
//   --a=A --a1=A1 --a2=A2 of potential 2, --h=H --d=D --n=N of potential 3)
//   --l=L  --points=NPTS  --rmax=RMAX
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

// Which of a search's states a command lists: --count=K, the K lowest
// (1 … kMostLevels), and --emin=E, those below E hartree (below 0).
struct StateSelection {
  std::optional<int> count;
  std::optional<Real> emin;
};

// Reads --count and --emin from `given`. Throws OptionError for a value
// that is bad.
StateSelection read_state_selection(const GivenOptions& given);

// A number as the dialogue reads an answer. Throws OptionError naming
// `name`.
Real dialogue_number(std::string_view name, std::string_view value);

// The options that give `potential` back to read_potential_options: the
// potential's number and its parameters, each in the shortest text that
// reads back as the very Real (--potential=3 --z=11 --h=1.6644 …).
std::vector<CommandArgument> potential_arguments(const PotentialInputs& potential);

}  // namespace talvorin
