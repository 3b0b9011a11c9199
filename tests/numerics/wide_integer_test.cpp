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
  }
  static_assert(product_of_halves(kMax, kMax) == Uint128{kMax} * kMax);
}

}  // namespace
}  // namespace talvorin::wide
