/*
 * Checks decimal texts against binary floats exactly, and expands a float into all its decimal
 * digits. A parsed text, a Real and a tolerance each become a coefficient times powers of 2 and 5;
 * scaling them by common powers turns them into big integers, whose order and difference carry no
 * rounding error. The digit-string expansion goes another way: it shares just the split of the
 * float's bits and works on characters instead of limbs.
 */
#include "exact_check.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace talvorin::testing {

namespace {

// An unsigned integer of any size: base-2^32 limbs, least significant first.
class BigUnsigned {
 public:
  // Zero is held as no limbs at all, and a nonzero value has a nonzero top limb; compare relies on
  // both.
  explicit BigUnsigned(std::uint64_t value) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      // The largest limb, factor and carry together give (2^32 - 1) · 2^32, which still fits 64
      // bits, so the carry fits one limb.
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // base^exponent for base 2 or 5, in steps of 2^31 or 5^13 (the largest
  // powers that fit a limb).
  void multiply_by_power(std::uint32_t base, int exponent) {
    // The exponent must not be negative, since both loops below would then leave the value
    // unchanged. For 2^40 the value is multiplied once by 2^31 and then nine times by 2.
    const int step = base == 2 ? 31 : 13;
    std::uint32_t step_factor = 1;
    for (int i = 0; i < step; ++i) step_factor *= base;
    for (; exponent >= step; exponent -= step) multiply(step_factor);
    for (int i = 0; i < exponent; ++i) multiply(base);
  }

  // this - other, for this ≥ other.
  BigUnsigned minus(const BigUnsigned& other) const {
    BigUnsigned result = *this;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < result.limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{result.limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      // The lowest difference is 0 - 1 - (2^32 - 1) = -2^32, so adding 2^32 once is enough to
      // return to the range of a limb.
      if (difference < 0) difference += std::int64_t{1} << 32;
      result.limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    assert(borrow == 0);
    // Subtracting close values clears the upper limbs; left in place, they would make compare
    // judge the result by its length.
    result.trim();
    return result;
  }

  friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
    // With no zero limb on top, the longer number is the larger one.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// coefficient × 2^twos × 5^fives.
struct Term {
  std::uint64_t coefficient = 0;
  int twos = 0;
  int fives = 0;
};

// The terms scaled by the same power of 2 and of 5 so that all are integers.
std::vector<BigUnsigned> as_integers(const std::vector<Term>& terms) {
  // Starting from 0 means that only negative exponents cause scaling and that no difference below
  // is negative. For 5 · 10^-1 and 3 · 2^-2 the lowest are -2 and -1, giving 10 and 15, which is
  // 0.5 and 0.75 times 20.
  int lowest_twos = 0;
  int lowest_fives = 0;
  for (const Term& term : terms) {
    lowest_twos = std::min(lowest_twos, term.twos);
    lowest_fives = std::min(lowest_fives, term.fives);
  }
  std::vector<BigUnsigned> integers;
  for (const Term& term : terms) {
    BigUnsigned value(term.coefficient);
    value.multiply_by_power(2, term.twos - lowest_twos);
    value.multiply_by_power(5, term.fives - lowest_fives);
    integers.push_back(value);
  }
  return integers;
}

struct BinaryParts {
  std::uint32_t significand = 0;
  int exponent = 0;
};

// |x| = significand · 2^exponent.
BinaryParts binary_parts(Real x) {
  const std::uint32_t bits = x.bits();
  const std::uint32_t biased = (bits >> 23) & 0xffu;
  const std::uint32_t fraction = bits & 0x7fffffu;
  // Zero and subnormals have no implicit leading bit and share the exponent of the smallest
  // normals, 1 - 150 = -149.
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000u, static_cast<int>(biased) - 150};
}

Term term_of(Real x) {
  const BinaryParts parts = binary_parts(x);
  return {parts.significand, parts.exponent, 0};
}

// 10^power as a term.
Term power_of_ten(int power, std::uint64_t coefficient = 1) { return {coefficient, power, power}; }

// The digits as an integer and the exponent moved by the digits that did
// not fit in 18.
Term term_of(const DecimalValue& value) {
  std::string digits = value.digits;
  // For digits that are all zeros the search returns npos, which min cuts to the size, so the
  // string becomes empty and the coefficient 0.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  int exponent = value.exponent;
  // Trailing zeros go into the exponent, so that 19 or more digits only
  // occur with significant ones (never in these tests).
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  assert(digits.size() <= 18);
  const std::uint64_t coefficient = digits.empty() ? 0 : std::stoull(digits);
  return power_of_ten(exponent, coefficient);
}

}  // namespace

std::optional<DecimalValue> parse_decimal(std::string_view text) {
  std::size_t at = 0;
  auto skip_blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  skip_blanks();
  if (at < text.size() && text[at] == '%') ++at;
  DecimalValue value;
  if (at < text.size() && text[at] == '-') {
    value.negative = true;
    ++at;
  }
  auto is_digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  while (is_digit(at)) value.digits += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (is_digit(at)) {
      value.digits += text[at++];
      --value.exponent;
    }
  }
  // A lone sign or point ends here, while ".5" passes with digits "5" and exponent -1.
  if (value.digits.empty()) return std::nullopt;
  if (at < text.size() && text[at] == 'E') {
    ++at;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const bool negative_exponent = text[at++] == '-';
    if (!is_digit(at)) return std::nullopt;
    int exponent = 0;
    while (is_digit(at)) exponent = exponent * 10 + (text[at++] - '0');
    // Adds to the shift already made by the point: "1.25E+02" has -2 from its two places and ends
    // at 0, so 125.
    value.exponent += negative_exponent ? -exponent : exponent;
  }
  skip_blanks();
  if (at != text.size()) return std::nullopt;
  return value;
}

