// The exact decimal expansion against the schoolbook reference.
#include "results/private/exact_decimal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exact_check.h"

namespace talvorin {
namespace {

using number_digits::ExactDecimal;
using testing::reference_expansion;
using testing::ReferenceExpansion;

// A fixed seed makes each run draw the same bit patterns, so a failure can be repeated.
constexpr std::uint32_t kSeed = 20251221;

// Every digit of the expansion, and two past its end (which must read 0).
std::string expansion_digits(const ExactDecimal& exact, int count) {
  std::string digits;
  for (int position = 1; position <= count; ++position) {
    digits += static_cast<char>('0' + exact.digit(position));
  }
  return digits;
}

// The sign plays no part here, as the reference expands |x|. For zero, just is_zero is compared,
// because the reference then has no digits to set against the others.
void expect_same_expansion(Real x) {
  const ReferenceExpansion reference = reference_expansion(x);
  const ExactDecimal exact(x);
  ASSERT_EQ(exact.is_zero(), reference.digits.empty()) << "bits " << std::hex << x.bits();
  if (exact.is_zero()) return;
  const int count = static_cast<int>(reference.digits.size());
  EXPECT_EQ(exact.k(), reference.k) << "bits " << std::hex << x.bits();
  EXPECT_EQ(expansion_digits(exact, count + 2), reference.digits + "00")
      << "bits " << std::hex << x.bits();
}

// The reference rounding: the first n digits, one added when the next is 5
// or more, trailing zeros dropped.
number_digits::RoundedDecimal reference_round(const ReferenceExpansion& reference, int n) {
  std::string digits = reference.digits;
  int k = reference.k;
  // Keeps the n digits and the one that decides the rounding, filling up with zeros if the
  // expansion is shorter. One deciding digit is enough, since whatever follows a 5 can only raise
  // the rest above a half. For "125" and n = 2 the 5 rounds "12" up to "13".
  digits.resize(static_cast<std::size_t>(n) + 1, '0');
  const bool up = digits.back() >= '5';
  digits.pop_back();
  if (up) {
    std::size_t index = digits.size();
    while (index > 0 && digits[index - 1] == '9') digits[--index] = '0';
    if (index == 0) {
      // Every kept digit was a 9: "9996" at n = 3 becomes "1" with k one higher, as 0.9996 rounds
      // to 1.00 = 0.1 × 10^1.
      digits.assign(1, '1');
      ++k;
    } else {
      ++digits[index - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The callers' n of at most 9 keeps the number within 32 bits, 999999999 being the largest.
  return {static_cast<std::uint32_t>(std::stoul(digits)), static_cast<int>(digits.size()), k};
}

// All of these are positive and nonzero. Among them 12345665 is an exact half at 7 digits, and
// 9999999 carries through all its nines at 1 to 6 digits.
std::vector<Real> named_corner_cases() {
  std::vector<Real> reals = {
      Real::from_bits(0x00000001),  // smallest subnormal: 112 − 7 digits of 5^149
      Real::from_bits(0x007fffff),  // largest subnormal
      Real::from_bits(0x00800000),  // smallest normal
      Real::from_bits(0x00ffffff),  // a full significand at the lowest exponent: 112 digits
      Real::from_bits(0x7f7fffff),  // largest Real: 39 digits
      Real(1.0f),
      Real(0.1f),
      Real(0.5f),
      Real(1.0625f),
      Real(12345665.0f),
      Real(9999999.0f),
      Real(16777215.0f),
      Real(16777216.0f),
  };
  // Every power of two: one digit pattern each, and the switch from
  // multiplying by 5 to multiplying by 2 at 2^0.
  for (int power = -149; power <= 127; ++power) reals.push_back(Real(std::ldexp(1.0f, power)));
  return reals;
}

TEST(ExactDecimal, MatchesSchoolbookExpansionOnCornerCases) {
  for (const Real x : named_corner_cases()) expect_same_expansion(x);
  // The corner cases contain no zero, so both signed zeros are tried here.
  expect_same_expansion(Real(0.0f));
  expect_same_expansion(Real(-0.0f));
}

TEST(ExactDecimal, MatchesSchoolbookExpansionOnRandomReals) {
  std::mt19937 random(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  for (int i = 0; i < 20'000; ++i) {
    const std::uint32_t bits = random();
    if ((bits & 0x7f800000u) == 0x7f800000u) continue;  // not finite
    expect_same_expansion(Real::from_bits(bits));
    // A failed ASSERT in the helper leaves only the helper, so the loop has to stop itself, or one
    // fault could be reported thousands of times.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ExactDecimal, RoundsLikeTheReferenceAtEveryPrecision) {
  std::mt19937 random(kSeed + 1);
  SCOPED_TRACE("seed " + std::to_string(kSeed + 1));
  std::vector<Real> reals = named_corner_cases();
  for (int i = 0; i < 10'000; ++i) {
    const std::uint32_t bits = random() & 0x7fffffffu;
    // With the sign bit cleared, patterns from 0x7f800000 upward are infinity and NaN, and 0 is
    // zero; what remains is positive and finite.
    if (bits < 0x7f800000u && bits != 0) reals.push_back(Real::from_bits(bits));
  }
  for (const Real x : reals) {
    const ReferenceExpansion reference = reference_expansion(x);
    const ExactDecimal exact(x);
    for (int n = 1; n <= 9; ++n) {
      const auto expected = reference_round(reference, n);
      const auto rounded = number_digits::round_significant(exact, n);
      ASSERT_EQ(rounded.digits, expected.digits) << "bits " << std::hex << x.bits() << " n " << n;
      ASSERT_EQ(rounded.count, expected.count) << "bits " << std::hex << x.bits() << " n " << n;
      ASSERT_EQ(rounded.k, expected.k) << "bits " << std::hex << x.bits() << " n " << n;
    }
  }
}

TEST(ExactDecimal, RoundsAtDecimalPlaces) {
  struct Row {
    const char* why;
    float value;
    int places;
    // The rounded value written without its point: 0.125 at two places becomes 0.13 and reads
    // "13", and 1.005 becomes 1.00 and reads "100". A value that rounds to nothing is a single
    // "0", whatever the places.
    const char* digits;
  };
  const Row rows[] = {
      {"zero", 0.0f, 0, "0"},
      {"below a half", 0.4f, 0, "0"},
      {"an exact half rounds away from zero", 2.5f, 0, "3"},
      {"0.5 rounds up to 1", 0.5f, 0, "1"},
      {"just below 0.5", 0.49999997f, 0, "0"},
      {"carry into a new digit", 9999.5f, 0, "10000"},
      {"two places", 1.005f, 2, "100"},  // 1.005 is stored as 1.00499999523…
      {"two places, exact half", 0.125f, 2, "13"},
      {"far below the places", 1e-30f, 2, "0"},
      {"largest Real", 3.4028235e38f, 0, "340282346638528859811704183484516925440"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(number_digits::round_at_places(ExactDecimal(Real(row.value)), row.places), row.digits)
        << row.why;
  }
}

}  // namespace
}  // namespace talvorin
