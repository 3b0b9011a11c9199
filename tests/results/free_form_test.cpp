// The free form of a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "exact_check.h"
#include "real_samples.h"
#include "results/number_forms.h"

namespace talvorin {
namespace {

struct Row {
  const char* why;
  float value;  // the Real nearest to the number named
  const char* text;
};

TEST(FreeForm, WritesTheDocumentedExamples) {
  const Row rows[] = {
      // zero and sign position
      {"zero", 0.0f, " 0 "},
      {"negative zero takes the blank too", -0.0f, " 0 "},
      {"20", 20.0f, " 20 "},
      {"500", 500.0f, " 500 "},
      {"501", 501.0f, " 501 "},
      // no zero before the point
      {"0.5", 0.5f, " .5 "},
      {"-0.5", -0.5f, "-.5 "},
      {"0.1", 0.1f, " .1 "},
      {"1/3", 1.0f / 3.0f, " .3333333 "},
      {"2/3 rounds up", 2.0f / 3.0f, " .6666667 "},
      {"-273.15", -273.15f, "-273.15 "},
      {"123456.7", 123456.7f, " 123456.7 "},
      // seven significant digits
      {"1234567.5, an exact half, rounds away from zero", 1234567.5f, " 1234568 "},
      {"9999999", 9999999.0f, " 9999999 "},
      {"1.9999999 carries through the nines", 1.9999999f, " 2 "},
      {"10 000 000 needs an eighth digit", 10000000.0f, " 1E+07 "},
      {"12 345 665, an exact half, rounds away from zero", 12345665.0f, " 1.234567E+07 "},
      {"12 345 678", 12345678.0f, " 1.234568E+07 "},
      // places after the point
      {"0.1234567", 0.1234567f, " .1234567 "},
      {"0.0123456: seven places", 0.0123456f, " .0123456 "},
      {"0.01234567: an eighth place", 0.01234567f, " 1.234567E-02 "},
      {"0.000123", 0.000123f, " .000123 "},
      {"0.0001234", 0.0001234f, " .0001234 "},
      {"0.00001234: fewer digits but an eighth place", 0.00001234f, " 1.234E-05 "},
      {"0.000015", 0.000015f, " .000015 "},
      {"0.0000001", 0.0000001f, " .0000001 "},
      {"0.00000015", 0.00000015f, " 1.5E-07 "},
      {"0.00000001", 0.00000001f, " 1E-08 "},
      // range ends
      {"3.402823e38", 3.402823e38f, " 3.402823E+38 "},
      {"largest Real", 3.4028235e38f, " 3.402823E+38 "},
      {"smallest Real, a subnormal", 1.4e-45f, " 1.401298E-45 "},
      {"negative in exponent form", -1.4e-45f, "-1.401298E-45 "},
  };
  for (const Row& row : rows) EXPECT_EQ(free_form_text(Real(row.value)), row.text) << row.why;
}

TEST(FreeForm, DecidesOnTheExactBinaryValue) {
  const Row rows[] = {
      // exact halves round away from zero, not to even
      {"131072.25 is a Real", 131072.25f, " 131072.3 "},
      {"and so is its negative", -131072.25f, "-131072.3 "},
      {"8388607.5 is a Real", 8388607.5f, " 8388608 "},
      // the shortest decimal copy ends in 5, the Real does not
      // Each is the shortest text that reads back as the Real; rounding
      // that text would go the other way.
      {"3.9634805 is stored as 3.96348047256…", 3.9634805f, " 3.96348 "},
      {"5.7190075 is stored as 5.71900749206…", 5.7190075f, " 5.719007 "},
      {"6.4254875 is stored as 6.42548751831…", 6.4254875f, " 6.425488 "},
      // stored values near a decimal one
      {"1.1 is stored as 1.10000002384…", 1.1f, " 1.1 "},
      {"0.35 is stored as 0.34999999403…", 0.35f, " .35 "},
      {"2^24 needs an eighth digit", 16777216.0f, " 1.677722E+07 "},
  };
  for (const Row& row : rows) EXPECT_EQ(free_form_text(Real(row.value)), row.text) << row.why;
}

// What is wrong with `text` as the free form of x, or nothing.
const char* free_form_problem(Real x, const std::string& text) {
  if (text.size() < 3 || text.size() > 14 || text.back() != ' ') return "length or final blank";
  if (text[0] != (x.value() < 0.0f ? '-' : ' ')) return "sign position";
  const auto value = testing::parse_decimal(text);
  if (!value) return "not a decimal number";
  if (x.value() == 0.0f) return text == " 0 " ? nullptr : "zero";
  if (!testing::within_half_unit(*value, x, 7))
    return "more than half a unit of the 7th digit away";

  // The written digits d1 … dn and k, read back from the text.
  std::string digits = value->digits;
  int k = static_cast<int>(digits.size()) + value->exponent;
  while (digits.front() == '0') {
    digits.erase(digits.begin());
    --k;
  }
  const std::size_t written_digits = digits.size();
  while (digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  if (n > 7) return "more than 7 significant digits";
  const bool fixed_allowed = k <= 7 && n - k <= 7;
  if (text.find('E') != std::string::npos) {
    if (written_digits != digits.size()) return "trailing zero in exponent form";
    if (fixed_allowed) return "exponent form where the fixed form fits";
  } else {
    if (!fixed_allowed) return "fixed form beyond 7 digits or 7 places";
    if (text[1] == '0') return "zero before the point";
    if (text[text.size() - 2] == '.') return "point without digits after it";
  }
  return nullptr;
}

TEST(FreeForm, HoldsWithinHalfAUnitAndChoosesItsFormByTheRule) {
  testing::expect_for_spread_reals(4107, 7, free_form_text, free_form_problem);
}

// Whole numbers, the progress counter's: below 10^7 the text is the sign
// place, the digits and a blank; from 10^7 on the exponent form. Every one
// up to 2^17 of either sign, those around 10^7, and spread ones up to 2^24.
TEST(FreeForm, WholeNumbersAreTheirDigitsBelowTenMillion) {
  const auto expect_whole = [](std::int64_t n) {
    const Real x(static_cast<float>(n));
    const std::string text = free_form_text(x);
    const char* problem = free_form_problem(x, text);
    ASSERT_EQ(problem, nullptr) << n << ": " << problem << " in \"" << text << "\"";
    if (n != 0 && std::llabs(n) < 10'000'000) {
      const std::string digits = std::to_string(std::llabs(n));
      ASSERT_EQ(text, (n < 0 ? "-" : " ") + digits + " ") << n;
    } else if (n != 0) {
      ASSERT_NE(text.find('E'), std::string::npos) << n << ": \"" << text << "\"";
    }
  };
  for (std::int64_t n = -(1 << 17); n <= (1 << 17); ++n) expect_whole(n);
  for (std::int64_t n = 9'999'900; n <= 10'000'100; ++n) {
    expect_whole(n);
    expect_whole(-n);
  }
  for (std::int64_t n = 1 << 17; n <= (1 << 24); n += 997) expect_whole(n);
}

}  // namespace
}  // namespace talvorin
