/*
 * Feeds the same bit patterns to two implementations of Extended and reports where their answers
 * part. compare() seeds a fresh HardCases for each case number, draw() takes the operands from it,
 * and run(), instantiated once per type, turns them into an Outcome that is compared as a whole.
 * difference() joins at run() with operands given by its caller. The generator's state lives for
 * one case only, but within a case the sequence of draws decides the operands: an added or
 * reordered draw changes what a recorded seed and case number stand for.
 */
#include "numerics/extended_differential.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <random>

#include "base/run_time_error.h"
#include "numerics/private/soft_extended.h"
#include "numerics/private/x87_extended.h"
#include "numerics/split_mix.h"

namespace talvorin::differential {

namespace {

// Extended's exponent bias: biased 16383 means 2^0, 1 and 32766 belong to the smallest and largest
// normals, 0 to zeros and subnormals, 0x7fff to infinities.
constexpr int kBias = 16383;

// One case's operands, drawn from its own generator.
class HardCases {
 public:
  explicit HardCases(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int in) { return between(0, in - 1) == 0; }

  // A significand with its integer bit, shaped towards exact results and ties.
  std::uint64_t significand() { return shaped_significand() | (std::uint64_t{1} << 63); }

  std::uint64_t shaped_significand() {
    const std::uint64_t top = std::uint64_t{1} << 63;
    std::uint64_t value = bits() | top;
    switch (between(0, 7)) {
      case 0:
        return value;
      case 1:  // few significant bits: exact sums and products, ties at 64 bits
        // Clears the low k bits, k in 0 … 63. With k = 63 only the integer bit is left, a power of
        // two.
        return (value & ~((std::uint64_t{1} << between(0, 63)) - 1)) | top;
      case 2:  // on, just below or just above a tie at 24 bits
        // Rounding 64 bits to 24 drops 40, and to 53 drops 11; hence the arguments here and in the
        // next case.
        return tie_at(value, 40);
      case 3:  // the same at 53 bits
        return tie_at(value, 11);
      case 4: {
        // All ones carries into the exponent when rounded up. The last two are all ones in 24 and
        // in 53 bits, the largest significands of a Real and a double.
        constexpr std::array<std::uint64_t, 5> special = {
            std::uint64_t{1} << 63, (std::uint64_t{1} << 63) | 1, ~std::uint64_t{0},
            ~std::uint64_t{0} << 40, ~std::uint64_t{0} << 11};
        return special[static_cast<std::size_t>(between(0, 4))];
      }
      case 5:  // two bits
        return top | (std::uint64_t{1} << between(0, 62));
      case 6: {  // the square of a 32-bit number: exact roots
        // Setting bit 31 keeps the root in 2^31 … 2^32 − 1, so its square is at least 2^62 and,
        // even with 1 added, fits in 64 bits.
        const std::uint64_t root = (bits() >> 32) | (std::uint64_t{1} << 31);
        return root * root + static_cast<std::uint64_t>(between(-1, 1));
      }
      default:  // a Real's significand: what the program loads
        return value & ~((std::uint64_t{1} << 40) - 1);
    }
  }

  // A biased exponent near one of the format's edges, or anywhere.
  int biased_exponent() {
    // Each range stays within 1 … 32766, so the result belongs to a normal number, never to a
    // zero, subnormal or infinity.
    switch (between(0, 8)) {
      case 0:
      case 1:
        return kBias + between(-70, 70);
      case 2:
        return kBias + between(-155, -120);  // Real's subnormals
      case 3:
        return kBias + between(120, 130);  // Real's overflow
      case 4:
        return kBias + (chance(2) ? between(-1080, -1015) : between(1015, 1030));  // double's
      case 5:
        return between(1, 4);  // Extended's smallest normals
      case 6:
        return between(32760, 32766);  // Extended's largest
      case 7:
        // About half the way to the limits, so that two such factors meet there: 8190 + 8194 =
        // 16384 passes the largest exponent, 16383, and −8200 − 8200 = −16400 falls below the
        // smallest normal one, −16382.
        return kBias +
               (chance(2) ? between(8180, 8200) : between(-8230, -8180));  // products at the edges
      default:
        return between(1, 32766);
    }
  }

