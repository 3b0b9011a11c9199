#include "results/number_forms.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "results/private/exact_decimal.h"

namespace talvorin {

namespace {

using number_digits::ExactDecimal;
using number_digits::RoundedDecimal;

constexpr int kFreeFormDigits = 7;

bool is_negative(Real x) { return x.value() < 0.0f; }  // negative zero is not

// Infinities and NaN never reach the number forms (arithmetic ends the run
// before one is stored); they get a plain marker rather than digits.
std::string non_finite_text(Real x) {
  if (std::isnan(x.value())) return "NAN";
  return is_negative(x) ? "-INF" : "INF";
}

// Appends the `count` digits of `digits` (which has exactly that many).
void append_digits(std::string& text, std::uint32_t digits, int count) {
  char buffer[10] = {};
  for (int i = count - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  text.append(buffer, static_cast<std::size_t>(count));
}

// "E", the exponent's sign ("+" for 0 and above) and its absolute value as
// two digits (more only if it ever needed them).
void append_exponent(std::string& text, int exponent) {
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const auto magnitude = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
  append_digits(text, magnitude, magnitude >= 100 ? 3 : 2);
}

// A numeric field of a picture: its digit positions before and after the
// decimal point, and whether it ends in "^^^^".
struct NumericField {
  int positions_before_point = 0;
  int positions_after_point = 0;
  bool exponent = false;
};

constexpr NumericField kFieldA = {4, 0, false};
constexpr NumericField kFieldB = {3, 2, true};

// A field without exponent: |x| rounded at the field's last place; blanks,
// the sign and the digits right-aligned in the positions, or, when they do
// not fit, "%" and the whole number.
void append_fixed_field(std::string& text, const NumericField& field, Real x) {
  const int places = field.positions_after_point;
  std::string digits = number_digits::round_at_places(ExactDecimal(x), places);
  std::string body;
  if (places == 0) {
    body = std::move(digits);
  } else {
    const auto after = static_cast<std::size_t>(places);
    if (digits.size() <= after) digits.insert(0, after + 1 - digits.size(), '0');
    body = digits.substr(0, digits.size() - after) + '.' + digits.substr(digits.size() - after);
    // A field with no position before its point writes no zero there.
    if (field.positions_before_point == 0 && body.size() == after + 2 && body[0] == '0') {
      body.erase(0, 1);
    }
  }
  const bool negative = is_negative(x);
  const int needed = static_cast<int>(body.size()) + (negative ? 1 : 0);
  const int positions = field.positions_before_point + (places > 0 ? places + 1 : 0);
  if (needed <= positions) {
    text.append(static_cast<std::size_t>(positions - needed), ' ');
  } else {
    text += '%';
  }
  if (negative) text += '-';
  text += body;
}

// A field with exponent: the first position before the point holds the
// sign; the other positions show |x| rounded to as many significant digits,
// with the exponent chosen so that the first of them is not 0. A field
// without a place for a digit still shows one.
void append_exponent_field(std::string& text, const NumericField& field, Real x) {
  const bool has_sign_position = field.positions_before_point > 0;
  int digits_before_point = field.positions_before_point - (has_sign_position ? 1 : 0);
  const int digits_after_point = field.positions_after_point;
  if (digits_before_point + digits_after_point == 0) digits_before_point = 1;
  const int significant = digits_before_point + digits_after_point;

  if (has_sign_position) {
    text += is_negative(x) ? '-' : ' ';
  } else if (is_negative(x)) {
    text += '-';
  }
  const ExactDecimal exact(x);
  if (exact.is_zero()) {
    if (digits_before_point > 0) {
      text.append(static_cast<std::size_t>(digits_before_point - 1), ' ');
      text += '0';
    }
    if (digits_after_point > 0) {
      text += '.';
      text.append(static_cast<std::size_t>(digits_after_point), '0');
    }
    append_exponent(text, 0);
    return;
  }

  std::string digits;
  int k = 0;
  if (significant <= 9) {
    const RoundedDecimal rounded = number_digits::round_significant(exact, significant);
    append_digits(digits, rounded.digits, rounded.count);
    digits.append(static_cast<std::size_t>(significant - rounded.count), '0');
    k = rounded.k;
  } else {
    digits = number_digits::rounded_leading_digits(exact, significant);
    k = exact.k();
    if (static_cast<int>(digits.size()) > significant) {  // carried out of d1
      digits.pop_back();
      ++k;
    }
  }
  const auto before = static_cast<std::size_t>(digits_before_point);
  text.append(digits, 0, before);
  if (digits_after_point > 0) {
    text += '.';
    text.append(digits, before, std::string::npos);
  }
  append_exponent(text, k - digits_before_point);
}

void append_field(std::string& text, const NumericField& field, Real x) {
  if (!std::isfinite(x.value())) {
    text += '%';
    text += non_finite_text(x);
    return;
  }
  if (field.exponent) {
    append_exponent_field(text, field, x);
  } else {
    append_fixed_field(text, field, x);
  }
}

bool starts_field(std::string_view picture, std::size_t at) {
  return picture[at] == '#' ||
         (picture[at] == '.' && at + 1 < picture.size() && picture[at + 1] == '#');
}

// Reads the field that starts at `at` and moves `at` past it.
NumericField read_field(std::string_view picture, std::size_t& at) {
  NumericField field;
  while (at < picture.size() && picture[at] == '#') {
    ++field.positions_before_point;
    ++at;
  }
  if (at + 1 < picture.size() && picture[at] == '.' && picture[at + 1] == '#') {
    ++at;
    while (at < picture.size() && picture[at] == '#') {
      ++field.positions_after_point;
      ++at;
    }
  }
  if (picture.substr(at, 4) == "^^^^") {
    field.exponent = true;
    at += 4;
  }
  return field;
}

// Writes the literal characters from `at` up to the next field or the end.
void append_literals(std::string& text, std::string_view picture, std::size_t& at) {
  while (at < picture.size() && !starts_field(picture, at)) text += picture[at++];
}

}  // namespace

std::string free_form_text(Real x) {
  if (!std::isfinite(x.value())) {
    if (std::isnan(x.value())) return " NAN ";
    return is_negative(x) ? "-INF " : " INF ";
  }
  std::string text(1, is_negative(x) ? '-' : ' ');
  const ExactDecimal exact(x);
  if (exact.is_zero()) {
    text += "0 ";
    return text;
  }
  const RoundedDecimal rounded = number_digits::round_significant(exact, kFreeFormDigits);
  const int n = rounded.count;
  const int k = rounded.k;
  if (k <= kFreeFormDigits && n - k <= kFreeFormDigits) {
    // Fixed form: at most 7 digits before the point, at most 7 places after it.
    if (k <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-k), '0');
      append_digits(text, rounded.digits, n);
    } else if (k < n) {
      std::string digits;
      append_digits(digits, rounded.digits, n);
      text.append(digits, 0, static_cast<std::size_t>(k));
      text += '.';
      text.append(digits, static_cast<std::size_t>(k), std::string::npos);
    } else {
      append_digits(text, rounded.digits, n);
      text.append(static_cast<std::size_t>(k - n), '0');
    }
  } else {
    // Exponent form: d1, the point and the other digits if any, the exponent
    // of a mantissa in [1, 10).
    std::string digits;
    append_digits(digits, rounded.digits, n);
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits, 1, std::string::npos);
    }
    append_exponent(text, k - 1);
  }
  text += ' ';
  return text;
}

std::string picture_text(std::string_view picture, std::span<const Real> values) {
  std::string text;
  std::size_t at = 0;
  append_literals(text, picture, at);
  if (at == picture.size() && !values.empty()) {
    assert(false && "a picture given values must hold a field");
    return text;
  }
  for (const Real value : values) {
    if (at == picture.size()) {
      // The last field is used: the picture starts again.
      at = 0;
      append_literals(text, picture, at);
    }
    append_field(text, read_field(picture, at), value);
    append_literals(text, picture, at);
  }
  return text;
}

std::string field_a_text(Real x) {
  std::string text;
  append_field(text, kFieldA, x);
  return text;
}

std::string field_b_text(Real x) {
  std::string text;
  append_field(text, kFieldB, x);
  return text;
}

}  // namespace talvorin