int decimal_exponent(Real x) {
  const Term magnitude = term_of(x);
  auto below_power = [&](int power) {  // |x| < 10^power
    const auto integers = as_integers({magnitude, power_of_ten(power)});
    return compare(integers[0], integers[1]) < 0;
  };
  // The logarithm is just a first guess; the exact comparisons below move it down or up until
  // 10^(k-1) ≤ |x| < 10^k. For 0.5 the guess is -1 + 1 = 0, which already holds.
  int k = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(x.value()))))) + 1;
  while (below_power(k - 1)) --k;
  while (!below_power(k)) ++k;
  return k;
}

bool within_half_unit(const DecimalValue& value, Real x, int significant) {
  // The terms hold magnitudes only, so the sign is checked apart; a written zero may carry either
  // sign.
  if (value.negative != (x.value() < 0.0f) && term_of(value).coefficient != 0) return false;
  const int k = decimal_exponent(x);
  // Half a unit of the digit at 10^(k - significant).
  const Term half_unit = power_of_ten(k - significant - 1, 5);
  const auto integers = as_integers({term_of(value), term_of(x), half_unit});
  const BigUnsigned& written = integers[0];
  const BigUnsigned& exact = integers[1];
  const BigUnsigned difference =
      compare(written, exact) >= 0 ? written.minus(exact) : exact.minus(written);
  // A distance of exactly half a unit passes, so for 1234567.5 at 7 digits both 1234567 and
  // 1234568 are accepted.
  return compare(difference, integers[2]) <= 0;
}

bool equals_exactly(const DecimalValue& value, Real x) {
  const Term written = term_of(value);
  if (written.coefficient != 0 && value.negative != (x.value() < 0.0f)) return false;
  const auto integers = as_integers({written, term_of(x)});
  return compare(integers[0], integers[1]) == 0;
}

ReferenceExpansion reference_expansion(Real x) {
  const BinaryParts parts = binary_parts(x);
  ReferenceExpansion expansion;
  if (parts.significand == 0) return expansion;
  std::string digits = std::to_string(parts.significand);
  // The point stays at this place while halving, because leading zeros are kept until the end. For
  // 3 · 2^-2 the string runs "3", "15", "075"; dropping the zero gives "75" with k = 0.
  int digits_before_point = static_cast<int>(digits.size());
  for (int i = 0; i < parts.exponent; ++i) {  // doubling
    int carry = 0;
    for (std::size_t j = digits.size(); j-- > 0;) {
      const int doubled = (digits[j] - '0') * 2 + carry;
      digits[j] = static_cast<char>('0' + doubled % 10);
      carry = doubled / 10;
    }
    if (carry != 0) {
      // Doubling a digit plus carry gives at most 19, so a carry out of the front is 1.
      digits.insert(digits.begin(), '1');
      ++digits_before_point;
    }
  }
  for (int i = 0; i < -parts.exponent; ++i) {  // halving
    int remainder = 0;
    for (char& digit : digits) {
      const int current = remainder * 10 + (digit - '0');
      digit = static_cast<char>('0' + current / 2);
      remainder = current % 2;
    }
    // A remainder of 1 is worth 10 in the next place, and half of that is exactly 5, so one
    // halving adds at most one digit.
    if (remainder != 0) digits += '5';
  }
  while (digits.front() == '0') {
    digits.erase(digits.begin());
    --digits_before_point;
  }
  while (digits.back() == '0') digits.pop_back();
  expansion.digits = digits;
  expansion.k = digits_before_point;
  return expansion;
}

}  // namespace talvorin::testing