  // Of 32 draws, on average one is a signed zero, one an infinity, two are subnormals and 28
  // normals. No NaN is made.
  ExtendedBits operand() {
    const std::uint16_t sign = chance(2) ? 0x8000u : 0u;
    switch (between(0, 31)) {
      case 0:
        return {sign, 0};
      case 1:
        return {static_cast<std::uint16_t>(sign | 0x7fffu), std::uint64_t{1} << 63};
      case 2:
      case 3:  // an Extended subnormal
        // The shift of at least 1 clears the integer bit, as exponent 0 requires, and one of at
        // most 63 leaves a nonzero significand.
        return {sign, significand() >> between(1, 63)};
      default:
        return {static_cast<std::uint16_t>(sign | biased_exponent()), significand()};
    }
  }

  // A second operand close to `a`: the same or a nearby exponent, a nearby
  // significand or half a unit of a's last place; sums cancel or tie.
  ExtendedBits near(ExtendedBits a) {
    const int biased = a.sign_exponent & 0x7fff;
    // Zeros, subnormals and infinities have no neighbourhood in this sense; they get an
    // independent partner.
    if (biased == 0 || biased == 0x7fff) return operand();
    const std::uint16_t sign = chance(2) ? 0x8000u : 0u;
    // From 2 above a's exponent to 72 below it, clamped to the normals. At 64 below, a power of
    // two is exactly half a unit of a's last place.
    const int exponent =
        std::max(1, std::min(32766, biased - between(-2, 2) - (chance(3) ? between(0, 70) : 0)));
    std::uint64_t significand = a.significand;
    switch (between(0, 3)) {
      case 0:
        significand += static_cast<std::uint64_t>(between(-3, 3));
        break;
      case 1:
        significand ^= std::uint64_t{1} << between(0, 62);
        break;
      case 2:
        significand = (std::uint64_t{1} << 63) | (bits() & 3u);  // a power of two, or nearly
        break;
      default:
        significand = this->significand();
        break;
    }
    // The steps of ±3 can wrap or lose the integer bit: all ones plus 3 becomes 2, and setting bit
    // 63 makes it a valid normal significand again.
    significand |= std::uint64_t{1} << 63;
    return {static_cast<std::uint16_t>(sign | exponent), significand};
  }

  // A second operand whose exponent puts a product or quotient with `a` at
  // an edge of Real, double or Extended.
  ExtendedBits edge_partner(ExtendedBits a, bool for_quotient) {
    const int biased = a.sign_exponent & 0x7fff;
    if (biased == 0 || biased == 0x7fff) return operand();
    // Exponents of results: half the smallest subnormal, the smallest normal and the largest of
    // Extended, then Real's smallest subnormal, smallest normal and largest, and double's largest.
    constexpr std::array<int, 7> targets = {-16382 - 64, -16382, 16383, -149, -126, 127, 1023};
    const int target = targets[static_cast<std::size_t>(between(0, 6))] + between(-2, 2);
    const int a_exponent = biased - kBias;
    // Exponents add in a product and subtract in a quotient. For a at 100 and target 127, b is 27
    // to multiply and −27 to divide.
    const int b_exponent = for_quotient ? a_exponent - target : target - a_exponent;
    const int b_biased = b_exponent + kBias;
    // Not every target can be reached with a normal b: a at 0 and target −16446 would need biased
    // −63.
    if (b_biased < 1 || b_biased > 32766) return operand();
    const std::uint16_t sign = chance(2) ? 0x8000u : 0u;
    return {static_cast<std::uint16_t>(sign | b_biased), significand()};
  }

  // Around the integers of the 16-bit conversion: k, k ± ½, k ± a little.
  ExtendedBits around_integer() {
    // Reaches past −32768 … 32767 on both sides, so values that do not fit in 16 bits are tried
    // too.
    const int whole = between(-33000, 33000);
    x87::Extended value = x87::Extended::raw(static_cast<long double>(whole));
    switch (between(0, 3)) {
      case 0:
        break;
      case 1:
        value = x87::Extended::raw(value.value() + (chance(2) ? 0.5L : -0.5L));
        break;
      case 2:
        // Still exact: 16 bits of integer and 40 of fraction need 56 of the 64 bits, so the offset
        // from the half is not rounded away.
        value = x87::Extended::raw(value.value() + 0.5L + (chance(2) ? 0x1p-40L : -0x1p-40L));
        break;
      default:
        value = x87::Extended::raw(value.value() +
                                   static_cast<long double>(between(-1000, 1000)) / 1024.0L);
        break;
    }
    return value.bits();
  }

