#include "spectrum/spectrum_computation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/run_time_error.h"
#include "dialogue/level_failure_text.h"
#include "numerics/potential_kinds.h"
#include "numerics/radial_functions.h"
#include "results/listing_texts.h"

namespace talvorin {

SpectrumComputation::SpectrumComputation(SpectrumQuestion question, LevelWorkers* workers)
    : question_(std::move(question)), workers_(workers) {}

bool SpectrumComputation::step() {
  if (done_) return true;
  if (steps_taken_ <= question_.lmax) {
    search_l(steps_taken_);
  } else {
    finish();
  }
  ++steps_taken_;
  if (answer_.failure) done_ = true;
  return done_;
}

void SpectrumComputation::search_l(int l) {
  const std::string below = "below emin=" + shortest_text(question_.emin);
  LevelQuestion level_question;
  level_question.potential = question_.potential;
  level_question.l = l;
  level_question.count = question_.count;
  level_question.emin = question_.emin;
  LevelSearchOptions options;
  options.workers = workers_;
  // The spectrum reads the converged energies, moments and radii alone.
  options.description = StateDescription::ConvergedOnly;
  const LevelSearch search = search_bound_states(level_question, options);
  if (search.failure.cause == LevelFailure::NoStateBelowEmin) {
    if (!first_reason_) first_reason_ = level_failure_text(search.failure, level_question);
    return;
  }
  if (search.failure.cause != LevelFailure::None) {
    answer_.failure = level_failure_text(search.failure, level_question);
    return;
  }
  if (question_.count && static_cast<int>(search.states.size()) < *question_.count) {
    answer_.notes.push_back("only " + std::to_string(search.states.size()) + " bound state" +
                            (search.states.size() == 1 ? "" : "s") +
                            " with l=" + std::to_string(l) +
                            (search.states.size() == 1 ? " lies " : " lie ") + below);
  }
  if (search.more_below_emin) {
    answer_.notes.push_back("more than " + std::to_string(kMostLevels) +
                            " bound states with l=" + std::to_string(l) + " lie " + below +
                            ": the lowest " + std::to_string(kMostLevels) +
                            " are listed (a lower --emin lists fewer)");
  }
  states_.insert(states_.end(), search.states.begin(), search.states.end());
}

void SpectrumComputation::finish() {
  done_ = true;
  if (states_.empty()) {
    answer_.failure =
        first_reason_.value_or("no bound state below emin=" + shortest_text(question_.emin));
    return;
  }
  const SpectrumStates states = spectrum_states(question_.potential, states_);
  try {
    const RadialFunctions functions(question_.potential, states.radial);
    answer_.spectrum =
        spectrum_of(asymptotic_charge(question_.potential), states.listed, functions);
  } catch (const RadialFunctionError& error) {
    answer_.failure = error.what();
  } catch (const RunTimeError& error) {
    answer_.failure =
        "the potential cannot be evaluated on the spectrum's grid: " + std::string(error.message());
  }
}

SpectrumStates spectrum_states(const PotentialInputs& potential,
                               std::span<const BoundState> found) {
  SpectrumStates states;
  for (const BoundState& s : found) {
    states.radial.push_back({.n = s.n,
                             .l = s.l,
                             .energy = s.energy,
                             .mean_r = s.mean_r,
                             .decay_radius = static_cast<double>(s.rmax.value())});
    states.listed.push_back({.n = s.n, .l = s.l, .energy = s.energy, .core = false});
  }
  // A screened atom's core is filled by its other electrons.
  const PotentialKind* kind = potential_kind_of(potential.pot);
  if (kind != nullptr && kind->electrons != nullptr) {
    const Real count = potential.*kind->electrons;
    const auto electrons = static_cast<int>(std::lround(count.value()));
    const std::vector<bool> core = core_levels(states.listed, electrons);
    for (std::size_t k = 0; k < states.listed.size(); ++k) states.listed[k].core = core[k];
  }
  return states;
}

SpectrumAnswer compute_spectrum(const SpectrumQuestion& question, LevelWorkers* workers) {
  SpectrumComputation computation(question, workers);
  while (!computation.step()) {
  }
  return computation.answer();
}

}  // namespace talvorin
