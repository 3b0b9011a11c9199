// The two steps of the exponential core that no IEEE rule fixes, y · log2 x
// and 2^f − 1, measured against a reference with 113 significant bits
// (GCC's __float128 and libquadmath): the error of the software type and
// of the x87 in units of the last place of Extended, and the distance
// between the two. And the program's uses of them, x² and exp(x) of a
// Real, stored as a Real on both types: any difference is a finding.
// x86-64 only: the x87 type is the other side.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace talvorin::accuracy {

// Counts by distance in units of the last place: 0, 1, 2, 3 or more.
struct Histogram {
  std::array<std::uint64_t, 4> counts = {};
  void add(std::uint64_t distance) { ++counts[distance < 3 ? distance : 3]; }
  std::string text() const;
};

struct Measurement {
  std::uint64_t cases = 0;
  // |result − exact| in units of the last place, rounded up: 0 means exact.
  Histogram software_error;
  Histogram x87_error;
  // |software − x87| in units of the last place.
  Histogram distance;
  double worst_software_error_ulp = 0;  // the largest |result − exact| / ulp
  double worst_x87_error_ulp = 0;
  std::string worst_software_case;
};

enum class Step { Log2Product, TwoToPowerMinusOne };
Measurement measure(Step step, std::uint64_t seed, std::uint64_t count);

// Reals x (all signs and exponents) for x², and x in −104 … 89 for exp(x):
// the stored results of both types compared.
// The rule of the power allows a difference only where the exact
// result lies within a few last places of Extended (here 2^-61 relative)
// of the midpoint between the two Reals; any other would be a fault.
struct StoredComparison {
  std::uint64_t cases = 0;
  std::uint64_t differences = 0;
  std::uint64_t differences_off_midpoint = 0;
  // Of the differing squares, those where the software's Real is the
  // product x · x rounded to nearest even, and where the x87's is.
  std::uint64_t software_is_product = 0;
  std::uint64_t x87_is_product = 0;
  std::string first_difference;
  std::string first_off_midpoint;
};
// ShortSquare walks every positive Real of 13 significant bits or fewer in
// turn (case n: significand n mod 4096, exponent from n / 4096; 4096 · 254
// cases cover them all): the squares that can be exact midpoints.
enum class Use { Square, Exponential, ShortSquare };
StoredComparison compare_stored(Use use, std::uint64_t seed, std::uint64_t count);

}  // namespace talvorin::accuracy
