// A number with a chosen count of significant digits: the explorer's
// energies and values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "real_samples.h"
#include "results/number_forms.h"

namespace talvorin {
namespace {

TEST(SignificantText, WritesTheDigitsWhereTheyBelong) {
  struct Row {
    const char* why;
    float value;
    int digits;
    const char* text;
  };
  const Row rows[] = {
      {"zero", 0.0f, 9, "0"},
      {"negative zero", -0.0f, 9, "0"},
      {"the Real nearest -0.45, every digit", -0.45f, 9, "-0.449999988"},
      {"the Real nearest 0.01", 0.01f, 9, "0.00999999978"},
      {"a whole number drops its zeros after the point", 1500.0f, 9, "1500"},
      {"a whole number keeps those before it", 1.5e8f, 2, "150000000"},
      {"rounded on the exact value", 0.0352f, 3, "0.0352"},
      {"a carry out of the first digit", 9.996f, 3, "10"},
      {"halves away from zero", 2.5f, 1, "3"},
      {"a point inside the digits", -12.5f, 9, "-12.5"},
      {"1E-4 is the last written plainly", 1.0e-4f, 3, "0.0001"},
      {"below it an exponent", 1.0e-7f, 9, "1.00000001E-07"},
      {"a single digit has no point", 2.0e-5f, 1, "2E-05"},
      {"1E9 takes an exponent", 1.0e9f, 9, "1E+09"},
      {"as does what lies beyond", -2.5e10f, 3, "-2.5E+10"},
      {"the largest Real", 3.40282347e38f, 9, "3.40282347E+38"},
      {"the smallest subnormal", 1.4e-45f, 9, "1.40129846E-45"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(significant_text(Real(row.value), row.digits), row.text) << row.why;
  }
}

// Nine digits read back as the very Real they came from, over the whole
// range of Reals.
TEST(SignificantText, NineDigitsReadBackAsTheSameReal) {
  // Nine significant digits are enough to tell any two 32-bit floats apart; with eight, some
  // neighbours would share a text. The second function returns null when the text passes and the
  // complaint otherwise.
  testing::expect_for_spread_reals(
      20261226, 9, [](Real x) { return significant_text(x, 9); },
      [](Real x, const std::string& text) -> const char* {
        const float read = std::strtof(text.c_str(), nullptr);
        // The comparison is by value, so the text "0" written for a negative zero counts as read
        // back.
        return read == x.value() || (read == 0 && x.value() == 0) ? nullptr
                                                                  : "does not read back as x";
      });
}

}  // namespace
}  // namespace talvorin
