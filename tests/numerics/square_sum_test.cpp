#include "numerics/square_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/run_time_error.h"
#include "split_mix.h"

namespace talvorin {
namespace {

// The Real a sum stores as, or the error storing it raises.
struct Stored {
  std::optional<std::uint32_t> bits;
  std::optional<ErrorNumber> error;
  friend bool operator==(const Stored&, const Stored&) = default;
};

template <class Sum>
Stored stored(Sum sum) {
  try {
    return {store(sum()).bits(), std::nullopt};
  } catch (const RunTimeError& error) {
    return {std::nullopt, error.number()};
  }
}

// The dialogue's own term: power(p, 2) + s.
Stored by_power(Real p, Real s) {
  return stored([&] { return power(p, 2_r) + s; });
}

Stored by_square_plus(Real p, Real s) {
  return stored([&] { return square_plus(p, s); });
}

Real real_of_bits(std::uint32_t bits) { return Real::from_bits(bits); }

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// Sums that lie on or right beside a point halfway between two Reals, where
// only the power's own digits can decide: 1 + 2^-24 exactly (p = 2^-12), the
// Reals next to it, halfway points in other binades and a square that is
// halfway itself; and the edges of the Reals: subnormal sums, the largest
// Real, a sum that overflows, a negative sum (which the running sum never
// holds).
TEST(SquarePlus, StoresAsThePowersSumBesideHalfwayPointsAndAtTheEdges) {
  const struct {
    float p;
    float s;
  } rows[] = {
      {0x1p-12f, 1.0f},
      {std::nextafter(0x1p-12f, 1.0f), 1.0f},
      {std::nextafter(0x1p-12f, 0.0f), 1.0f},
      {-0x1p-12f, 1.0f},
      {0x1p-12f, std::nextafter(1.0f, 2.0f)},
      {0x1p-20f, 0x1p-16f},
      {std::nextafter(0x1p-20f, 1.0f), 0x1p-16f},
      {0x1.8p-13f, 3.0f},
      {0x1p-70f, 0.0f},
      {0x1p-64f, 0x1p-130f},
      {0x1p-100f, 0.0f},
      {0.0f, 0.0f},
      {0.0f, 0x1p-149f},
      {0x1p63f, std::numeric_limits<float>::max()},
      {0x1.fffffep63f, 0.0f},
      {0x1p64f, 0.0f},
      {3.0f, -5.0f},
      // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: a square that is itself halfway.
      {1.0f + 0x1p-12f, 0.0f},
      {-1.0f - 0x1p-12f, 0.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "p = " << row.p << ", s = " << row.s);
    EXPECT_EQ(by_square_plus(Real(row.p), Real(row.s)), by_power(Real(row.p), Real(row.s)));
  }
}

// Random Reals over their whole range, each with a sum of its own scale
// (what a running sum of squares holds), none, or a random one: every one
// stores as the power's sum does.
TEST(SquarePlus, StoresAsThePowersSumOverRandomReals) {
  SplitMix random(20270104);
  constexpr int kCases = 200000;
  for (int k = 0; k < kCases; ++k) {
    const auto p_bits = static_cast<std::uint32_t>(random());
    const Real p = real_of_bits(p_bits);
    if (!std::isfinite(p.value())) continue;
    const double square = static_cast<double>(p.value()) * p.value();
    double s_value = 0;
    switch (random() % 3) {
      case 0:
        break;
      case 1:
        s_value = square * std::ldexp(1.0, static_cast<int>(random() % 61) - 30);
        break;
      default:
        s_value =
            std::abs(real_of_bits(static_cast<std::uint32_t>(random()) & 0x7fffffffu).value());
        break;
    }
    if (!(s_value <= std::numeric_limits<float>::max())) continue;
    const Real s(static_cast<float>(s_value));
    ASSERT_EQ(by_square_plus(p, s), by_power(p, s)) << "p bits " << p_bits << ", s " << s_value;
  }
}

// Far from a halfway point the sum is the exact square's: the logarithm and
// the exponential are not computed there.
TEST(SquarePlus, TakesTheExactSquareFarFromHalfwayPoints) {
  const Real p(0.3f);
  const Real s(1.7f);
  const Extended wide_p = p;
  EXPECT_EQ(square_plus(p, s).bits(), (wide_p * wide_p + Extended(s)).bits());
  EXPECT_EQ(bits_of(store(square_plus(p, s)).value()), *by_power(p, s).bits);
}

}  // namespace
}  // namespace talvorin
