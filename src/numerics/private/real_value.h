// The stored number, Real, and the bit layout shared by both Extended types.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "Real needs IEEE binary32 float");

namespace talvorin {

// A stored number: IEEE 754 binary32.
class Real {
 public:
  constexpr Real() = default;
  constexpr explicit Real(float value) : value_(value) {}

  constexpr float value() const { return value_; }
  constexpr std::uint32_t bits() const { return std::bit_cast<std::uint32_t>(value_); }
  static constexpr Real from_bits(std::uint32_t bits) { return Real(std::bit_cast<float>(bits)); }

 private:
  float value_ = 0.0f;
};

// A literal constant of the program: a Real that holds the value exactly.
consteval Real operator""_r(unsigned long long value) {
  const auto real = static_cast<float>(value);
  if (static_cast<unsigned long long>(real) != value) throw "constant is not exactly a Real";
  return Real(real);
}
consteval Real operator""_r(long double value) {
  const auto real = static_cast<float>(value);
  if (static_cast<long double>(real) != value) throw "constant is not exactly a Real";
  return Real(real);
}

// The double-extended format as bits: the sign (bit 15) and the biased
// exponent (bits 0 to 14, bias 16383) in `sign_exponent`, and the 64-bit
// significand with its explicit integer bit (bit 63). Exponent 0 holds zero
// and the subnormals, 32767 with the significand 2^63 the infinities.
struct ExtendedBits {
  std::uint16_t sign_exponent = 0;
  std::uint64_t significand = 0;

  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

}  // namespace talvorin
