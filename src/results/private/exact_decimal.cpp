/*
 * Expands the binary value of a Real into exact decimal digits and rounds it by looking at those
 * digits. Two tables built at compile time, the powers of ten and one multiplier per binary
 * exponent, let the ExactDecimal constructor do a single long multiplication into base 10^9 limbs.
 * The rounding functions then read digits from the finished object, either one at a time or as a
 * leading integer, and take the next digit as the whole rounding decision. The whole-number
 * rounding at the end skips this expansion and shifts the significand directly.
 */
#include "results/private/exact_decimal.h"

#include <cassert>

namespace talvorin::number_digits {

namespace {

constexpr std::uint32_t kLimbBase = 1'000'000'000;  // one limb holds 9 decimal digits

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers = {};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    // After the last entry, 10^19, this product wraps around; that is defined for unsigned
    // arithmetic, and the wrapped value is never stored.
    power *= 10;
  }
  return powers;
}();

// The exact multiplier of a Real's integer significand for each binary
// exponent e: 5^-e for e < 0 (the digits then stand -e places right of the
// point), 2^e for e ≥ 0. Digits in base 10^9, least significant limb first.
struct Multiplier {
  // 5^149 has 105 digits, so 12 limbs of 9 digits hold the longest multiplier.
  std::array<std::uint32_t, 12> limbs = {};
  int limb_count = 0;
};

constexpr int kLowestExponent = -149;  // of the smallest subnormal, 1·2^-149
constexpr int kHighestExponent = 104;  // of the largest Real, (2^24 - 1)·2^104

constexpr Multiplier times(Multiplier value, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < value.limb_count; ++i) {
    const std::uint64_t product = std::uint64_t{value.limbs[i]} * factor + carry;
    value.limbs[i] = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  // The product can outgrow its limbs by one; the limb is added only when non-zero, so the top
  // limb of a multiplier is never zero.
  if (carry != 0) value.limbs[value.limb_count++] = static_cast<std::uint32_t>(carry);
  return value;
}

constexpr auto kMultipliers = [] {
  std::array<Multiplier, kHighestExponent - kLowestExponent + 1> table = {};
  Multiplier one;
  one.limbs[0] = 1;
  one.limb_count = 1;
  // Exponent e sits at index e + 149, so the 1 for e = 0 is at index 149. Both loops below work
  // outwards from it, each entry being made from its neighbour nearer to zero.
  table[-kLowestExponent] = one;
  for (int e = 1; e <= kHighestExponent; ++e) {
    table[e - kLowestExponent] = times(table[e - 1 - kLowestExponent], 2);
  }
  for (int e = -1; e >= kLowestExponent; --e) {
    table[e - kLowestExponent] = times(table[e + 1 - kLowestExponent], 5);
  }
  return table;
}();

// value / 10^power, with a constant divisor in each case so that no
// division instruction is needed.
std::uint64_t divide_by_power_of_ten(std::uint64_t value, int power) {
  // clang-format off
  switch (power) {
    case 0: return value;
    case 1: return value / 10u;
    case 2: return value / 100u;
    case 3: return value / 1'000u;
    case 4: return value / 10'000u;
    case 5: return value / 100'000u;
    case 6: return value / 1'000'000u;
    case 7: return value / 10'000'000u;
    case 8: return value / 100'000'000u;
    case 9: return value / 1'000'000'000u;
    case 10: return value / 10'000'000'000u;
    case 11: return value / 100'000'000'000u;
    case 12: return value / 1'000'000'000'000u;
    case 13: return value / 10'000'000'000'000u;
    case 14: return value / 100'000'000'000'000u;
    case 15: return value / 1'000'000'000'000'000u;
    case 16: return value / 10'000'000'000'000'000u;
    default: return value / 100'000'000'000'000'000u;  // 17, the most leading_digits needs
  }
  // clang-format on
}

// Gives 1 for zero; the limit of 10 digits covers every 32-bit value and keeps the index inside
// the table.
int decimal_digits(std::uint32_t value) {
  int digits = 1;
  while (digits < 10 && value >= kPowersOfTen[digits]) ++digits;
  return digits;
}

}  // namespace

