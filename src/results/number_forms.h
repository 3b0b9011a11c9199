// The text forms of a number: the free form and the picture form.
//
// The free form is how every number on the text screen and in the results
// file's header is written: a sign position, at most 7 significant digits in
// fixed or exponent form, and a final blank. The picture form writes the data
// lines of the results file through the one picture kDataPicture:
// `field A` (the index i, 4 digit positions) and `field B` (the value P[i],
// a sign, 2 digits, the point, 2 digits and a 4-character exponent).
//
// Every rounding is decided on the exact value of the Real, halves away
// from zero. Texts are code page 437 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "numerics/real.h"

namespace talvorin {

// A numeric field of a picture: its digit positions before and after the
// decimal point, and whether it is an exponent field.
struct PictureField {
  int positions_before_point = 0;
  int positions_after_point = 0;
  bool exponent = false;
};

// A picture, read once into its fields and the literal characters around
// them. "#" is a digit position, a "." followed by "#" is the field's
// decimal point, and "^^^^" right after a field's digits makes it an
// exponent field; every other character is literal. A picture holds at most
// kMaxFields fields (the characters of any further one stay literal). The
// text must outlive the picture.
class Picture {
 public:
  static constexpr std::size_t kMaxFields = 8;

  constexpr explicit Picture(std::string_view text) : text_(text) {
    std::size_t at = 0;
    std::size_t literals_start = 0;
    while (field_count_ < kMaxFields) {
      literals_start = at;
      while (at < text.size() && !starts_field(text, at)) ++at;
      if (at == text.size()) break;
      Field& field = fields_[field_count_++];
      field.literals_before = text.substr(literals_start, at - literals_start);
      while (at < text.size() && text[at] == '#') {
        ++field.shape.positions_before_point;
        ++at;
      }
      if (at + 1 < text.size() && text[at] == '.' && text[at + 1] == '#') {
        ++at;
        while (at < text.size() && text[at] == '#') {
          ++field.shape.positions_after_point;
          ++at;
        }
      }
      if (text.substr(at, 4) == "^^^^") {
        field.shape.exponent = true;
        at += 4;
      }
    }
    trailing_literals_ = text.substr(field_count_ < kMaxFields ? literals_start : at);
  }

  constexpr std::string_view text() const { return text_; }
  constexpr std::size_t field_count() const { return field_count_; }
  // The literal characters before field `index`, and its shape.
  constexpr std::string_view literals_before(std::size_t index) const {
    return fields_[index].literals_before;
  }
  constexpr const PictureField& field(std::size_t index) const { return fields_[index].shape; }
  // The literal characters after the last field.
  constexpr std::string_view trailing_literals() const { return trailing_literals_; }

 private:
  struct Field {
    std::string_view literals_before;
    PictureField shape;
  };

  static constexpr bool starts_field(std::string_view text, std::size_t at) {
    return text[at] == '#' || (text[at] == '.' && at + 1 < text.size() && text[at + 1] == '#');
  }

  std::string_view text_;
  std::array<Field, kMaxFields> fields_ = {};
  std::size_t field_count_ = 0;
  std::string_view trailing_literals_;
};

// The picture of the results file's data lines: one blank, `field A`, four
// blanks, `field B`.
inline constexpr Picture kDataPicture(" ####    ###.##^^^^");

// The free form of x: "-" or a blank, the digits, one blank; 3 to 14
// characters.
std::string free_form_text(Real x);

// The text the picture gives for the values, literal characters included.
// Each value is written in the next field; when a value comes after the
// picture's last field, the picture starts again. After the last value come
// the literal characters up to the next field. A picture given values must
// hold at least one field.
std::string picture_text(const Picture& picture, std::span<const Real> values);

// `field A` and `field B` of kDataPicture on their own.
std::string field_a_text(Real x);
std::string field_b_text(Real x);

// x with `significant` (1 … 9) significant digits, rounded on its exact
// value (halves away from zero), trailing zeros dropped: "-" for a negative
// number, then the digits with a point where they need one ("0.0352",
// "-0.449999988", "1500"), or, below 1E-4 and from 1E9 on, one digit before
// the point and an exponent ("1.00000001E-07", "-2.5E+10"); "0" for zero.
// Nine digits are enough for every Real to be read back as itself, so
// significant_text(x, 9) shows all the digits a Real holds.
std::string significant_text(Real x, int significant);

}  // namespace talvorin
