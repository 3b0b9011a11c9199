/*
 * Checks the arithmetic that computes in Extended and rounds to a Real only in store, along with
 * the error that each operation raises. Test values are written as long doubles, which ext turns
 * into Extended and ld turns back, so most results can be compared exactly. Rounding is held
 * against a separate bit-level reference, while power and exponential are held against exact
 * products and the standard library. The random tests run from fixed seeds and print them on
 * failure, so a failing case can be repeated.
 */
#include "numerics/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "numerics/long_double_extended.h"
#include "support/expect_error.h"

namespace talvorin {
namespace {

// A slow, plain reference for the store: the long double's 64-bit
// significand and exponent rounded by hand to 24 bits (or fewer in the
// subnormal range), to nearest, ties to even. Returns the float's bits;
// +infinity bits when the rounded magnitude reaches 2^128.
std::uint32_t reference_store_bits(long double x) {
  // The copies rely on the x87 layout: eight little-endian bytes of significand with an explicit
  // leading bit, then two bytes of sign and exponent. Whatever sizeof adds beyond these ten bytes
  // is padding.
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &x, 10);
  std::uint64_t significand = 0;
  std::memcpy(&significand, bytes, 8);
  std::uint16_t sign_exponent = 0;
  std::memcpy(&sign_exponent, bytes + 8, 2);
  const std::uint32_t sign = (sign_exponent & 0x8000u) ? 0x80000000u : 0u;
  const int biased = sign_exponent & 0x7fff;
  // Zero has to leave here, because the normalising loop below would never find a set bit 63.
  if (significand == 0) return sign;
  // value = significand · 2^(biased − 16383 − 63)
  int exponent = biased == 0 ? -16382 - 63 : biased - 16383 - 63;
  // Normalise so that bit 63 is set.
  while ((significand >> 63) == 0) {
    // Each shift doubles the significand and the exponent drops by one, so the value stays the
    // same.
    significand <<= 1;
    --exponent;
  }
  // value = significand · 2^exponent, significand in [2^63, 2^64)
  const int unbiased = exponent + 63;  // value in [2^unbiased, 2^(unbiased+1))
  int keep_bits = 24;
  // Below 2^-126 the spacing of Reals stays at 2^-149, so every further power of two costs one
  // bit. A value at 2^-149 keeps 1 bit; one at 2^-150 keeps 0 and can still round up to the
  // smallest subnormal.
  if (unbiased < -126) keep_bits = 24 - (-126 - unbiased);
  if (keep_bits < 0) return sign;  // far below half the smallest subnormal
  const int drop = 64 - keep_bits;
  // With keep_bits at 0, drop is 64, and shifting a 64-bit integer by 64 is undefined. That case
  // is therefore handled apart: nothing is kept and the whole significand is the rest.
  std::uint64_t kept = drop >= 64 ? 0 : significand >> drop;
  const std::uint64_t rest =
      drop >= 64 ? significand : significand & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  // On a tie only an odd kept goes up. For 2^-150 the rest equals half and kept is 0, so the
  // result is 0. A carry to 2^24 needs no renormalising, since ldexp rebuilds the value from kept
  // and scale.
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  // kept · 2^(exponent + drop)
  const int scale = exponent + drop;
  const long double magnitude = std::ldexp(static_cast<long double>(kept), scale);
  // The carry can reach 2^128 from below: 0x1.ffffffp127 is a tie with an odd kept and rounds up
  // to it.
  if (magnitude >= 0x1p128L) return sign | 0x7f800000u;
  const auto f = static_cast<float>(magnitude);  // exact now
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return sign | bits;
}

TEST(Store, RoundsOnceToNearestEven) {
  struct Row {
    const char* why;
    long double value;
    float expected;
  };
  // Reals just above 1 are 2^-23 apart, so 1 + 2^-24 is a tie between 1, which is even, and 1 +
  // 2^-23, which is odd. 1 + 1.5·2^-23 is the next tie and goes up to the even 1 + 2^-22.
  const Row rows[] = {
      {"exact", 1.5L, 1.5f},
      {"half below an even neighbour", 1.0L + 0x1p-24L, 1.0f},
      {"half below an odd neighbour", 1.0L + 0x1.8p-23L, 1.0f + 0x1p-22f},
      {"just above the half", 1.0L + 0x1p-24L + 0x1p-60L, 1.0f + 0x1p-23f},
      // Through a double first, 1 + 2^-24 + 2^-60 would become the tie
      // 1 + 2^-24 and then round to 1: one rounding keeps it above.
      {"no double rounding", 1.0L + 0x1p-24L + 0x1p-62L, 1.0f + 0x1p-23f},
      {"negative tie", -(1.0L + 0x1p-24L), -1.0f},
      {"0.09", 0.09L, 0.09f},
      {"largest Real", 0x1.fffffep127L, 0x1.fffffep127f},
      {"just below the overflow tie", 0x1.fffffefffp127L, 0x1.fffffep127f},
      {"smallest normal", 0x1p-126L, 0x1p-126f},
      {"smallest subnormal", 0x1p-149L, 0x1p-149f},
      {"subnormal tie to even: 1.5 ulp", 0x1.8p-149L, 0x1p-148f},
      {"subnormal tie to even: 2.5 ulp", 0x1.4p-148L, 0x1p-148f},
      {"half the smallest subnormal ties to zero", 0x1p-150L, 0.0f},
      {"a little over half the smallest subnormal", 0x1.0000001p-150L, 0x1p-149f},
      {"far below: zero", 0x1p-200L, 0.0f},
      {"negative underflow keeps its sign", -0x1p-200L, -0.0f},
  };
  for (const Row& row : rows) {
    // Bits are compared because -0 and +0 are equal as values, and the underflow row must keep its
    // sign.
    const Real stored = store(ext(row.value));
    EXPECT_EQ(stored.bits(), Real(row.expected).bits()) << row.why;
  }
}

TEST(Store, TooLargeIsOverflowButInfinityStoresSilently) {
  EXPECT_RUN_TIME_ERROR(store(ext(0x1.ffffffp127L)), ErrorNumber::Overflow);  // the tie rounds up
  EXPECT_RUN_TIME_ERROR(store(ext(1e39L)), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(store(ext(-1e39L)), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(store(ext(1e4000L)), ErrorNumber::Overflow);
  const long double infinity = std::numeric_limits<long double>::infinity();
  EXPECT_TRUE(std::isinf(store(ext(infinity)).value()));
  EXPECT_GT(store(ext(infinity)).value(), 0.0f);
}

TEST(Store, AgreesWithTheReferenceOnRandomAndBoundaryValues) {
  const unsigned seed = 20261222;
  std::mt19937_64 random(seed);
  // Each value lies in [2^e, 2^(e+1)) for the drawn exponent e, so the range runs from below half
  // the smallest subnormal to past the largest Real.
  std::uniform_int_distribution<int> exponent(-160, 130);
  int checked = 0;
  for (int n = 0; n < 300000; ++n) {
    // A random significand, sometimes forced onto or next to a tie.
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    // A normal Real drops the low 40 of the 64 bits, so half a unit is 2^39, or 0x8000000000. The
    // masks clear those 40 bits and set them to the half, one more or one less. Subnormals drop
    // more bits, so there these patterns are no longer next to a tie.
    switch (n % 4) {
      case 1:
        significand = (significand & ~0xffffffffffull) | 0x8000000000ull;
        break;  // tie at 24 bits
      case 2:
        significand = (significand & ~0xffffffffffull) | 0x8000000001ull;
        break;  // just above
      case 3:
        significand = (significand & ~0xffffffffffull) | 0x7fffffffffull;
        break;  // just below
      default:
        break;
    }
    const long double value =
        std::ldexp(static_cast<long double>(significand), exponent(random) - 63);
    // The sign follows bit 3 of n while the tie pattern follows bits 0 and 1, so every pattern
    // occurs with both signs.
    const long double signed_value = (n & 8) ? -value : value;
    const std::uint32_t expected = reference_store_bits(signed_value);
    if ((expected & 0x7fffffffu) == 0x7f800000u) {
      EXPECT_RUN_TIME_ERROR(store(ext(signed_value)), ErrorNumber::Overflow);
      continue;
    }
    ASSERT_EQ(store(ext(signed_value)).bits(), expected)
        << "seed " << seed << ", case " << n << ": " << static_cast<double>(signed_value);
    ++checked;
  }
  // Exponents 128 to 130 overflow, about 3 in 291, which leaves nearly 297000 compared cases. The
  // bound fails the test if the reference reports infinity too often and so skips the comparison.
  EXPECT_GT(checked, 250000);
}

TEST(Arithmetic, OperationsAreExtendedAndRoundedOnlyWhenStored) {
  // 2^24 + 1 needs 25 bits: exact in Extended, rounded when stored.
  const Real two_to_24(16777216.0f);
  const Extended sum = two_to_24 + 1_r;
  EXPECT_EQ(ld(sum), 16777217.0L);
  // 16777217 lies halfway between 16777216 and 16777218, and the tie goes to the even significand
  // of the first.
  EXPECT_EQ(store(sum).value(), 16777216.0f);
  // Kept in Extended, the 1 survives the subtraction; through a Real it would not.
  EXPECT_EQ(store(two_to_24 + 1_r - two_to_24).value(), 1.0f);
  EXPECT_EQ(store(store(two_to_24 + 1_r) - two_to_24).value(), 0.0f);
  EXPECT_EQ(ld(1_r / 3_r), 1.0L / 3.0L);
  EXPECT_EQ(ld(-Extended(2_r)), -2.0L);
  EXPECT_EQ(ld(absolute(Real(-2.5f))), 2.5L);
  // Equal operands must give +0, which only the bits can show.
  EXPECT_EQ(store(Real(0.1f) - Real(0.1f)).bits(), 0u);
}

TEST(Arithmetic, DivisionSpecialCases) {
  // The dividend chooses the error: a non-zero finite number over zero is DivisionByZero, while
  // zero over zero is Overflow. The signs of the zeroes do not matter.
  EXPECT_RUN_TIME_ERROR(1_r / 0_r, ErrorNumber::DivisionByZero);
  EXPECT_RUN_TIME_ERROR(Real(-5.0f) / Real(-0.0f), ErrorNumber::DivisionByZero);
  EXPECT_RUN_TIME_ERROR(0_r / 0_r, ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(Real(-0.0f) / 0_r, ErrorNumber::Overflow);
  EXPECT_EQ(ld(0_r / 5_r), 0.0L);
  EXPECT_TRUE(std::signbit(ld(Real(-0.0f) / 5_r)));
  EXPECT_TRUE(std::signbit(ld(0_r / Real(-5.0f))));
  // 12000·log2 e is about 17312, beyond the exponents of Extended but inside the band where
  // exponential returns infinity without an error. The tests use this to obtain an infinity from
  // the arithmetic itself.
  const Extended infinity = exponential(Real(12000.0f));
  ASSERT_TRUE(std::isinf(ld(infinity)));
  EXPECT_EQ(ld(5_r / infinity), 0.0L);
  EXPECT_TRUE(std::isinf(ld(infinity / 0_r)));  // infinity over zero stays infinite
}

TEST(Arithmetic, InvalidOperationsWithInfinityAreOverflow) {
  const Extended infinity = exponential(Real(12000.0f));
  ASSERT_TRUE(std::isinf(ld(infinity)));
  EXPECT_RUN_TIME_ERROR(infinity - infinity, ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(infinity + (-infinity), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(0_r * infinity, ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(infinity / infinity, ErrorNumber::Overflow);
  // Ordinary operations with an infinity are silent.
  EXPECT_TRUE(std::isinf(ld(infinity + 1_r)));
  EXPECT_TRUE(std::isinf(ld(infinity * Real(-2.0f))));
  EXPECT_TRUE(std::isinf(store(infinity).value()));
}

TEST(Arithmetic, LeavingTheExtendedRangeFromFiniteOperandsIsOverflow) {
  const Extended huge = exponential(Real(11000.0f));
  // The operands must be finite here, since operations on an infinity follow the silent rules
  // instead.
  ASSERT_TRUE(std::isfinite(ld(huge)));
  // huge is about 2^15870, so its square would be near 2^31739, past the limit of 2^16384.
  EXPECT_RUN_TIME_ERROR(huge * huge, ErrorNumber::Overflow);
  const Extended largest = exponential(Real(11356.0f));  // about 2^16383.5
  ASSERT_TRUE(std::isfinite(ld(largest)));
  EXPECT_RUN_TIME_ERROR(largest * 1000_r, ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(largest + largest, ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(huge / exponential(Real(-11000.0f)), ErrorNumber::Overflow);
}

TEST(Comparison, IsExactAndZeroesAreEqual) {
  EXPECT_TRUE(Real(-0.0f) == 0_r);
  EXPECT_FALSE(Real(-0.0f) < 0_r);
  EXPECT_TRUE(1_r / 3_r < Real(1.0f / 3.0f));  // the float 1/3 lies above the Extended one
  EXPECT_TRUE(Real(2.5f) > 2_r);
  EXPECT_TRUE(Real(2.5f) != 2_r);
  // The smallest subnormal must not be flushed to zero before the comparison.
  EXPECT_TRUE(Real(0x1p-149f) > 0_r);
  EXPECT_TRUE(Extended(Real(-1.0f)) <= Real(-1.0f));
}

TEST(SquareRoot, RootsAndTheNegativeArgument) {
  EXPECT_EQ(ld(square_root(4_r)), 2.0L);
  EXPECT_EQ(ld(square_root(2_r)), std::sqrt(2.0L));
  EXPECT_EQ(ld(square_root(0_r)), 0.0L);
  EXPECT_TRUE(std::signbit(ld(square_root(Real(-0.0f)))));
  EXPECT_RUN_TIME_ERROR(square_root(Real(-1.0f)), ErrorNumber::IllegalFunctionCall);
  // Any value below zero is refused, however small; -0 is not below zero and keeps its sign in the
  // root.
  EXPECT_RUN_TIME_ERROR(square_root(Real(-0x1p-149f)), ErrorNumber::IllegalFunctionCall);
}

TEST(IntegerPart, IsFloor) {
  struct Row {
    float x;
    long double expected;
  };
  // The negative rows tell floor from truncation: -1.5 gives -2, not -1.
  for (const Row row : {Row{0.5f, 0}, Row{250.5f, 250}, Row{-1.5f, -2}, Row{-0.5f, -1}, Row{-2, -2},
                        Row{2.5f, 2}, Row{7, 7}, Row{-3.0f / 2.0f, -2}}) {
    EXPECT_EQ(ld(integer_part(Real(row.x))), row.expected) << row.x;
  }
  // The odd point count: int(npts/2)·2 + 1.
  const auto make_odd = [](float npts) {
    // An even count moves up and an odd one stays: 500 gives 250·2 + 1 = 501, and 501 gives 250.5,
    // then 250, then 501. For -3 the floor of -1.5 is -2, which gives -3 again.
    return store(integer_part(Real(npts) / 2_r) * 2_r + 1_r).value();
  };
  EXPECT_EQ(make_odd(500), 501.0f);
  EXPECT_EQ(make_odd(501), 501.0f);
  EXPECT_EQ(make_odd(20), 21.0f);
  EXPECT_EQ(make_odd(1), 1.0f);
  EXPECT_EQ(make_odd(-3), -3.0f);
}

TEST(ToInteger, RoundsToNearestEvenWithinRange) {
  struct Row {
    long double x;
    int expected;
  };
  for (const Row row : {Row{2.5L, 2}, Row{3.5L, 4}, Row{-2.5L, -2}, Row{0.5L, 0}, Row{-0.5L, 0},
                        Row{1.5L, 2}, Row{32767.4L, 32767}, Row{32767.0L, 32767},
                        Row{-32768.5L, -32768}, Row{-32768.0L, -32768}, Row{0.49999L, 0}}) {
    // The range applies to the rounded value. -32768.5 is a tie that goes to the even -32768 and
    // is accepted, while 32767.5 goes to 32768 and is refused below.
    EXPECT_EQ(to_integer(ext(row.x)), row.expected) << static_cast<double>(row.x);
  }
  for (long double x : {32767.5L, 32768.0L, -32768.50001L, -32769.0L, 1e30L}) {
    EXPECT_RUN_TIME_ERROR(to_integer(ext(x)), ErrorNumber::Overflow);
  }
  EXPECT_RUN_TIME_ERROR(to_integer(exponential(Real(12000.0f))), ErrorNumber::Overflow);
  // The start point's colour: 1/escala from the unrounded Extended quotient.
  EXPECT_EQ(to_integer(1_r / 1_r), 1);
  // The quotient 0.5 is a tie and goes to the even 0.
  EXPECT_EQ(to_integer(1_r / 2_r), 0);
  EXPECT_EQ(to_integer(1_r / Real(0.4f)), 2);  // 2.4999999627…
}

TEST(Power, SpecialExponentsAndBases) {
  // An exponent of 0 gives 1 for every base tried here, zero included; a zero base is an error
  // only with the negative exponent.
  EXPECT_EQ(ld(power(0_r, 0_r)), 1.0L);
  EXPECT_EQ(ld(power(Real(-3.0f), 0_r)), 1.0L);
  EXPECT_EQ(ld(power(Real(1e30f), 0_r)), 1.0L);
  EXPECT_EQ(ld(power(0_r, 2_r)), 0.0L);
  // The sign of a zero base is dropped even for an odd exponent, unlike std::pow, which returns -0
  // here.
  EXPECT_FALSE(std::signbit(ld(power(Real(-0.0f), 3_r))));
  EXPECT_RUN_TIME_ERROR(power(0_r, Real(-1.0f)), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(ld(power(1_r, 2_r)), 1.0L);
  EXPECT_EQ(store(power(Real(-0.3f), 2_r)).bits(), Real(0.09f).bits());
  EXPECT_GT(ld(power(Real(-0.3f), 2_r)), 0.0L);
  // A negative base with a whole exponent takes its sign from the exponent's parity. The tolerance
  // is needed because the magnitude comes through a logarithm and need not be exactly 8.
  EXPECT_NEAR(static_cast<double>(ld(power(Real(-2.0f), 3_r))), -8.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(ld(power(2_r, Real(0.5f)))), std::sqrt(2.0), 1e-15);
  EXPECT_RUN_TIME_ERROR(power(Real(-2.0f), Real(0.5f)), ErrorNumber::IllegalFunctionCall);
  EXPECT_RUN_TIME_ERROR(power(Real(-2.0f), Real(2.5f)), ErrorNumber::IllegalFunctionCall);
  // 2^64 is a whole number, yet with a negative base it is refused just as a fraction is.
  EXPECT_RUN_TIME_ERROR(power(Real(-2.0f), Real(0x1p64f)), ErrorNumber::IllegalFunctionCall);
  EXPECT_RUN_TIME_ERROR(power(Real(1e30f), Real(1e30f)), ErrorNumber::Overflow);
  EXPECT_EQ(ld(power(Real(1e-30f), Real(1e30f))), 0.0L);  // t far below: silent zero
}

TEST(Power, SquareIsTheCorrectlyRoundedProductExceptNearMidpoints) {
  // x² is 2^(2·log2|x|), a few units in the last Extended place from x·x;
  // stored as a Real it differs from the correctly rounded square only when
  // x·x lies that close to a midpoint between two Reals.
  const unsigned seed = 4711;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> mantissa(-2.0f, 2.0f);
  // |x| is at most 2^61, so its square is at most 2^122 and store cannot overflow in this loop.
  std::uniform_int_distribution<int> exponent(-70, 60);
  int differing = 0;
  constexpr int kCount = 200000;
  for (int n = 0; n < kCount; ++n) {
    const float x = std::ldexp(mantissa(random), exponent(random));
    const long double exact = static_cast<long double>(x) * x;  // exact: 48 bits
    const Extended squared = power(Real(x), 2_r);
    const long double relative = std::fabs(ld(squared) - exact) / exact;
    // t = 2·log2|x| reaches ±140 here: its last place is 2^-56 at most.
    ASSERT_LT(relative, 0x1p-54L) << "seed " << seed << " x " << x;
    if (x == 0.0f) continue;
    const float rounded = static_cast<float>(exact);
    if (store(squared).value() != rounded) {
      ++differing;
      // Then x·x lies within that distance of a midpoint.
      const float neighbour = std::nextafter(rounded, exact > rounded ? INFINITY : 0.0f);
      // The neighbour is taken on the side where the exact square lies, so the two Reals enclose
      // it and their midpoint is the tie that decides the rounding.
      const long double midpoint = (static_cast<long double>(rounded) + neighbour) / 2;
      EXPECT_LT(std::fabs(exact - midpoint) / exact, 0x1p-54L) << "seed " << seed << " x " << x;
    }
  }
  EXPECT_LT(differing, kCount / 1000);
}

TEST(Exponential, CasesOfTheRules) {
  EXPECT_EQ(ld(exponential(0_r)), 1.0L);
  EXPECT_EQ(ld(exponential(Real(-0.0f))), 1.0L);
  EXPECT_EQ(store(exponential(1_r)).value(), 2.71828175f);
  // exp(-104) is about 2^-150.04, just under half the smallest subnormal, so it stores as zero.
  EXPECT_EQ(store(exponential(Real(-104.0f))).bits(), 0u);
  // exp(-90) is about 2^-129.8, a subnormal Real with only 20 significant bits.
  EXPECT_EQ(store(exponential(Real(-90.0f))).value(), 8.194008692231508e-40f);
  EXPECT_EQ(store(exponential(Real(-90.0f))).bits(), Real(8.194008692231508e-40f).bits());
  // exp(89) is about 2^128.4, an ordinary Extended value that only the store refuses; exp(88.7) is
  // about 2^127.97 and still fits.
  EXPECT_RUN_TIME_ERROR(store(exponential(Real(89.0f))), ErrorNumber::Overflow);
  EXPECT_NO_THROW(store(exponential(Real(88.7f))));
  // The silent infinity band and the error above it.
  EXPECT_TRUE(std::isinf(ld(exponential(Real(11357.0f)))));
  EXPECT_TRUE(std::isinf(ld(exponential(Real(22712.0f)))));
  // The result turns infinite once x·log2 e reaches 16384: 11357 gives about 16384.7, and 11356
  // stays just below.
  EXPECT_TRUE(std::isfinite(ld(exponential(Real(11356.0f)))));
  // 22713·log2 e is about 32767.9, which rounds past the largest 16-bit integer; 22712 gives about
  // 32766.5. On the negative side there is no such error, only zero.
  EXPECT_RUN_TIME_ERROR(exponential(Real(22713.0f)), ErrorNumber::Overflow);
  EXPECT_EQ(ld(exponential(Real(-22713.0f))), 0.0L);
  EXPECT_EQ(ld(exponential(Real(-1e30f))), 0.0L);
  EXPECT_EQ(store(exponential(Real(-20000.0f))).bits(), 0u);
}

TEST(Exponential, AgreesWithTheLibraryToTheLastPlaceOfAReal) {
  const unsigned seed = 99;
  std::mt19937 random(seed);
  // These bounds keep every result between the smallest subnormal and the largest Real, so store
  // raises nothing.
  std::uniform_real_distribution<float> argument(-103.0f, 88.0f);
  int differing = 0;
  constexpr int kCount = 100000;
  for (int n = 0; n < kCount; ++n) {
    const float x = argument(random);
    const float ours = store(exponential(Real(x))).value();
    const float library = static_cast<float>(std::exp(static_cast<long double>(x)));
    if (ours != library) {
      ++differing;
      // One step of nextafter must reach the library's value, so a mismatch may be one Real wide
      // at most.
      ASSERT_EQ(std::nextafter(ours, library), library) << "seed " << seed << " x " << x;
    }
  }
  EXPECT_LT(differing, kCount / 1000);
}

TEST(ExponentialCore, BoundsOfTheArgument) {
  EXPECT_EQ(ld(exponential_core(ext(0.0L))), 1.0L);
  // The core computes 2^x, and the whole exponents tried here must come out exact.
  EXPECT_EQ(ld(exponential_core(ext(10.0L))), 1024.0L);
  EXPECT_EQ(ld(exponential_core(ext(-1.0L))), 0.5L);
  EXPECT_NEAR(static_cast<double>(ld(exponential_core(ext(0.5L)))), std::sqrt(2.0), 1e-18);
  EXPECT_NEAR(static_cast<double>(ld(exponential_core(ext(-0.5L)))), std::sqrt(0.5), 1e-18);
  EXPECT_TRUE(std::isinf(ld(exponential_core(ext(16384.0L)))));
  EXPECT_TRUE(std::isinf(ld(exponential_core(ext(32767.4L)))));
  // This tie rounds to 32768 and raises, while 32767.4 rounds to 32767 and is still a silent
  // infinity. The mirrored -32767.5 gives zero without an error.
  EXPECT_RUN_TIME_ERROR(exponential_core(ext(32767.5L)), ErrorNumber::Overflow);
  EXPECT_EQ(ld(exponential_core(ext(-32767.5L))), 0.0L);
  EXPECT_EQ(ld(exponential_core(ext(-20000.0L))), 0.0L);
}

TEST(LoopIndex, AdvancesUntilItCanNoLongerChange) {
  EXPECT_EQ(next_loop_index(1_r, 1_r).value(), 2.0f);
  EXPECT_EQ(next_loop_index(2_r, Real(-1.0f)).value(), 1.0f);
  // This is the last step of 1 that still changes the index: 16777215 + 1 is exactly 2^24.
  EXPECT_EQ(next_loop_index(Real(16777215.0f), 1_r).value(), 16777216.0f);
  // 2^24 + 1 rounds back to 2^24: the loop would never end.
  EXPECT_RUN_TIME_ERROR(next_loop_index(Real(16777216.0f), 1_r), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(next_loop_index(Real(-16777216.0f), Real(-1.0f)), ErrorNumber::Overflow);
}

TEST(Literals, AreExactReals) {
  EXPECT_EQ((1000_r).value(), 1000.0f);
  EXPECT_EQ((0.5_r).value(), 0.5f);
  EXPECT_EQ(ld(-0.5_r), -0.5f);
  // A default Real is +0; comparing bits rules out -0, which would compare equal as a value.
  EXPECT_EQ(Real().bits(), 0u);
}

}  // namespace
}  // namespace talvorin