ExactDecimal::ExactDecimal(Real x) {
  const std::uint32_t bits = x.bits();
  const std::uint32_t biased_exponent = (bits >> 23) & 0xffu;
  const std::uint32_t fraction = bits & 0x7fffffu;
  assert(biased_exponent != 0xffu && "only finite Reals have a decimal expansion");
  // Subnormals share the exponent of the smallest normals, without the
  // leading bit.
  const std::uint32_t significand = biased_exponent == 0 ? fraction : fraction | 0x800000u;
  // 150 is the exponent bias 127 plus the 23 fraction bits, as the significand is taken as an
  // integer: 1.0 is 2^23 · 2^-23.
  const int exponent =
      biased_exponent == 0 ? kLowestExponent : static_cast<int>(biased_exponent) - 150;
  // Zero keeps the default members, and a limb count of 0 is what marks it as zero.
  if (significand == 0) return;

  const Multiplier& multiplier = kMultipliers[exponent - kLowestExponent];
  std::uint64_t carry = 0;
  for (int i = 0; i < multiplier.limb_count; ++i) {
    // Below 10^9 · 2^24 plus a carry under 2^24, so it fits easily in 64 bits.
    const std::uint64_t product = std::uint64_t{multiplier.limbs[i]} * significand + carry;
    limbs_[i] = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  limb_count_ = multiplier.limb_count;
  // The carry is below 2^24, less than one limb, so this adds at most a 13th limb, the last that
  // limbs_ has room for.
  while (carry != 0) {
    limbs_[limb_count_++] = static_cast<std::uint32_t>(carry % kLimbBase);
    carry /= kLimbBase;
  }
  top_limb_digits_ = decimal_digits(limbs_[limb_count_ - 1]);
  const int total_digits = 9 * (limb_count_ - 1) + top_limb_digits_;
  const int places_after_point = exponent < 0 ? -exponent : 0;
  // For 0.5 the product is 2^23 · 5^24 = 5 · 10^23, which has 24 digits with 24 places after the
  // point, so k is 0: 0.5 × 10^0.
  k_ = total_digits - places_after_point;
}

int ExactDecimal::digit(int position) const {
  // For zero this is -9, so every position falls outside and reads as 0.
  const int total_digits = 9 * (limb_count_ - 1) + top_limb_digits_;
  if (position < 1 || position > total_digits) return 0;
  if (position <= top_limb_digits_) {
    return static_cast<int>(limbs_[limb_count_ - 1] / kPowersOfTen[top_limb_digits_ - position] %
                            10);
  }
  const int below_top = position - top_limb_digits_ - 1;  // 0 = first digit of the next limb
  const std::uint32_t limb = limbs_[limb_count_ - 2 - below_top / 9];
  // Limbs below the top one always count as 9 digits, their leading zeros included.
  return static_cast<int>(limb / kPowersOfTen[8 - below_top % 9] % 10);
}

std::uint64_t ExactDecimal::leading_digits(int count) const {
  assert(count >= 1 && count <= 10);
  if (limb_count_ == 0) return 0;
  // The top limb and the next one give top_limb_digits_ + 9 ≥ 10 digits.
  const std::uint64_t next = limb_count_ >= 2 ? limbs_[limb_count_ - 2] : 0;
  const std::uint64_t lead = std::uint64_t{limbs_[limb_count_ - 1]} * kLimbBase + next;
  // With the single limb 8388608 (7 digits) and count 8, lead is 8388608000000000 and is divided
  // by 10^8, giving 83886080: digits past the end come out as zeros.
  return divide_by_power_of_ten(lead, top_limb_digits_ + 9 - count);
}

RoundedDecimal round_significant(const ExactDecimal& exact, int significant) {
  assert(significant >= 1 && significant <= 9);
  RoundedDecimal rounded;
  if (exact.is_zero()) return rounded;
  // One digit more than is kept is enough: it alone tells whether the rest reaches a half.
  const std::uint64_t with_next = exact.leading_digits(significant + 1);
  std::uint64_t kept = with_next / 10;
  if (with_next % 10 >= 5) ++kept;
  rounded.k = exact.k();
  rounded.count = significant;
  // 99.5 to 2 digits reads 995, and 99 goes up to 100 = 10^2; it becomes the single digit 1 with k
  // raised from 2 to 3, that is 0.1 × 10^3.
  if (kept == kPowersOfTen[significant]) {
    // Carried out of d1: 99…9 became 100…0.
    kept = 1;
    rounded.count = 1;
    ++rounded.k;
  }
  // Ends because kept is at least 1, d1 being non-zero.
  while (kept % 10 == 0) {
    kept /= 10;
    --rounded.count;
  }
  rounded.digits = static_cast<std::uint32_t>(kept);
  return rounded;
}

std::string rounded_leading_digits(const ExactDecimal& exact, int count) {
  assert(count >= 1 && !exact.is_zero());
  std::string digits(static_cast<std::size_t>(count), '0');
  for (int position = 1; position <= count; ++position) {
    digits[static_cast<std::size_t>(position - 1)] = static_cast<char>('0' + exact.digit(position));
  }
  if (exact.digit(count + 1) >= 5) {
    std::size_t index = digits.size();
    while (index > 0 && digits[index - 1] == '9') digits[--index] = '0';
    if (index == 0) {
      // Every digit was 9, so the text becomes one longer than count: "99" turns into "100".
      // Callers must allow for the extra digit.
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[index - 1];
    }
  }
  return digits;
}

std::string round_at_places(const ExactDecimal& exact, int places) {
  assert(places >= 0);
  if (exact.is_zero()) return "0";
  // 0.25 to 1 place has k = 0, so one digit is kept; the 5 after it raises "2" to "3".
  const int kept = exact.k() + places;  // digits of |x|·10^places before its point
  if (kept < 0) return "0";
  // The scaled value is 0.d1 d2 …, so d1 alone decides whether it reaches one half.
  if (kept == 0) return exact.digit(1) >= 5 ? "1" : "0";
  return rounded_leading_digits(exact, kept);
}

std::optional<std::uint64_t> rounded_whole_number(Real x) {
  const std::uint32_t bits = x.bits();
  const std::uint32_t biased_exponent = (bits >> 23) & 0xffu;
  const std::uint32_t fraction = bits & 0x7fffffu;
  if (biased_exponent == 0) return 0;  // zero and the subnormals are far below 1/2
  const std::uint64_t significand = fraction | 0x800000u;
  const int exponent = static_cast<int>(biased_exponent) - 150;
  if (exponent >= 0) {
    // The significand is at least 2^23 here, so an exponent of 40 already reaches 2^63.
    if (exponent > 39) return std::nullopt;  // 2^24 · 2^39 = 2^63
    return significand << exponent;
  }
  const int shift = -exponent;
  // Returning here also keeps the shift below 64, since for the smallest normals it would be 149.
  if (shift > 25) return 0;  // below 2^24 · 2^-26 = 1/4
  // Adding one half before the shift rounds exact halves up, away from zero.
  return (significand + (std::uint64_t{1} << (shift - 1))) >> shift;
}

}  // namespace talvorin::number_digits
