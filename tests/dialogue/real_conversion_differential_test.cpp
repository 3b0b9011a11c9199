// The decimal conversion against an independent method: the C library's
// strtold, which rounds a decimal string correctly to long double, followed
// by the same two roundings (to double, then to float) and the same range
// checks. The answers are generated in pieces (sign, digits, point,
// exponent, blanks) so the reference never parses the answer's own text.
// Every answer agrees to the bit; a difference is a fault of the conversion.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "dialogue/real_conversion.h"

namespace talvorin {
namespace {

constexpr std::uint32_t kSeed = 20261222;

struct Pieces {
  bool negative = false;
  std::string digits;        // every mantissa digit, in order
  std::size_t point_at = 0;  // digits before the point
  int exponent = 0;          // the written exponent (0 without one)
};

struct Outcome {
  bool overflow = false;
  std::uint32_t bits = 0;
};

// The reference: the first 18 significant digits as a whole number, scaled
// by the place of the last one kept; that holds whether the digits dropped
// stood before the point (they were zeros of the magnitude) or after it.
Outcome reference(const Pieces& pieces) {
  const std::size_t first = pieces.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::string kept = pieces.digits.substr(first, 18);
  const long place = static_cast<long>(pieces.point_at) - static_cast<long>(first + kept.size());
  const std::string text = kept + "e" + std::to_string(place + pieces.exponent);
  const long double extended = std::strtold(text.c_str(), nullptr);
  if (extended > static_cast<long double>(DBL_MAX)) return {true, 0};
  const auto as_double = static_cast<double>(extended);
  if (as_double >= 0x1.ffffffp127) return {true, 0};
  float magnitude = as_double > FLT_MAX ? FLT_MAX : static_cast<float>(as_double);
  if (magnitude == 0.0f) return {};
  if (pieces.negative) magnitude = -magnitude;
  return {false, Real(magnitude).bits()};
}

class AnswerGenerator {
 public:
  explicit AnswerGenerator(std::uint32_t seed) : random_(seed) {}

  // One answer and the pieces it was made of.
  std::string next(Pieces& pieces) {
    pieces = Pieces();
    std::string answer;
    blanks(answer, 3);
    const int sign = pick(0, 2);
    if (sign != 0) {
      pieces.negative = sign == 2;
      answer += sign == 2 ? '-' : '+';
      blanks(answer, 1);
    }
    // Mostly at most 18 digits; one answer in ten has more.
    const int count = chance(10) ? pick(19, 30) : pick(0, 18);
    const int leading_zeros = chance(4) ? pick(0, count) : 0;
    const bool has_point = chance(60);
    pieces.point_at = static_cast<std::size_t>(has_point ? pick(0, count) : count);
    for (int i = 0; i < count; ++i) {
      if (has_point && static_cast<std::size_t>(i) == pieces.point_at) point(answer);
      const char digit = i < leading_zeros ? '0' : static_cast<char>('0' + pick(0, 9));
      pieces.digits += digit;
      answer += digit;
      blanks(answer, 1);
    }
    if (has_point && pieces.point_at == static_cast<std::size_t>(count)) point(answer);
    if (chance(70)) exponent(answer, pieces);
    blanks(answer, 3);
    return answer;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  // Now and then a few blanks, spaces or tabs.
  void blanks(std::string& answer, int most) {
    if (!chance(10)) return;
    for (int n = pick(1, most); n > 0; --n) answer += chance(80) ? ' ' : '\t';
  }

  void point(std::string& answer) {
    answer += '.';
    blanks(answer, 1);
  }

  void exponent(std::string& answer, Pieces& pieces) {
    answer += "EeDd"[pick(0, 3)];
    blanks(answer, 1);
    const int sign = pick(0, 2);
    if (sign != 0) answer += sign == 2 ? '-' : '+';
    blanks(answer, 1);
    // Mostly within ±45, the Real range; one in ten far beyond it.
    const int magnitude = chance(10) ? pick(0, 400) : pick(0, 45);
    const bool written = magnitude != 0 || chance(70);  // "1E" has no exponent digits
    if (written) {
      std::string digits = std::to_string(magnitude);
      if (chance(10)) digits.insert(0, "00");
      for (const char digit : digits) {
        answer += digit;
        blanks(answer, 1);
      }
    }
    pieces.exponent = sign == 2 ? -magnitude : magnitude;
  }

  std::mt19937 random_;
};

TEST(RealConversionDifferential, MatchesStrtoldWithTheSameRoundings) {
  // The reference's first rounding is strtold's, which is the program's
  // only where long double has a 64-bit significand (x86-64); elsewhere
  // (the 113-bit long double of aarch64) it would round twice.
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "strtold is the reference only with a 64-bit-significand long double";
  }
  AnswerGenerator generator(kSeed);
  constexpr int kAnswers = 300'000;
  int failures = 0;
  int overflows = 0;
  for (int i = 0; i < kAnswers && failures < 10; ++i) {
    Pieces pieces;
    const std::string answer = generator.next(pieces);
    const Outcome expected = reference(pieces);
    const RealAnswer result = convert_real_answer(answer);
    const bool overflow = result.refusal == Refusal::Overflow;
    const bool same =
        overflow == expected.overflow &&
        (overflow || (result.refusal == Refusal::None && result.value.bits() == expected.bits));
    overflows += expected.overflow ? 1 : 0;
    if (!same) {
      ++failures;
      ADD_FAILURE() << "seed " << kSeed << ", answer #" << i << " \"" << answer
                    << "\": read refusal " << static_cast<int>(result.refusal) << " bits "
                    << std::hex << result.value.bits() << ", expected "
                    << (expected.overflow ? "Overflow" : "bits ") << expected.bits << std::dec;
    }
  }
  // The generator reaches both sides of the range.
  EXPECT_GT(overflows, 1000);
}

// Values next to the ties of the Reals and of the doubles, where the two
// roundings decide: the decimal expansions of m · 2^e ± a little, built
// from exact binary values.
TEST(RealConversionDifferential, NearTiesMatchStrtold) {
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "strtold is the reference only with a 64-bit-significand long double";
  }
  std::mt19937 random(kSeed);
  int failures = 0;
  for (int i = 0; i < 20'000 && failures < 10; ++i) {
    // A Real tie: an odd multiple of half a Real's step, at a random scale.
    const int exponent = std::uniform_int_distribution<int>(-140, 120)(random);
    const auto significand =
        std::uniform_int_distribution<std::uint32_t>(1u << 24, (1u << 25) - 1)(random) | 1u;
    const long double tie = std::ldexp(static_cast<long double>(significand), exponent - 24);
    const int nudge = std::uniform_int_distribution<int>(-3, 3)(random);
    const long double value = tie + std::ldexp(tie, -58) * nudge;
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);  // 18 significant digits
    Pieces pieces;
    std::string mantissa(text, std::strchr(text, 'e'));
    pieces.point_at = 1;
    mantissa.erase(1, 1);  // the point
    pieces.digits = mantissa;
    pieces.exponent = std::atoi(std::strchr(text, 'e') + 1);
    const Outcome expected = reference(pieces);
    const RealAnswer result = convert_real_answer(text);
    if (result.refusal != (expected.overflow ? Refusal::Overflow : Refusal::None) ||
        (!expected.overflow && result.value.bits() != expected.bits)) {
      ++failures;
      ADD_FAILURE() << "seed " << kSeed << ", case #" << i << " \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace talvorin
