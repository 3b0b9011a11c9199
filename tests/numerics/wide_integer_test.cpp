#include "numerics/private/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numerics/split_mix.h"

namespace talvorin::wide {
namespace {

// The product from 32-bit halves (the browser edition's) is the 128-bit
// multiplication's number bit for bit: at the carries between the halves,
// at the extremes, and for random significands of every size.
TEST(WideInteger, TheProductOfHalvesIsTheWideProduct) {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  const std::uint64_t edges[] = {
      0,
      1,
      2,
      0xFFFFFFFFu,
      0x100000000u,
      0x1FFFFFFFFu,
      kMax,
      kMax - 1,
      0x8000000000000000u,
      0x8000000000000001u,
      0xFFFFFFFF00000000u,
      0x00000000FFFFFFFFu | 0x8000000000000000u,
      0xC90FDAA22168C234u,
      0xB17217F7D1CF79ABu,
  };
  for (const std::uint64_t a : edges) {
    for (const std::uint64_t b : edges) {
      EXPECT_EQ(product_of_halves(a, b), Uint128{a} * b) << a << " * " << b;
    }
  }
  SplitMix random(0x5EED'0001);
  for (int i = 0; i < 200000; ++i) {
    // Every size of operand, from one bit to 64, as unpacked significands
    // and their intermediate words are.
    const std::uint64_t a = random() >> (random() % 64);
    const std::uint64_t b = random() >> (random() % 64);
    ASSERT_EQ(product_of_halves(a, b), Uint128{a} * b) << a << " * " << b;
    // Factors with an empty low half, or short at the top, as a Real's
    // significand is: either one, or both.
    const std::uint64_t short_a = random() << (32 + random() % 32);
    const std::uint64_t short_b = random() << (32 + random() % 32);
    ASSERT_EQ(product_of_halves(short_a, b), Uint128{short_a} * b) << short_a << " * " << b;
    ASSERT_EQ(product_of_halves(a, short_b), Uint128{a} * short_b) << a << " * " << short_b;
    ASSERT_EQ(product_of_halves(short_a, short_b), Uint128{short_a} * short_b)
        << short_a << " * " << short_b;
  }
  static_assert(product_of_halves(kMax, kMax) == Uint128{kMax} * kMax);
}

// The long division in 32-bit digits (the browser edition's) gives the
// 128-bit division's quotient and remainder: divisors of every size,
// normalised or not, dividends just below the quotient's 64-bit limit and
// those whose digit estimates need their corrections.
TEST(WideInteger, TheDivisionByDigitsIsTheWideDivision) {
  const auto expect_as_wide = [](std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const Uint128 dividend = (Uint128{high} << 64) | low;
    const QuotientAndRemainder by_digits = divide_by_digits(high, low, divisor);
    const QuotientAndRemainder by_wide = divide(high, low, divisor);
    ASSERT_EQ(by_digits.quotient, dividend / divisor) << high << ":" << low << " / " << divisor;
    ASSERT_EQ(by_digits.remainder, dividend % divisor) << high << ":" << low << " / " << divisor;
    ASSERT_EQ(by_wide.quotient, by_digits.quotient);
    ASSERT_EQ(by_wide.remainder, by_digits.remainder);
  };
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  struct Case {
    std::uint64_t high, low, divisor;
  };
  const Case cases[] = {
      {0, 0, 1},
      {0, kMax, 1},
      {kMax - 1, kMax, kMax},  // the largest quotient, 2^64 - 1
      {0x7FFFFFFFFFFFFFFFu, kMax, 0x8000000000000000u},
      {0x8000000000000000u, 0, 0x8000000000000001u},
      {0xFFFFFFFEu, 0, 0xFFFFFFFFu},  // an unnormalised divisor of one digit
      {0x80000000u, 0xFFFFFFFFFFFFFFFFu, 0x80000001u},
      {0x7FFF800000000000u, 0x0000FFFFFFFF0000u, 0x8000000000000000u | 0xFFFFu},
      {0xC90FDAA22168C233u, 0x4C4C6628B80DC1CDu, 0xC90FDAA22168C234u},
  };
  for (const Case& c : cases) expect_as_wide(c.high, c.low, c.divisor);
  SplitMix random(0x5EED'0002);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t divisor = (random() >> (random() % 64)) | 1;
    const std::uint64_t high = random() % divisor;
    expect_as_wide(high, random(), divisor);
    // The significands of the Extended's division: both with the top bit set.
    const std::uint64_t y = random() | 0x8000000000000000u;
    const std::uint64_t x = random() | 0x8000000000000000u;
    const int shift = x >= y ? 63 : 64;
    const Uint128 dividend = Uint128{x} << shift;
    expect_as_wide(high_half(dividend), low_half(dividend), y);
  }
}

// The shifts from 64-bit halves (the browser edition's) are the 128-bit
// shifts' numbers: every shift count, at the boundary between the halves,
// for values with bits in either half or both.
TEST(WideInteger, TheShiftsInHalvesAreTheWideShifts) {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  const Uint128 edges[] = {
      0,
      1,
      Uint128{1} << 63,
      Uint128{1} << 64,
      Uint128{1} << 127,
      Uint128{kMax},
      Uint128{kMax} << 64,
      (Uint128{kMax} << 64) | kMax,
      (Uint128{0xB8AA3B295C17F0BBull} << 64) | 0xBE87FED0691D3E89ull,
  };
  for (const Uint128 value : edges) {
    for (int shift = 0; shift < 128; ++shift) {
      ASSERT_EQ(shift_left_in_halves(value, shift), value << shift) << shift;
      ASSERT_EQ(shift_right_in_halves(value, shift), value >> shift) << shift;
      ASSERT_EQ(shift_left(value, shift), value << shift) << shift;
      ASSERT_EQ(shift_right(value, shift), value >> shift) << shift;
    }
  }
  SplitMix random(0x5EED'0003);
  for (int i = 0; i < 100000; ++i) {
    const Uint128 value = (Uint128{random()} << 64 | random()) >> (random() % 128);
    const int shift = static_cast<int>(random() % 128);
    ASSERT_EQ(shift_left_in_halves(value, shift), value << shift) << shift;
    ASSERT_EQ(shift_right_in_halves(value, shift), value >> shift) << shift;
  }
  static_assert(shift_left_in_halves(1, 127) == Uint128{1} << 127);
  static_assert(shift_right_in_halves(Uint128{1} << 127, 127) == 1);
}

}  // namespace
}  // namespace talvorin::wide
