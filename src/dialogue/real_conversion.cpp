// The Real conversion, in the order the answer is read:
//   1. leading blanks are skipped;
//   2. "&" starts a hexadecimal or octal whole number, read as a signed
//      16-bit number when it fits in 16 bits, else as a signed 32-bit one;
//   3. otherwise a decimal number is scanned, skipping blanks inside it and
//      reading letters as capitals: sign, digits with one point, exponent;
//   4. its first 18 significant digits and its exponent give the exact
//      value, rounded to Extended, then to double, then to a Real;
//   5. above the double range, or rounding above the Real range, it is
//      "Overflow"; below the Real range it becomes a subnormal or +0;
//   6. a type mark may follow directly; "%" and "&" only after a whole
//      number that fits them, else "Type mismatch".
#include "dialogue/real_conversion.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "dialogue/private/blanks.h"
#include "dialogue/private/decimal_to_extended.h"

namespace talvorin {

namespace {

constexpr int kSignificantDigits = 18;

// The written exponent is kept below this bound; any larger one is far
// outside the range of a double either way.
constexpr int kExponentBound = 100'000;

// Beyond these decimal magnitudes the result is known without forming it:
// from 10^310 on it is above the largest double (about 1.8·10^308); below
// 10^-420 it rounds to zero in double already.
constexpr int kLargestMagnitude = 310;
constexpr int kSmallestMagnitude = -420;

// The half-way point between the largest Real and 2^128: a double at or
// above it rounds to infinity (the tie goes to the even 2^128).
constexpr double kRealOverflowTie = 0x1.ffffffp127;

// The largest double, (2 − 2^-52) · 2^1023, as an Extended.
const Extended kLargestDouble = Extended::from_bits({16383 + 1023, 0xfffffffffffff800u});

constexpr char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// What the scan of a decimal number found.
struct DecimalNumber {
  bool negative = false;
  std::uint64_t digits = 0;  // the first 18 significant digits as a whole number
  int digit_count = 0;       // how many digits `digits` holds
  int scale10 = 0;           // digits · 10^scale10 is the number before its exponent
  int exponent10 = 0;        // the written exponent, within ±kExponentBound
  bool has_point = false;
  bool has_exponent = false;
  std::size_t end = 0;  // just past the number's last character
};

DecimalNumber scan_decimal(std::string_view answer, std::size_t from) {
  DecimalNumber number;
  number.end = from;
  std::size_t position = from;
  // The next character of the number, skipping blanks; 0 at the end.
  const auto next = [&]() -> char {
    position = skip_blanks(answer, position);
    return position < answer.size() ? upper(answer[position]) : '\0';
  };
  const auto take = [&]() { number.end = ++position; };

  if (const char c = next(); c == '+' || c == '-') {
    number.negative = c == '-';
    take();
  }

  for (char c = next();; c = next()) {
    if (c == '.' && !number.has_point) {
      number.has_point = true;
    } else if (is_decimal_digit(c)) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (number.digit_count == 0 && digit == 0) {
        // A leading zero is not significant; after the point it shifts the rest.
        if (number.has_point) --number.scale10;
      } else if (number.digit_count < kSignificantDigits) {
        number.digits = number.digits * 10 + digit;
        ++number.digit_count;
        if (number.has_point) --number.scale10;
      } else if (!number.has_point) {
        ++number.scale10;  // a digit past the 18th still counts for the magnitude
      }
    } else {
      break;
    }
    take();
  }

