/*
 * Measures two implementations of the same logarithm and exponential steps, x87 and software,
 * against each other and against quad precision. One measurement takes single steps in Extended,
 * gives both sides the same bits and sorts their errors by last places. The other takes whole
 * operations, rounds them to Real by store and separates differences that a rounding midpoint
 * explains from the rest. Random operands come from one seeded stream, so case n of a seed comes
 * out again only when the cases before it are drawn first, in the same order.
 */
#include "numerics/extended_accuracy.h"

#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>

#include "base/run_time_error.h"
#include "numerics/private/soft_extended.h"
#include "numerics/private/x87_extended.h"
#include "numerics/split_mix.h"

namespace talvorin::accuracy {

namespace {

// __extension__ keeps GCC from warning about the non-standard type in pedantic builds.
__extension__ using Quad = __float128;

// Exact: 64 significant bits fit in the 113 of a Quad, and so do Extended's subnormals.
Quad quad_of(x87::Extended x) { return static_cast<Quad>(x.value()); }

// |result − exact| over the last place of Extended at `exact`.
double error_ulp(x87::Extended result, Quad exact) {
  // A zero has no last place to divide by, so a nonzero result here gets a huge error that cannot
  // pass unnoticed. The operand x = 1 leads here, its logarithm being 0.
  if (exact == 0) return result.value() == 0 ? 0.0 : 1e30;
  int exponent = 0;
  frexpq(exact, &exponent);  // exact in [2^(exponent−1), 2^exponent)
  // For exact = 1, frexpq gives exponent 1 and the last place is 2^−63. Below the normal range the
  // spacing stops shrinking, hence the floor at 2^−16445, the smallest subnormal.
  const Quad ulp = ldexpq(1, std::max(exponent - 1 - 63, -16445));
  return static_cast<double>(fabsq(quad_of(result) - exact) / ulp);
}

// Errors of 0, 0.5 and 1.2 count as 0, 1 and 2. The 1e-9 keeps an error of one place plus a trace
// of rounding from counting as 2.
std::uint64_t ceiling(double ulp) { return static_cast<std::uint64_t>(std::ceil(ulp - 1e-9)); }

// The distance in last places between two results of the same sign.
std::uint64_t distance(x87::Extended a, x87::Extended b) {
  // Also takes the case of two zeros, for which ilogb has no useful exponent.
  if (a.value() == b.value()) return 0;
  const long double ulp = std::ldexp(1.0L, std::max(std::ilogb(a.value()), -16382) - 63);
  return static_cast<std::uint64_t>(std::fabs(a.value() - b.value()) / ulp + 0.5L);
}

// 21 digits identify a 64-bit significand uniquely; the hexadecimal form shows its bits.
std::string case_text(const char* what, long double a, long double b) {
  char text[160] = {};
  std::snprintf(text, sizeof text, "%s %.21Lg (%La), %.21Lg (%La)", what, a, a, b, b);
  return text;
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  // x > 0 for y · log2 x: near 1 (the hard place of a logarithm), near
  // powers of two, a Real, an Extended subnormal, or anywhere.
  long double positive() {
    // The top bit is forced on so that the mantissa is at least 1 and all 64 bits are significant.
    const std::uint64_t significand = random_() | (std::uint64_t{1} << 63);
    const long double mantissa = std::ldexp(static_cast<long double>(significand), -63);  // [1, 2)
    switch (between(0, 5)) {
      case 0:
        // At most 1000·2^−23, about 1.2e-4, to either side of 1, and sometimes 1 itself.
        return 1.0L + std::ldexp(static_cast<long double>(between(-1000, 1000)), -between(23, 63));
      case 1:
        return std::ldexp(1.0L + std::ldexp(static_cast<long double>(between(-8, 8)), -63),
                          between(-200, 200));
      case 2:
        return std::ldexp(static_cast<long double>(static_cast<float>(mantissa)),
                          between(-149, 127));
      case 3:
        return std::ldexp(mantissa, between(-16445, -16383));
      default:
        return std::ldexp(mantissa, between(-16382, 16383));
    }
  }

  // y: 2 (the program's only power), a small whole number, or a fraction.
  long double factor() {
    switch (between(0, 3)) {
      case 0:
        return 2.0L;
      case 1:
        // The | 1 makes the number odd and so never zero: −64 becomes −63, 0 becomes 1, 64 becomes
        // 65.
        return static_cast<long double>(between(-64, 64) | 1);
      default:
        return std::ldexp(static_cast<long double>(random_() | (std::uint64_t{1} << 63)),
                          -63 + between(-20, 0)) *
               (between(0, 1) ? 1 : -1);
    }
  }

  // f in −½ … ½: tiny, near ±½, or anywhere.
  long double fraction() {
    const long double unit = std::ldexp(static_cast<long double>(random_()), -64);  // [0, 1)
    const long double sign = between(0, 1) ? 1.0L : -1.0L;
    switch (between(0, 3)) {
      case 0:
        return sign * std::ldexp(unit + 1.0L, -between(2, 80));
      case 1:
        return sign * (0.5L - std::ldexp(unit, -between(10, 63)));
      default:
        return sign * unit / 2;
    }
  }

  // Any finite Real.
  std::uint32_t real_bits() {
    const auto bits = static_cast<std::uint32_t>(random_());
    // An exponent field of all ones would be an infinity or a NaN. Flipping its top bit turns 255
    // into 127, a value of size 1 to 2 with the same sign and fraction.
    return (bits & 0x7f800000u) == 0x7f800000u ? bits ^ 0x40000000u : bits;
  }
  // From −104 to 89, a little past both ends of Real's range: e^x overflows above about 88.7 and
  // falls below the smallest subnormal under about −103.3.
  float exponential_argument() {
    return static_cast<float>(-104.0 + 193.0 * static_cast<double>(random_() >> 11) * 0x1p-53);
  }

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  SplitMix random_;
};

// The two conversions hand over the bit pattern, so no rounding comes between the implementations.
soft::Extended soft_of(x87::Extended x) { return soft::Extended::from_bits(x.bits()); }
x87::Extended x87_of(soft::Extended x) { return x87::Extended::from_bits(x.bits()); }

}  // namespace

std::string Histogram::text() const {
  char text[128] = {};
  std::snprintf(
      text, sizeof text, "0: %llu, 1: %llu, 2: %llu, 3 or more: %llu",
      static_cast<unsigned long long>(counts[0]), static_cast<unsigned long long>(counts[1]),
      static_cast<unsigned long long>(counts[2]), static_cast<unsigned long long>(counts[3]));
  return text;
}

Measurement measure(Step step, std::uint64_t seed, std::uint64_t count) {
  Measurement measurement;
  Operands operands(seed);
  for (std::uint64_t n = 0; n < count; ++n) {
    x87::Extended x87_result;
    x87::Extended soft_result;
    Quad exact = 0;
    long double a = 0;
    long double b = 0;
    if (step == Step::Log2Product) {
      a = operands.factor();
      b = operands.positive();
      const x87::Extended y = x87::Extended::raw(a);
      const x87::Extended x = x87::Extended::raw(b);
      x87_result = x87::log2_product(y, x);
      soft_result = x87_of(soft::log2_product(soft_of(y), soft_of(x)));
      exact = quad_of(y) * log2q(quad_of(x));
    } else {
      a = operands.fraction();
      const x87::Extended f = x87::Extended::raw(a);
      x87_result = x87::two_to_power_minus_one(f);
      soft_result = x87_of(soft::two_to_power_minus_one(soft_of(f)));
      // expm1q rather than a power less 1: for f near 2^−80 the subtraction would cancel about 80
      // of the Quad's 113 bits, too few being left to judge 64.
      exact = expm1q(quad_of(f) * logq(2));
    }
    ++measurement.cases;
    const double soft_error = error_ulp(soft_result, exact);
    const double x87_error = error_ulp(x87_result, exact);
    measurement.software_error.add(ceiling(soft_error));
    measurement.x87_error.add(ceiling(x87_error));
    // The software result comes first, so its exponent sets the last place used as the unit.
    measurement.distance.add(distance(soft_result, x87_result));
    if (soft_error > measurement.worst_software_error_ulp) {
      measurement.worst_software_error_ulp = soft_error;
      measurement.worst_software_case = "seed " + std::to_string(seed) + " case " +
                                        std::to_string(n) + ": " + case_text("operands", a, b);
    }
    measurement.worst_x87_error_ulp = std::max(measurement.worst_x87_error_ulp, x87_error);
  }
  return measurement;
}

StoredComparison compare_stored(Use use, std::uint64_t seed, std::uint64_t count) {
  StoredComparison comparison;
  Operands operands(seed);
  for (std::uint64_t n = 0; n < count; ++n) {
    Real x;
    if (use == Use::Square) {
      x = Real::from_bits(operands.real_bits());
    } else if (use == Use::Exponential) {
      x = Real(operands.exponential_argument());
    } else {
      // Not random: all 4096 settings of the upper 12 fraction bits under each normal exponent,
      // 1,040,384 operands before they repeat. Such short significands often square to exact ties.
      // With x = 1 + 2^−12 the square 1 + 2^−11 + 2^−24 lies halfway between two Reals.
      const auto significand = static_cast<std::uint32_t>(n % 4096) << 11;
      const auto exponent = static_cast<std::uint32_t>(1 + (n / 4096) % 254);
      x = Real::from_bits((exponent << 23) | significand);
    }
    // An operation that raises a run-time error leaves its bits at 0 and sets its error number.
    // Both are compared below, so an error on one side differs from a true zero on the other.
    std::uint32_t x87_bits = 0;
    std::uint32_t soft_bits = 0;
    int x87_error = 0;
    int soft_error = 0;
    try {
      x87_bits =
          store(use == Use::Exponential ? x87::exponential(x) : x87::power(x, Real(2.0f))).bits();
    } catch (const RunTimeError& error) {
      x87_error = static_cast<int>(error.number());
    }
    try {
      soft_bits =
          store(use == Use::Exponential ? soft::exponential(x) : soft::power(x, Real(2.0f))).bits();
    } catch (const RunTimeError& error) {
      soft_error = static_cast<int>(error.number());
    }
    ++comparison.cases;
    if (x87_bits == soft_bits && x87_error == soft_error) continue;
    // The square is exact here, 24 bits by 24 needing no more than 48.
    const Quad exact = use == Use::Exponential ? expq(static_cast<Quad>(x.value()))
                                               : static_cast<Quad>(x.value()) * x.value();
    const Quad midpoint = (static_cast<Quad>(std::bit_cast<float>(x87_bits)) +
                           static_cast<Quad>(std::bit_cast<float>(soft_bits))) /
                          2;
    // The exact value lies so near the middle of the two Reals, within four to eight last places
    // of Extended, that a tiny error before store decides which one comes out. Results with an
    // error number have no such midpoint and count as off it.
    const bool at_midpoint = x87_error == soft_error && x87_error == 0 &&
                             fabsq(exact - midpoint) <= ldexpq(fabsq(midpoint), -61);
    char text[200] = {};
    std::snprintf(text, sizeof text,
                  "seed %llu case %llu: x %.9g (%a): x87 %a error %d, software %a error %d",
                  static_cast<unsigned long long>(seed), static_cast<unsigned long long>(n),
                  static_cast<double>(x.value()), static_cast<double>(x.value()),
                  static_cast<double>(std::bit_cast<float>(x87_bits)), x87_error,
                  static_cast<double>(std::bit_cast<float>(soft_bits)), soft_error);
    if (comparison.differences++ == 0) comparison.first_difference = text;
    if (use != Use::Exponential) {
      // A single Real multiplication, rounded once, shows which side agrees with the plain
      // product. Only differing cases reach this, so the two counts are shares of the differences,
      // not of all cases.
      const std::uint32_t product = Real(x.value() * x.value()).bits();
      if (product == soft_bits) ++comparison.software_is_product;
      if (product == x87_bits) ++comparison.x87_is_product;
    }
    // The counter rises only for differences off the midpoint, and the text is kept at the first
    // of them.
    if (!at_midpoint && comparison.differences_off_midpoint++ == 0) {
      comparison.first_off_midpoint = text;
    }
  }
  return comparison;
}

}  // namespace talvorin::accuracy
