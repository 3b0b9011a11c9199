// The software Extended gives the x87's bits for every correctly rounded
// operation; a few thousand hard cases per operation here, 10^8 by hand:
//   build/release/tests/numerics/extended_differential --count=100000000
#include "numerics/extended_differential.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace talvorin::differential {
namespace {

TEST(ExtendedDifferential, SoftwareGivesTheX87BitsOperationByOperation) {
  constexpr std::uint64_t kSeed = 20261223;
  constexpr std::uint64_t kCount = 30000;
  for (const OperationName& operation : operations()) {
    // The case number in a failure message can be given to the command-line tool with this seed to
    // repeat that case.
    const Report report = compare(operation.operation, kSeed, 0, kCount);
    EXPECT_EQ(report.differences, 0u) << operation.name << ": " << report.first_difference;
  }
}

// Sums and products whose exact result fits in 64 bits are made without
// rounding: operands on both sides of that limit, with carries,
// cancellation to zero, and results beyond the normal range.
TEST(ExtendedDifferential, SumsAndProductsOnBothSidesOfExactIn64Bits) {
  constexpr int kOne = 16383;  // the biased exponent of 1
  // Builds the operand from raw fields: the caller supplies the integer bit, set for a normal
  // number and clear with biased exponent 0.
  const auto bits = [](int biased, std::uint64_t significand, bool negative = false) {
    return ExtendedBits{static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand};
  };
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  // Runs of 32, 33 and 31 ones from the top bit. Factors of m and n bits give at most m + n bits,
  // so 32 + 32 and 33 + 31 fit in 64, while 33 ones times 32 ones is odd and needs 65.
  constexpr std::uint64_t k32Bits = 0xFFFFFFFF00000000ull;
  constexpr std::uint64_t k33Bits = 0xFFFFFFFF80000000ull;
  constexpr std::uint64_t k31Bits = 0xFFFFFFFE00000000ull;
  constexpr std::uint64_t kReal = 0xABCDEF0000000000ull;  // 24 significant bits
  struct Case {
    const char* why;
    ExtendedBits a;
    ExtendedBits b;
  };
  // The exponents place the results: biased 1 times 2^-64 is 2^-16446, half of the smallest
  // subnormal 2^-16445, and 2^-70 goes well below it. Biased 32000 raised by 800 passes 32766.
  const Case products[] = {
      {"32 and 32 bits", bits(kOne, k32Bits), bits(kOne + 3, k32Bits)},
      {"33 and 31 bits", bits(kOne, k33Bits), bits(kOne - 5, k31Bits, true)},
      {"33 and 32 bits: rounded", bits(kOne, k33Bits), bits(kOne, k32Bits)},
      {"two Reals", bits(kOne + 20, kReal), bits(kOne - 40, kReal | kTop)},
      {"a subnormal product", bits(40, k32Bits), bits(kOne - 100, k32Bits)},
      {"the smallest normal", bits(1, kTop), bits(kOne, kTop)},
      {"below the smallest subnormal", bits(1, kTop), bits(kOne - 70, kTop)},
      {"half the smallest subnormal, a tie", bits(1, kTop), bits(kOne - 64, kTop)},
      {"beyond the largest", bits(32000, k32Bits), bits(kOne + 800, k32Bits)},
      {"a subnormal factor", bits(0, 0x0000000080000000ull), bits(kOne + 5, k32Bits)},
  };
  for (const Case& c : products) {
    EXPECT_EQ(difference(Operation::Multiply, c.a, c.b), "") << c.why;
  }
  // The last place of 1 is 2^-63, so a partner 63 places down still fits and one 64 down is half a
  // unit. Against kTop that tie has an even neighbour below, against kTop | 1 an odd one, so the
  // two round in opposite directions. All ones plus one last place carries to exactly 2.
  const Case sums[] = {
      {"62 places apart", bits(kOne, kTop), bits(kOne - 62, kTop)},
      {"63 places apart: 64 bits", bits(kOne, kTop), bits(kOne - 63, kTop)},
      {"64 places apart: a tie", bits(kOne, kTop), bits(kOne - 64, kTop)},
      {"64 places apart above a tie", bits(kOne, kTop | 1), bits(kOne - 64, kTop)},
      {"a carry out of 63 bits", bits(kOne, k32Bits), bits(kOne, k33Bits)},
      {"a carry out of 64 bits", bits(kOne, ~std::uint64_t{0}), bits(kOne - 63, kTop)},
      {"two Reals", bits(kOne + 3, kReal | kTop), bits(kOne - 30, kReal | kTop)},
      {"x and −x", bits(kOne + 3, kReal | kTop), bits(kOne + 3, kReal | kTop, true)},
      {"cancellation to one bit", bits(kOne, kTop | 1), bits(kOne, kTop, true)},
      {"into the subnormals", bits(2, kTop | 0x100), bits(1, kTop, true)},
      {"two subnormals", bits(0, 0x4000000000000000ull), bits(0, 0x0000000000000003ull)},
      {"beyond the largest", bits(32766, k32Bits), bits(32766, k33Bits)},
  };
  for (const Case& c : sums) {
    // Subtracting in both orders also turns sums of like signs into cancellations, with the larger
    // operand on either side.
    EXPECT_EQ(difference(Operation::Add, c.a, c.b), "") << c.why;
    EXPECT_EQ(difference(Operation::Subtract, c.a, c.b), "") << c.why;
    EXPECT_EQ(difference(Operation::Subtract, c.b, c.a), "") << c.why;
  }
}

}  // namespace
}  // namespace talvorin::differential
