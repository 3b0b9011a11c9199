#include "explore/trial.h"

#include <string>

#include "base/run_time_error.h"
#include "numerics/origin_reading.h"

namespace talvorin {

namespace {

class Unseen final : public ProgressCounter {
 public:
  void show(Real /*i*/) override {}
};

}  // namespace

Trial try_energy(NumerovRecord& record, Real E, GridTerms& terms) {
  Trial trial;
  record.E = E;
  const Reading reading = reading_for(static_cast<int>(record.L.value()));
  const auto npts = static_cast<long>(record.npts.value());
  try {
    if (!start_values(record)) {
      trial.failure = "radio maximo demasiado grande";
      return trial;
    }
    Unseen progress;
    integrate(record, progress, terms);
    normalise(record);
    if (reading.first + 3 > npts) {
      trial.failure = "la red tiene pocos puntos para este L";
      return trial;
    }
    const Shot shot = read_dialogue_shot(record, npts, reading);
    trial.nodes = shot.crossings;
    trial.origin = store(shot.origin_value);
  } catch (const RunTimeError& error) {
    trial.failure = std::string(error.message());
    return trial;
  }
  trial.solved = true;
  return trial;
}

}  // namespace talvorin
