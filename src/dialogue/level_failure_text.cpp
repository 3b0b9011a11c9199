#include "dialogue/level_failure_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "numerics/potential_kinds.h"

namespace talvorin {

namespace {

// A figure of a message: up to 6 significant digits.
// (The C library's conversions: the browser edition's C++ library has no
// floating-point to_chars; the program never changes the C locale, whose
// decimal point is '.'.)
std::string figure(double x) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.6g", x);
  return {text, static_cast<std::size_t>(std::max(length, 0))};
}

// The shortest text that reads back as the same Real.
std::string figure(Real x) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(x.value()));
    if (std::strtof(text, nullptr) == x.value()) break;
  }
  return {text, static_cast<std::size_t>(std::max(length, 0))};
}

std::string wrong_sign_text(const WrongSign& wrong) {
  const PotentialParameterInfo& parameter = *wrong.parameter;
  return std::string(parameter.option) + "=" + figure(wrong.value) + " " +
         std::string(parameter.wrong_sign.english);
}

std::string no_state_text(const LevelSearchFailure& failure, const LevelQuestion& q) {
  std::string text =
      "no state with l=" + std::to_string(q.l) + " lies below emin=" + figure(q.emin);
  switch (failure.evidence) {
    case EminEvidence::BelowLowestBound:
      return text + ": none can lie below " + figure(failure.energy) +
             " hartree, the lowest for the largest charge -r*V = " + figure(failure.charge);
    case EminEvidence::NowhereAllowed:
      return text + ": the energy is classically allowed nowhere below it";
    case EminEvidence::NoneCounted:
      if (q.rmax) text += " within rmax=" + figure(*q.rmax);
      return text;
    case EminEvidence::NoneConverged:
      break;
  }
  return text;
}

}  // namespace

std::string level_failure_text(const LevelSearchFailure& failure, const LevelQuestion& q) {
  switch (failure.cause) {
    case LevelFailure::WrongSign:
      return wrong_sign_text(failure.wrong_sign);
    case LevelFailure::NotAttractive:
      return "the potential is attractive nowhere (-r*V(r) is at most " + figure(failure.charge) +
             "): it has no bound state";
    case LevelFailure::NoStateBelowEmin:
      return no_state_text(failure, q);
    case LevelFailure::BeyondReals:
      return "the potential binds too strongly for the dialogue's Reals: its lowest state with l=" +
             std::to_string(q.l) + " lies at about " + figure(failure.energy) +
             " hartree, beyond the largest Real (3.40282e+38)";
    case LevelFailure::RadiusTooLarge:
      return "--rmax=" + figure(q.rmax.value_or(Real{})) +
             " is beyond what the search's grid can carry for this potential (at most " +
             figure(failure.radius) + ")";
    case LevelFailure::Arithmetic:
      return "the potential cannot be evaluated: " + failure.error;
    case LevelFailure::None:
      break;
  }
  return {};
}

}  // namespace talvorin