  if (const char c = next(); c == 'E' || c == 'D') {
    number.has_exponent = true;
    take();
    bool negative_exponent = false;
    if (const char sign = next(); sign == '+' || sign == '-') {
      negative_exponent = sign == '-';
      take();
    }
    int exponent = 0;
    for (char digit = next(); is_decimal_digit(digit); digit = next()) {
      exponent = exponent * 10 + (digit - '0');
      if (exponent > kExponentBound) exponent = kExponentBound;
      take();
    }
    number.exponent10 = negative_exponent ? -exponent : exponent;
  }
  return number;
}

// The value of a scanned decimal number, or "Overflow".
RealReading decimal_value(const DecimalNumber& number) {
  RealReading reading;
  reading.end = number.end;
  // No significant digit: the number is zero, whatever its exponent, and a
  // zero is always +0.
  if (number.digits == 0) return reading;

  const int exponent10 = number.scale10 + number.exponent10;
  const int magnitude10 = number.digit_count + exponent10;  // value < 10^magnitude10
  if (magnitude10 > kLargestMagnitude) {
    reading.refusal = Refusal::Overflow;
    return reading;
  }
  if (magnitude10 < kSmallestMagnitude) return reading;

  const Extended extended = decimal::to_extended(number.digits, exponent10);
  if (extended > kLargestDouble) {
    reading.refusal = Refusal::Overflow;
    return reading;
  }
  const double as_double = extended.to_double();
  if (as_double >= kRealOverflowTie) {
    reading.refusal = Refusal::Overflow;
    return reading;
  }
  // Between the largest Real and the tie the double rounds down to the largest Real.
  const float magnitude = as_double > FLT_MAX ? FLT_MAX : static_cast<float>(as_double);
  if (magnitude == 0.0f) return reading;  // underflow to zero gives +0, never -0
  reading.value = Real(number.negative ? -magnitude : magnitude);
  return reading;
}

// The whole value of a decimal number written without point or exponent,
// when it is small enough to matter for a type mark.
std::optional<std::int64_t> whole_value(const DecimalNumber& number) {
  if (number.has_point || number.has_exponent) return std::nullopt;
  if (number.digit_count + number.scale10 > 10) return std::nullopt;  // beyond ±2^31 anyway
  auto value = static_cast<std::int64_t>(number.digits);
  for (int i = 0; i < number.scale10; ++i) value *= 10;
  return number.negative ? -value : value;
}

// A type mark directly after the number: "!" and "#" always; "%" and "&"
// only after a whole number within 16 or 32 bits. Moves `reading.end`
// past an accepted mark.
void read_type_mark(std::string_view answer, std::optional<std::int64_t> whole,
                    RealReading& reading) {
  if (reading.refusal != Refusal::None || reading.end >= answer.size()) return;
  const char mark = answer[reading.end];
  if (mark == '!' || mark == '#') {
    ++reading.end;
  } else if (mark == '%' || mark == '&') {
    const std::int64_t low = mark == '%' ? INT16_MIN : INT32_MIN;
    const std::int64_t high = mark == '%' ? INT16_MAX : INT32_MAX;
    if (whole && *whole >= low && *whole <= high) {
      ++reading.end;
    } else {
      reading.refusal = Refusal::TypeMismatch;
    }
  }
}

int based_digit(char c, int base) {
  const char u = upper(c);
  int digit = -1;
  if (is_decimal_digit(u)) digit = u - '0';
  if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
  return digit < base ? digit : -1;
}

// "&H…" hexadecimal, "&O…" or "&…" octal, no blanks inside; `from` is just
// past the "&". A value of more than 32 bits is "Overflow".
RealReading read_based_number(std::string_view answer, std::size_t from) {
  std::size_t position = from;
  int base = 8;
  if (position < answer.size() && upper(answer[position]) == 'H') {
    base = 16;
    ++position;
  } else if (position < answer.size() && upper(answer[position]) == 'O') {
    ++position;
  }
  std::uint64_t value = 0;
  bool too_large = false;
  for (; position < answer.size(); ++position) {
    const int digit = based_digit(answer[position], base);
    if (digit < 0) break;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > UINT32_MAX) {
      too_large = true;
      value = UINT32_MAX;  // keeps the sum bounded; the number is refused anyway
    }
  }
  RealReading reading;
  reading.end = position;
  if (too_large) {
    reading.refusal = Refusal::Overflow;
    return reading;
  }
  const std::int64_t signed_value = value <= UINT16_MAX
                                        ? std::int64_t{static_cast<std::int16_t>(value)}
                                        : std::int64_t{static_cast<std::int32_t>(value)};
  // A 32-bit value may need rounding to 24 bits: one rounding to nearest.
  const Extended magnitude = decimal::to_extended(
      static_cast<std::uint64_t>(signed_value < 0 ? -signed_value : signed_value), 0);
  reading.value = store(signed_value < 0 ? -magnitude : magnitude);
  read_type_mark(answer, signed_value, reading);
  return reading;
}

}  // namespace

RealReading read_real_value(std::string_view answer) {
  const std::size_t start = skip_blanks(answer, 0);
  if (start < answer.size() && answer[start] == '&') return read_based_number(answer, start + 1);
  const DecimalNumber number = scan_decimal(answer, start);
  RealReading reading = decimal_value(number);
  read_type_mark(answer, whole_value(number), reading);
  return reading;
}

RealAnswer convert_real_answer(std::string_view answer) {
  const RealReading reading = read_real_value(answer);
  if (reading.refusal != Refusal::None) return {Real(), reading.refusal};
  if (!only_blanks_from(answer, reading.end)) return {Real(), Refusal::RedoFromStart};
  return {reading.value, Refusal::None};
}

namespace {

// `x` in `digits` significant digits, in `format`, or nothing when that
// text does not read back as `x` itself.
std::optional<std::string> text_reading_back(Real x, std::chars_format format, int precision) {
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, static_cast<double>(x.value()), format, precision);
  if (result.ec != std::errc{}) return std::nullopt;
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  const RealAnswer back = convert_real_answer(written);
  if (back.refusal != Refusal::None ||
      std::bit_cast<std::uint32_t>(back.value.value()) != std::bit_cast<std::uint32_t>(x.value()))
    return std::nullopt;
  return std::string(written);
}

}  // namespace

std::string shortest_answer_text(Real x) {
  // Nine significant digits tell every Real from its neighbours.
  constexpr int kMostDigits = 9;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    std::optional<std::string> text = text_reading_back(x, std::chars_format::general, digits);
    if (!text) continue;
    // The same digits without an exponent, where that is shorter ("50",
    // not "5e+01").
    const double magnitude = std::fabs(static_cast<double>(x.value()));
    const int decimals =
        magnitude > 0
            ? std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(magnitude))))
            : 0;
    if (std::optional<std::string> plain = text_reading_back(x, std::chars_format::fixed, decimals);
        plain && plain->size() < text->size())
      return *plain;
    return *text;
  }
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, static_cast<double>(x.value()),
                    std::chars_format::general, kMostDigits);
  return std::string(text, static_cast<std::size_t>(result.ptr - text));
}

}  // namespace talvorin
