#include "dialogue/private/decimal_to_extended.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace talvorin::decimal {

namespace {

__extension__ using Uint128 = unsigned __int128;

// A non-negative whole number of any size: 32-bit limbs, least significant
// first, no leading zero limbs.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void multiply_by_power_of_ten(int exponent) {
    // 10^9 is the largest power of ten within one limb.
    for (; exponent >= 9; exponent -= 9) multiply(1'000'000'000u);
    for (; exponent > 0; --exponent) multiply(10u);
  }

  void shift_left(int bits) {
    if (limbs_.empty() || bits == 0) return;
    const auto whole_limbs = static_cast<std::size_t>(bits / 32);
    const int rest = bits % 32;
    std::vector<std::uint32_t> shifted(whole_limbs, 0u);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      shifted.push_back(rest == 0 ? limb : (limb << rest) | carry);
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) shifted.push_back(carry);
    limbs_ = std::move(shifted);
  }

  void shift_right_by_one() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0u;
      limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  int bit_length() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) +
           static_cast<int>(std::bit_width(limbs_.back()));
  }

  bool bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  // Bits [from, from + 64) as a whole number.
  std::uint64_t bits_from(int from) const {
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) result = (result << 1) | (bit(from + i) ? 1u : 0u);
    return result;
  }

  // Whether any bit below `below` is set.
  bool any_bit_below(int below) const {
    for (int i = 0; i < below; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

  bool is_zero() const { return limbs_.empty(); }

  friend bool operator<(const BigNumber& a, const BigNumber& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                        b.limbs_.rend());
  }

  // this −= other, for other ≤ this.
  void subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// significand · 2^exponent2 for a value that the format holds exactly as a
// normal number: the significand shifted up to its integer bit.
Extended exactly(std::uint64_t significand, int exponent2) {
  const int shift = std::countl_zero(significand);
  const int biased = exponent2 - shift + 63 + 16383;
  return Extended::from_bits({static_cast<std::uint16_t>(biased), significand << shift});
}

// significand · 2^exponent2 rounded to nearest, ties to even, given the rest
// below the significand's last bit: at least half of that bit, and more
// than half.
Extended rounded(std::uint64_t significand, bool at_least_half, bool more_than_half,
                 int exponent2) {
  if (at_least_half && (more_than_half || (significand & 1u) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits: 2^64
      significand = std::uint64_t{1} << 63;
      ++exponent2;
    }
  }
  return exactly(significand, exponent2);
}

}  // namespace

Extended to_extended(std::uint64_t digits, int exponent10) {
  if (digits == 0) return {};

  if (exponent10 >= 0) {
    // An exact whole number: keep its top 64 bits, the rest decides the rounding.
    BigNumber value(digits);
    value.multiply_by_power_of_ten(exponent10);
    const int dropped = std::max(0, value.bit_length() - 64);
    if (dropped == 0) return exactly(value.bits_from(0), 0);
    return rounded(value.bits_from(dropped), value.bit(dropped - 1),
                   value.any_bit_below(dropped - 1), dropped);
  }

  // digits / 10^n: the quotient of digits · 2^shift by 10^n, with the shift
  // chosen so that the quotient has 65 or 66 bits; its bits below the top 64
  // and the remainder decide the rounding.
  BigNumber denominator(1);
  denominator.multiply_by_power_of_ten(-exponent10);
  const int shift = 65 + denominator.bit_length() - static_cast<int>(std::bit_width(digits));
  BigNumber remainder(digits);
  remainder.shift_left(shift);

  // Long division, one quotient bit at a time from the top: the divisor
  // starts shifted up to the remainder's top bit and moves down one bit a step.
  const int top = remainder.bit_length() - denominator.bit_length();
  BigNumber shifted = denominator;
  shifted.shift_left(top);
  Uint128 quotient = 0;
  for (int position = top; position >= 0; --position) {
    quotient <<= 1;
    if (!(remainder < shifted)) {
      remainder.subtract(shifted);
      quotient |= 1u;
    }
    shifted.shift_right_by_one();
  }
  const int extra = (quotient >> 65) != 0 ? 2 : 1;
  const auto significand = static_cast<std::uint64_t>(quotient >> extra);
  const bool half_bit = ((quotient >> (extra - 1)) & 1u) != 0;
  const bool more_than_half = (extra == 2 && (quotient & 1u) != 0) || !remainder.is_zero();
  return rounded(significand, half_bit, more_than_half, extra - shift);
}

}  // namespace talvorin::decimal
