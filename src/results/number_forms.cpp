// The number forms: every digit comes from the exact decimal expansion of
// the Real (private/exact_decimal), rounded there; this file lays the digits
// out as the free form or as a picture's fields, building each text in
// place (private/number_text) before it becomes a std::string or goes to a
// sink.
#include "results/number_forms.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>

#include "results/private/exact_decimal.h"
#include "results/private/number_text.h"

namespace talvorin {

namespace number_digits {

void NumberText::spill(char c) {
  if (size_ == kInlineCapacity) spilled_.assign(inline_.data(), kInlineCapacity);
  spilled_ += c;
  ++size_;
}

namespace {

bool is_negative(Real x) { return x.value() < 0.0f; }  // negative zero is not

int digit_count(std::uint64_t value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

// Infinities and NaN never reach the number forms (arithmetic ends the run
// before one is stored); they get a plain marker rather than digits.
std::string_view non_finite_text(Real x) {
  if (std::isnan(x.value())) return "NAN";
  return is_negative(x) ? "-INF" : "INF";
}

constexpr PictureField kFieldA = {4, 0, false};
constexpr PictureField kFieldB = {3, 2, true};

// A field without exponent: |x| rounded at the field's last place; blanks,
// the sign and the digits right-aligned in the positions, or, when they do
// not fit, "%" and the whole number.
template <class Text>
void lay_out_fixed_field(Text& text, const PictureField& field, Real x, std::string_view digits) {
  const int places = field.positions_after_point;
  const int count = static_cast<int>(digits.size());
  // Below 1 the whole part is a single 0, written only where the field has
  // a position for it.
  const bool below_one = count <= places;
  int whole_length = below_one ? 0 : count - places;
  if (below_one && field.positions_before_point > 0) whole_length = 1;

  const bool negative = is_negative(x);
  const int point_and_places = places > 0 ? places + 1 : 0;
  const int needed = whole_length + point_and_places + (negative ? 1 : 0);
  const int positions = field.positions_before_point + point_and_places;
  if (needed <= positions) {
    text.add_repeated(' ', positions - needed);
  } else {
    text.add('%');
  }
  if (negative) text.add('-');
  if (below_one) {
    if (whole_length > 0) text.add('0');
  } else {
    text.add(digits.substr(0, static_cast<std::size_t>(whole_length)));
  }
  if (places > 0) {
    text.add('.');
    if (below_one) text.add_repeated('0', places - count);
    text.add(digits.substr(below_one ? 0 : static_cast<std::size_t>(whole_length)));
  }
}

// The digits of |x|·10^places that are not a whole number's: they may be
// long, so they are in a std::string, which only this function holds (the
// caller's text has nothing to free).
template <class Text>
void append_fixed_field_exact(Text& text, const PictureField& field, Real x) {
  const std::string digits = round_at_places(ExactDecimal(x), field.positions_after_point);
  lay_out_fixed_field(text, field, x, digits);
}

// The digits of |x|·10^places rounded, "0" for zero; those of a whole
// number in place.
template <class Text>
void append_fixed_field(Text& text, const PictureField& field, Real x) {
  const int places = field.positions_after_point;
  const std::optional<std::uint64_t> whole = places == 0 ? rounded_whole_number(x) : std::nullopt;
  if (whole) {
    lay_out_fixed_field(text, field, x, DigitText(*whole, digit_count(*whole)).view());
    return;
  }
  append_fixed_field_exact(text, field, x);
}

// The significant digits d1 … dn of an exponent field, its point and its
// exponent, for the decimal exponent k of 0.d1d2….
template <class Text>
void lay_out_exponent_digits(Text& text, std::string_view digits, int k, int digits_before_point,
                             int digits_after_point) {
  const auto before = static_cast<std::size_t>(digits_before_point);
  text.add(digits.substr(0, before));
  if (digits_after_point > 0) text.add('.');
  text.add(digits.substr(before));
  text.add_exponent(k - digits_before_point);
}

// More than 9 significant digits, in a std::string only this function holds.
template <class Text>
void append_long_exponent_digits(Text& text, const ExactDecimal& exact, int digits_before_point,
                                 int digits_after_point) {
  const int significant = digits_before_point + digits_after_point;
  std::string digits = rounded_leading_digits(exact, significant);
  int k = exact.k();
  if (static_cast<int>(digits.size()) > significant) {  // carried out of d1
    digits.pop_back();
    ++k;
  }
  lay_out_exponent_digits(text, digits, k, digits_before_point, digits_after_point);
}

// A field with exponent: the first position before the point holds the
// sign; the other positions show |x| rounded to as many significant digits,
// with the exponent chosen so that the first of them is not 0. A field
// without a place for a digit still shows one.
template <class Text>
void append_exponent_field(Text& text, const PictureField& field, Real x) {
  const bool has_sign_position = field.positions_before_point > 0;
  int digits_before_point = field.positions_before_point - (has_sign_position ? 1 : 0);
  const int digits_after_point = field.positions_after_point;
  if (digits_before_point + digits_after_point == 0) digits_before_point = 1;
  const int significant = digits_before_point + digits_after_point;

  if (has_sign_position) {
    text.add(is_negative(x) ? '-' : ' ');
  } else if (is_negative(x)) {
    text.add('-');
  }
  const ExactDecimal exact(x);
  if (exact.is_zero()) {
    // A single 0 before the point, zeros after it, exponent 0.
    if (digits_before_point > 0) {
      text.add_repeated(' ', digits_before_point - 1);
      text.add('0');
    }
    if (digits_after_point > 0) text.add('.');
    text.add_repeated('0', digits_after_point);
    text.add_exponent(0);
    return;
  }

  // d1 … d_significant and k: up to 9 digits in place, more in a
  // std::string that only the long form's function holds.
  if (significant > 9) {
    append_long_exponent_digits(text, exact, digits_before_point, digits_after_point);
    return;
  }
  const RoundedDecimal rounded = round_significant(exact, significant);
  // The dropped trailing zeros come back as the field's missing digits.
  std::uint64_t padded = rounded.digits;
  for (int i = rounded.count; i < significant; ++i) padded *= 10;
  lay_out_exponent_digits(text, DigitText(padded, significant).view(), rounded.k,
                          digits_before_point, digits_after_point);
}

template <class Text>
void append_field(Text& text, const PictureField& field, Real x) {
  if (!std::isfinite(x.value())) {
    text.add('%');
    text.add(non_finite_text(x));
  } else if (field.exponent) {
    append_exponent_field(text, field, x);
  } else {
    append_fixed_field(text, field, x);
  }
}

}  // namespace

template <class Text>
void append_picture(Text& text, const Picture& picture, std::span<const Real> values) {
  const std::size_t fields = picture.field_count();
  if (fields == 0) {
    assert(values.empty() && "a picture given values must hold a field");
    text.add(picture.text());
    return;
  }
  text.add(picture.literals_before(0));
  std::size_t next = 0;
  for (const Real value : values) {
    if (next == fields) {
      // The last field is used: the picture starts again.
      next = 0;
      text.add(picture.literals_before(0));
    }
    append_field(text, picture.field(next), value);
    ++next;
    text.add(next < fields ? picture.literals_before(next) : picture.trailing_literals());
  }
}

template void append_picture(NumberText&, const Picture&, std::span<const Real>);
template void append_picture(LineText&, const Picture&, std::span<const Real>);

void append_free_form(FreeFormText& text, Real x) {
  if (!std::isfinite(x.value())) {
    if (!number_digits::is_negative(x)) text.add(' ');
    text.add(number_digits::non_finite_text(x));
    text.add(' ');
    return;
  }
  // A whole number below 10^7 in magnitude keeps all its digits at seven
  // significant ones, and they take the fixed form with no point: the text
  // is its own digits. The progress counter writes one at every grid point.
  const float value = x.value();
  if (value != 0.0f && std::fabs(value) < 1e7f && value == std::trunc(value)) {
    const auto whole = static_cast<std::uint64_t>(std::fabs(value));
    text.add(value < 0.0f ? '-' : ' ');
    text.add_digits(whole, number_digits::digit_count(whole));
    text.add(' ');
    return;
  }
  text.add(number_digits::is_negative(x) ? '-' : ' ');
  const ExactDecimal exact(x);
  if (exact.is_zero()) {
    text.add("0 ");
    return;
  }
  constexpr int kSignificant = 7;
  const RoundedDecimal rounded = number_digits::round_significant(exact, kSignificant);
  const int n = rounded.count;
  const int k = rounded.k;
  const DigitText digits(rounded.digits, n);
  const std::string_view d = digits.view();
  if (k <= kSignificant && n - k <= kSignificant) {
    // Fixed form: at most 7 digits before the point, at most 7 places after it.
    if (k <= 0) {
      text.add('.');
      text.add_repeated('0', -k);
      text.add(d);
    } else if (k < n) {
      text.add(d.substr(0, static_cast<std::size_t>(k)));
      text.add('.');
      text.add(d.substr(static_cast<std::size_t>(k)));
    } else {
      text.add(d);
      text.add_repeated('0', k - n);
    }
  } else {
    // Exponent form: d1, the point and the other digits if any, the exponent
    // of a mantissa in [1, 10).
    text.add(d[0]);
    if (n > 1) {
      text.add('.');
      text.add(d.substr(1));
    }
    text.add_exponent(k - 1);
  }
  text.add(' ');
}

}  // namespace number_digits

using number_digits::DigitText;
using number_digits::ExactDecimal;
using number_digits::FreeFormText;
using number_digits::NumberText;
using number_digits::RoundedDecimal;

std::string free_form_text(Real x) {
  FreeFormText text;
  number_digits::append_free_form(text, x);
  assert(text.fits() && "every free form fits in its text");
  return std::string(text.view());
}

std::string picture_text(const Picture& picture, std::span<const Real> values) {
  NumberText text;
  number_digits::append_picture(text, picture, values);
  return std::string(text.view());
}

std::string field_a_text(Real x) {
  NumberText text;
  number_digits::append_field(text, number_digits::kFieldA, x);
  return std::string(text.view());
}

std::string field_b_text(Real x) {
  NumberText text;
  number_digits::append_field(text, number_digits::kFieldB, x);
  return std::string(text.view());
}

std::string significant_text(Real x, int significant) {
  assert(significant >= 1 && significant <= 9);
  assert(std::isfinite(x.value()));
  const number_digits::ExactDecimal exact(x);
  if (exact.is_zero()) return "0";
  const number_digits::RoundedDecimal rounded =
      number_digits::round_significant(exact, significant);
  std::string digits = std::to_string(rounded.digits);
  std::string text = x.value() < 0 ? "-" : "";
  const int k = rounded.k;  // |x| ≈ 0.digits × 10^k
  if (k > -4 && k <= 9) {
    if (k <= 0) {
      text += "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
    } else if (static_cast<std::size_t>(k) >= digits.size()) {
      text += digits + std::string(static_cast<std::size_t>(k) - digits.size(), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(k)) + "." +
              digits.substr(static_cast<std::size_t>(k));
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const int exponent = k - 1;
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

}  // namespace talvorin
