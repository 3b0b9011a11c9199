// The spectrum of a question: the bound states of each L up to lmax, found
// by the bound-state search, their radial functions on one grid at the
// energies found, and the levels and lines between them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numerics/bound_states.h"
#include "numerics/thread_workers.h"
#include "numerics/transitions.h"
#include "spectrum/spectrum_request.h"

namespace talvorin {

struct SpectrumAnswer {
  Spectrum spectrum;
  // Why no spectrum can be given (no state at all, a parameter of the wrong
  // sign, a function that cannot be built): one sentence.
  std::optional<std::string> failure;
  // What standard error tells besides: more states below emin than are
  // listed, fewer than --count.
  std::vector<std::string> notes;
};

// The states found, as the radial functions take them and as the spectrum
// lists them, in the order found; a screened atom's core levels marked as
// filled by its other electrons.
struct SpectrumStates {
  std::vector<RadialStateQuestion> radial;
  std::vector<SpectrumState> listed;
};
SpectrumStates spectrum_states(const PotentialInputs& potential, std::span<const BoundState> found);

// `workers`: where the search's states are finished (none: in order here).
SpectrumAnswer compute_spectrum(const SpectrumQuestion& question, LevelWorkers* workers = nullptr);

// The same computation a step at a time, for a caller that keeps its keys
// answered between steps: each step searches the states of one L, the
// last one brings their functions onto one grid and finds the lines.
class SpectrumComputation {
 public:
  explicit SpectrumComputation(SpectrumQuestion question, LevelWorkers* workers = nullptr);

  // Carries out the next step; true once the answer is complete.
  bool step();
  bool done() const { return done_; }
  // The steps taken and all there are (lmax + 2), for a progress note.
  int steps_taken() const { return steps_taken_; }
  int step_count() const { return question_.lmax + 2; }
  // The answer, once done().
  const SpectrumAnswer& answer() const { return answer_; }

 private:
  void search_l(int l);
  void finish();

  SpectrumQuestion question_;
  LevelWorkers* workers_ = nullptr;
  std::vector<BoundState> states_;
  std::optional<std::string> first_reason_;
  SpectrumAnswer answer_;
  int steps_taken_ = 0;
  bool done_ = false;
};

}  // namespace talvorin
