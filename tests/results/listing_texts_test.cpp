// The listings' number texts: what `talvorin levels` and `talvorin
// spectrum` print in their tables, CSV and JSON.
#include "results/listing_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace talvorin {
namespace {

TEST(ListingTexts, KeepsTheirZerosAndSwitchToAnExponentOutsideTheirRange) {
  struct Row {
    const char* why;
    double value;
    int digits;
    const char* text;
  };
  const Row rows[] = {
      {"hydrogen's ground state", -0.5, 9, "-0.500000000"},
      {"a state near the top", -0.0102040816326, 9, "-0.0102040816"},
      {"1e-5 is the last in fixed notation", -1.5e-5, 9, "-0.0000150000000"},
      {"below it an exponent", -1.5e-6, 9, "-1.50000000e-06"},
      {"a carry makes the number one digit longer", -9.9999999999, 9, "-10.0000000"},
      {"below 10^digits in fixed notation", 123456789.0, 9, "123456789"},
      {"from 10^digits an exponent", 1234567890.0, 9, "1.23456789e+09"},
      {"zero, of either sign", -0.0, 3, "0.00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(significant_kept_text(row.value, row.digits), row.text);
  }
}

TEST(ListingTexts, FixedDecimalsShowAValueThatRoundsToZeroWithoutASign) {
  struct Row {
    const char* why;
    double value;
    int decimals;
    const char* text;
  };
  const Row rows[] = {
      {"a small negative value", -1e-12, 8, "0.00000000"},
      {"negative zero", -0.0, 3, "0.000"},
      {"a value whose digits all round away", -0.0004, 3, "0.000"},
      {"a value that shows a digit keeps its sign", -0.0006, 3, "-0.001"},
      {"halves to even in binary", 0.125, 2, "0.12"},
      {"a whole count of decimals", 1.25, 0, "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(fixed_text(row.value, row.decimals), row.text);
  }
}

TEST(ListingTexts, KeptDecimalsAreThoseOfTheFixedNotation) {
  EXPECT_EQ(kept_decimals(-0.5, 9), 9);
  EXPECT_EQ(kept_decimals(-0.0102, 9), 10);
  EXPECT_EQ(kept_decimals(12.5, 9), 7);
  EXPECT_EQ(kept_decimals(9.9999999999, 9), 7);
}

TEST(ListingTexts, ShortestTextReadsBackAsTheSameReal) {
  EXPECT_EQ(shortest_text(Real(0.1f)), "0.1");
  EXPECT_EQ(shortest_text(Real(-7.902f)), "-7.902");
  EXPECT_EQ(shortest_text(Real(16383.0f)), "16383");
  EXPECT_EQ(shortest_text(Real(1e-3f)), "0.001");
}

TEST(ListingTexts, JsonNumbersAreTheValuesTheTextsShow) {
  EXPECT_EQ(json_number("").dump(), "null");
  EXPECT_EQ(json_number("16383").dump(), "16383");
  EXPECT_EQ(json_number("-3").dump(), "-3");
  EXPECT_EQ(json_number("-0.500000000").dump(), "-0.5");
  EXPECT_EQ(json_number("1.50000000e-06").dump(), "1.5e-06");
  EXPECT_TRUE(json_number("2001").is_number_integer());
  EXPECT_TRUE(json_number("2001.0").is_number_float());
}

}  // namespace
}  // namespace talvorin