  std::uint32_t real_bits() {
    std::uint32_t value = static_cast<std::uint32_t>(bits());
    if (chance(4)) value &= 0x807fffffu;                             // a subnormal or zero
    // Comes after the subnormal step and overrides it: the exponent is set to all ones, then the
    // fraction cleared, with the sign kept.
    if (chance(8)) value |= 0x7f800000u, value &= 0xff800000u;       // an infinity
    if ((value & 0x7f800000u) == 0x7f800000u) value &= 0xff800000u;  // never a NaN
    return value;
  }

 private:
  // Replaces the low bits by half of the last kept place, less 1, exactly, or plus 1. For 11
  // dropped bits they become 1023, 1024 or 1025; the kept bits do not change.
  std::uint64_t tie_at(std::uint64_t value, int dropped) {
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    value &= ~((std::uint64_t{1} << dropped) - 1);
    return (value | half) + static_cast<std::uint64_t>(between(-1, 1));
  }

  SplitMix random_;
};

// What an operation gave: its result's bits, or the run-time error it raised.
struct Outcome {
  int error = 0;
  // Also carries results that are not Extended, packed into the two fields by run(). Where an
  // operation throws before assigning it, it stays zero and the error alone decides.
  ExtendedBits result = {};
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// draw() fills b only for operations with two operands and real only for Load; otherwise they stay
// zero.
struct Operands {
  ExtendedBits a = {};
  ExtendedBits b = {};
  std::uint32_t real = 0;
  std::uint64_t digits = 0;
  int exponent10 = 0;
};

// One body serves both types, so the packing of results cannot differ between them. The
// unqualified calls, such as square_root(a), are resolved by the type of E.
template <class E>
Outcome run(Operation operation, const Operands& operands) {
  Outcome outcome;
  const E a = E::from_bits(operands.a);
  const E b = E::from_bits(operands.b);
  try {
    switch (operation) {
      case Operation::Add:
        outcome.result = (a + b).bits();
        break;
      case Operation::Subtract:
        outcome.result = (a - b).bits();
        break;
      case Operation::Multiply:
        outcome.result = (a * b).bits();
        break;
      case Operation::Divide:
        outcome.result = (a / b).bits();
        break;
      case Operation::SquareRoot:
        outcome.result = square_root(a).bits();
        break;
      case Operation::Compare: {
        const auto order = a <=> b;
        // 1 is less, 2 greater, 3 equal, 4 unordered. The mask below records ==, <= and >=
        // separately, so for 1 and 2 the pair is 1 and mask 2, for equal values 3 and mask 7.
        outcome.result.significand = order < 0 ? 1 : order > 0 ? 2 : order == 0 ? 3 : 4;
        outcome.result.sign_exponent = (a == b ? 1 : 0) | (a <= b ? 2 : 0) | (a >= b ? 4 : 0);
        break;
      }
      case Operation::Load:
        outcome.result = E(Real::from_bits(operands.real)).bits();
        break;
      case Operation::Store:
        outcome.result.significand = store(a).bits();
        break;
      case Operation::ToDouble:
        outcome.result.significand = std::bit_cast<std::uint64_t>(a.to_double());
        break;
      case Operation::IntegerPart:
        outcome.result = integer_part(a).bits();
        break;
      case Operation::ToInteger:
        // The cast through 16 unsigned bits keeps a negative result from being sign-extended: −1
        // is stored as 65535.
        outcome.result.significand = static_cast<std::uint16_t>(to_integer(a));
        break;
      case Operation::Negate:
        outcome.result = (-a).bits();
        outcome.result.significand ^= absolute(a).bits().significand;
        break;
    }
  } catch (const RunTimeError& error) {
    // Only the number is compared, not any text of the error. Exceptions of other types pass
    // through to the caller.
    outcome.error = static_cast<int>(error.number());
  }
  return outcome;
}

// For one seed, different n give different results: the multipliers are odd and the xor-shifts
// invertible, so no step merges two values. With n + 1, case 0 is already moved away from the bare
// seed.
std::uint64_t case_seed(std::uint64_t seed, std::uint64_t n) {
  // splitmix64 of the pair: neighbouring cases get unrelated generators.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * (n + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

Operands draw(Operation operation, HardCases& cases) {
  Operands operands;
  operands.a = cases.operand();
  switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Compare:
      // Two partners in three are near a, since independent exponents would rarely lie close
      // enough for cancellation or a tie.
      operands.b = cases.chance(3) ? cases.operand() : cases.near(operands.a);
      break;
    case Operation::Multiply:
    case Operation::Divide: {
      const int how = cases.between(0, 2);
      operands.b = how == 0   ? cases.operand()
                   : how == 1 ? cases.edge_partner(operands.a, operation == Operation::Divide)
                              : cases.near(operands.a);
      break;
    }
    case Operation::Load:
      operands.real = cases.real_bits();
      break;
    case Operation::IntegerPart:
    case Operation::ToInteger:
      // Replaces a in three cases of four; most general operands are far too large or too small to
      // have an interesting fraction.
      if (cases.chance(4) == false) operands.a = cases.around_integer();
      break;
    default:
      break;
  }
  return operands;
}

// Packed results print in the same form: a to_integer result of −1 reads +0000:000000000000ffff.
std::string outcome_text(const Outcome& outcome) {
  if (outcome.error != 0) return "error " + std::to_string(outcome.error);
  return bits_text(outcome.result);
}

}  // namespace

std::span<const OperationName> operations() {
  // The tool and the test walk this table, so an operation absent from it is not run by either.
  // Being static, it outlives the returned span.
  static constexpr std::array<OperationName, 12> kOperations = {{
      {Operation::Add, "add"},
      {Operation::Subtract, "subtract"},
      {Operation::Multiply, "multiply"},
      {Operation::Divide, "divide"},
      {Operation::SquareRoot, "square_root"},
      {Operation::Compare, "compare"},
      {Operation::Load, "load"},
      {Operation::Store, "store"},
      {Operation::ToDouble, "to_double"},
      {Operation::IntegerPart, "integer_part"},
      {Operation::ToInteger, "to_integer"},
      {Operation::Negate, "negate_absolute"},
  }};
  return kOperations;
}

std::string bits_text(ExtendedBits bits) {
  char text[64] = {};
  // 1.0 prints as +3fff:8000000000000000, 22 characters.
  std::snprintf(text, sizeof text, "%c%04x:%016llx", (bits.sign_exponent & 0x8000u) ? '-' : '+',
                bits.sign_exponent & 0x7fffu, static_cast<unsigned long long>(bits.significand));
  return text;
}

Report compare(Operation operation, std::uint64_t seed, std::uint64_t first_case,
               std::uint64_t count) {
  Report report;
  for (std::uint64_t n = first_case; n < first_case + count; ++n) {
    HardCases cases(case_seed(seed, n));
    const Operands operands = draw(operation, cases);
    const Outcome x87_outcome = run<x87::Extended>(operation, operands);
    const Outcome soft_outcome = run<soft::Extended>(operation, operands);
    ++report.cases;
    if (x87_outcome == soft_outcome) continue;
    // The text is built for the first difference only; later ones are just counted.
    if (report.differences++ == 0) {
      report.first_difference = "seed " + std::to_string(seed) + " case " + std::to_string(n) +
                                ": a " + bits_text(operands.a) + " b " + bits_text(operands.b) +
                                " real " + std::to_string(operands.real) + ": x87 " +
                                outcome_text(x87_outcome) + ", software " +
                                outcome_text(soft_outcome);
    }
  }
  return report;
}

// Leaves real at zero, so Load would always see +0 here.
std::string difference(Operation operation, ExtendedBits a, ExtendedBits b) {
  Operands operands;
  operands.a = a;
  operands.b = b;
  const Outcome x87_outcome = run<x87::Extended>(operation, operands);
  const Outcome soft_outcome = run<soft::Extended>(operation, operands);
  if (x87_outcome == soft_outcome) return "";
  return "x87 " + outcome_text(x87_outcome) + ", software " + outcome_text(soft_outcome);
}

}  // namespace talvorin::differential
