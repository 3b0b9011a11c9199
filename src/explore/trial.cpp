#include "explore/trial.h"

#include <string>

#include "base/run_time_error.h"

namespace talvorin {

namespace {

class Unseen final : public ProgressCounter {
 public:
  void show(Real /*i*/) override {}
};

Real point(const NumerovRecord& record, int k) { return record.P[Real(static_cast<float>(k))]; }

}  // namespace

int first_point_read(int l) {
  int m = 1;
  while (static_cast<long>(l) * (l + 1) > 6L * m * m) ++m;
  return m;
}

Trial try_energy(NumerovRecord& record, Real E) {
  Trial trial;
  record.E = E;
  try {
    if (!start_values(record)) {
      trial.failure = "radio maximo demasiado grande";
      return trial;
    }
    Unseen progress;
    integrate(record, progress);
    normalise(record);
  } catch (const RunTimeError& error) {
    trial.failure = std::string(error.message());
    return trial;
  }
  trial.solved = true;
  const int npts = static_cast<int>(record.npts.value());
  const int first = first_point_read(static_cast<int>(record.L.value()));
  // The parabola through points m, m + 1 and m + 2, at r = 0: for m = 1,
  // 3·P1 − 3·P2 + P3.
  if (first + 2 <= npts) {
    const auto m = static_cast<float>(first);
    const Real a = Real((m + 1) * (m + 2) / 2);
    const Real b = Real(m * (m + 2));
    const Real c = Real(m * (m + 1) / 2);
    trial.origin =
        store(Extended(point(record, first)) * a - Extended(point(record, first + 1)) * b +
              Extended(point(record, first + 2)) * c);
  }
  int last_sign = trial.origin.value() < 0.0f ? -1 : trial.origin.value() > 0.0f ? 1 : 0;
  for (int k = first; k <= npts; ++k) {
    const float p = point(record, k).value();
    if (p == 0.0f) continue;
    const int sign = p < 0.0f ? -1 : 1;
    if (last_sign != 0 && sign != last_sign) ++trial.nodes;
    last_sign = sign;
  }
  return trial;
}

}  // namespace talvorin
