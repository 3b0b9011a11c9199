/*
 * Derives from l where a solved radial function is read and how it is extrapolated to the origin,
 * then gathers its sign changes and largest magnitude in one outward pass. The Reading must come
 * from the same l as the record.
 */
#include "numerics/origin_reading.h"

#include <cmath>

namespace talvorin {

namespace {

constexpr Real zero = 0_r;
constexpr Real four = 4_r;
constexpr Real six = 6_r;

Extended whole(long n) { return Real(static_cast<float>(n)); }
bool negative(Extended x) { return x < zero; }
double to_double(Real x) { return static_cast<double>(x.value()); }

}  // namespace

// For l = 3, 12 > 6 moves first on to 2, where 12 ≤ 24 ends the loop; the ratio is then (2/3)^4 ≈
// 0.198.
Reading reading_for(int l) {
  Reading reading;
  while (static_cast<long>(l) * (l + 1) > 6 * reading.first * reading.first) ++reading.first;
  if (reading.first > 1) {
    const auto m = static_cast<double>(reading.first);
    const Real ratio(static_cast<float>(std::pow(m / (m + 1), l + 1)));
    reading.ratio = ratio;
    reading.ratio_value = to_double(ratio);
  }
  return reading;
}

Shot read_dialogue_shot(const NumerovRecord& rec, long npts, const Reading& reading) {
  const long first = reading.first;
  Shot shot;
  shot.started = true;
  const auto at = [&rec](long k) { return Extended(rec.P[whole(k)]); };
  Extended largest = zero;
  int last_sign = 0;
  int first_sign = 0;
  for (long k = first; k <= npts; ++k) {
    const Extended p = at(k);
    if (absolute(p) > largest) largest = absolute(p);
    // A zero point leaves last_sign alone, so +, 0, − counts as one node.
    if (p == zero) continue;
    const int sign = negative(p) ? -1 : 1;
    if (first_sign == 0) first_sign = sign;
    if (last_sign != 0 && sign != last_sign) ++shot.nodes;
    last_sign = sign;
  }
  const Extended origin = reading.ratio ? at(first) - *reading.ratio * at(first + 1)
                                        : four * at(1) - six * at(2) + four * at(3) - at(4);
  shot.crossings = shot.nodes;
  if (origin != zero && first_sign != 0 && (negative(origin) ? -1 : 1) != first_sign) {
    ++shot.crossings;
  }
  shot.origin_value = origin;
  // When every point read is zero the division is skipped, which avoids 0 / 0.
  shot.origin = (largest == zero ? origin : origin / largest).to_double();
  return shot;
}

}  // namespace talvorin
