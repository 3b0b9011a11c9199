// What the number forms and the output items share: a text built in place
// and the picture form written into it.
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

// A text built a character at a time: in place up to 48 characters (every
// number form the program writes fits), in a std::string beyond.
class NumberText {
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
  void add_repeated(char c, int count) {
    for (int i = 0; i < count; ++i) add(c);
  }
  // The `count` decimal digits of `value` (1 … 20), with leading zeros when
  // it has fewer.
  void add_digits(std::uint64_t value, int count);
  // "E", the exponent's sign ("+" for 0 and above) and its absolute value as
  // two digits (three if it ever needed them).
  void add_exponent(int exponent);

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

// Appends picture_text(picture, values).
void append_picture(NumberText& text, const Picture& picture, std::span<const Real> values);

}  // namespace talvorin::number_digits
