// What the number forms and the output items share: texts built in place
// and the free form and picture form written into them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numerics/real.h"
#include "results/number_forms.h"

namespace talvorin::number_digits {

// The decimal digits of an integer, written into a small buffer.
class DigitText {
 public:
  // The `count` (1 … 20) digits of `value`, with leading zeros when it has
  // fewer.
  DigitText(std::uint64_t value, int count) : count_(static_cast<std::size_t>(count)) {
    for (std::size_t i = count_; i-- > 0;) {
      digits_[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  }
  std::string_view view() const { return {digits_.data(), count_}; }

 private:
  std::array<char, 20> digits_ = {};
  std::size_t count_ = 0;
};

// The pieces every text is built from, in terms of the text's own
// add(char) and add(std::string_view).
template <class Text>
class TextPieces {
 public:
  void add_repeated(char c, int count) {
    for (int i = 0; i < count; ++i) text().add(c);
  }
  // The `count` decimal digits of `value` (1 … 20), with leading zeros when
  // it has fewer.
  void add_digits(std::uint64_t value, int count) { text().add(DigitText(value, count).view()); }
  // "E", the exponent's sign ("+" for 0 and above) and its absolute value as
  // two digits (three if it ever needed them).
  void add_exponent(int exponent) {
    text().add('E');
    text().add(exponent < 0 ? '-' : '+');
    const auto magnitude = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
    add_digits(magnitude, magnitude >= 100 ? 3 : 2);
  }

 private:
  Text& text() { return static_cast<Text&>(*this); }
};

// A text of at most Capacity characters, in place, with nothing to free:
// a function holding one has no clean-up to run if a call it makes raises
// an error, so the browser edition makes those calls directly rather than
// through its exception wrappers. A text that would outgrow it keeps its
// first Capacity characters and no longer fits().
template <std::size_t Capacity>
class InlineText : public TextPieces<InlineText<Capacity>> {
 public:
  void add(char c) {
    if (size_ < Capacity) {
      chars_[size_++] = c;
    } else {
      fits_ = false;
    }
  }
  void add(std::string_view text) {
    for (const char c : text) add(c);
  }
  bool fits() const { return fits_; }
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, Capacity> chars_ = {};
  std::size_t size_ = 0;
  bool fits_ = true;
};

// The free form's text: every Real's has 14 characters at most.
using FreeFormText = InlineText<16>;
// A results-file data line of kDataPicture, the widest numbers included.
using LineText = InlineText<128>;

// A text of any length: in place up to 48 characters, in a std::string
// beyond. It stays a type of its own beside InlineText: a picture is the
// caller's, of any length (picture_text and write_picture take any), so
// its text has no bound a fixed array could keep, while the free form and
// the data lines of the program's own picture, the texts of every number
// the screen and the results file show, have one; there a text with a
// string to free would bring back the browser edition's exception wrapper
// around every call of the sink.
class NumberText : public TextPieces<NumberText> {
 public:
  static constexpr std::size_t kInlineCapacity = 48;

  void add(char c) {
    if (size_ < kInlineCapacity) {
      inline_[size_++] = c;
    } else {
      spill(c);
    }
  }
  void add(std::string_view text) {
    if (size_ + text.size() <= kInlineCapacity) {
      // A plain loop: the pieces are a few characters long, shorter than a
      // call to a library copy is worth.
      for (const char c : text) inline_[size_++] = c;
    } else {
      for (const char c : text) add(c);
    }
  }

  std::string_view view() const {
    return size_ <= kInlineCapacity ? std::string_view(inline_.data(), size_)
                                    : std::string_view(spilled_);
  }

 private:
  void spill(char c);

  std::array<char, kInlineCapacity> inline_ = {};
  std::size_t size_ = 0;
  std::string spilled_;  // the whole text once it outgrows the inline storage
};

// Appends free_form_text(x).
void append_free_form(FreeFormText& text, Real x);

// Appends picture_text(picture, values).
template <class Text>
void append_picture(Text& text, const Picture& picture, std::span<const Real> values);
extern template void append_picture(NumberText&, const Picture&, std::span<const Real>);
extern template void append_picture(LineText&, const Picture&, std::span<const Real>);

}  // namespace talvorin::number_digits
