// The picture form: `field A`, `field B` and the data lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact_check.h"
#include "real_samples.h"
#include "results/number_forms.h"

namespace talvorin {
namespace {

struct Row {
  const char* why;
  float value;
  const char* text;
};

TEST(FieldA, RoundsToAWholeNumberInFourPositions) {
  const Row rows[] = {
      {"1", 1.0f, "   1"},
      {"20", 20.0f, "  20"},
      {"501", 501.0f, " 501"},
      {"9999 fills the field", 9999.0f, "9999"},
      {"2.5 rounds away from zero", 2.5f, "   3"},
      {"0.4", 0.4f, "   0"},
      {"0.5 rounds up to 1", 0.5f, "   1"},
      {"zero", 0.0f, "   0"},
      {"negative zero is not negative", -0.0f, "   0"},
      {"-1", -1.0f, "  -1"},
      {"-0.4 keeps its sign", -0.4f, "  -0"},
      {"-2.5 rounds away from zero", -2.5f, "  -3"},
      {"-999 fills the field with its sign", -999.0f, "-999"},
  };
  for (const Row& row : rows) EXPECT_EQ(field_a_text(Real(row.value)), row.text) << row.why;
}

TEST(FieldA, WritesAValueTooWideWholeAfterAPercentSign) {
  const Row rows[] = {
      {"10 000", 10000.0f, "%10000"},
      {"9999.5 rounds to five digits", 9999.5f, "%10000"},
      {"-1000 needs five characters with its sign", -1000.0f, "%-1000"},
      {"16383, the largest point count", 16383.0f, "%16383"},
      {"eight digits", 99999999.0f, "%100000000"},  // 99999999 is stored as 100000000
  };
  for (const Row& row : rows) EXPECT_EQ(field_a_text(Real(row.value)), row.text) << row.why;
}

TEST(FieldB, ShowsFourSignificantDigitsWithAnExponent) {
  const Row rows[] = {
      {"zero", 0.0f, "  0.00E+00"},
      {"negative zero", -0.0f, "  0.00E+00"},
      {"1: always two digits before the point", 1.0f, " 10.00E-01"},
      {"1.234567", 1.234567f, " 12.35E-01"},
      {"-1.234567", -1.234567f, "-12.35E-01"},
      {"0.0123456", 0.0123456f, " 12.35E-03"},
      {"-0.0123456", -0.0123456f, "-12.35E-03"},
      {"0.000123: missing digits are 0", 0.000123f, " 12.30E-05"},
      {"12345.67", 12345.67f, " 12.35E+03"},
      {"-0.5", -0.5f, "-50.00E-02"},
      {"9.9999 carries into a new digit", 9.9999f, " 10.00E+00"},
      {"1.0625, an exact half, rounds up", 1.0625f, " 10.63E-01"},
      {"-1.0625 rounds away from zero", -1.0625f, "-10.63E-01"},
      {"3.402823e38", 3.402823e38f, " 34.03E+37"},
      {"1.401298e-45, the smallest subnormal", 1.401298e-45f, " 14.01E-46"},
      {"10: exponent 0 is +00", 10.0f, " 10.00E+00"},
  };
  for (const Row& row : rows) EXPECT_EQ(field_b_text(Real(row.value)), row.text) << row.why;
}

TEST(FieldB, DecidesOnTheExactBinaryValue) {
  const Row rows[] = {
      // The shortest decimal copy of each ends in 5 at the fifth digit.
      {"1.2355 is stored as 1.23549997…", 1.2355f, " 12.35E-01"},
      {"1.2345 is stored as 1.23450005…", 1.2345f, " 12.35E-01"},
      {"3.1415 is stored as 3.14149999…", 3.1415f, " 31.41E-01"},
      {"1.0005 is stored as 1.00049996…", 1.0005f, " 10.00E-01"},
  };
  for (const Row& row : rows) EXPECT_EQ(field_b_text(Real(row.value)), row.text) << row.why;
}

// What is wrong with `text` as `field B` of x, or nothing.
const char* field_b_problem(Real x, const std::string& text) {
  // sign, d1 d2 "." d3 d4 "E" sign e e
  const bool shaped =
      text.size() == 10 && text[3] == '.' && text[6] == 'E' && (text[7] == '+' || text[7] == '-');
  if (!shaped) return "not shaped as the field";
  if (text[0] != (x.value() < 0.0f ? '-' : ' ')) return "sign position";
  if (x.value() == 0.0f) return text == "  0.00E+00" ? nullptr : "zero";
  if (text[1] == '0') return "first digit 0";
  const auto value = testing::parse_decimal(text);
  if (!value) return "not a decimal number";
  if (!testing::within_half_unit(*value, x, 4))
    return "more than half a unit of the 4th digit away";
  return nullptr;
}

TEST(FieldB, HoldsWithinHalfAUnitOfTheFourthDigit) {
  testing::expect_for_spread_reals(9203, 4, field_b_text, field_b_problem);
}

static_assert(kDataPicture.field_count() == 2 && kDataPicture.literals_before(1) == "    ",
              "the data picture is read when the program is built");

TEST(DataLine, IsFieldAAndFieldBOfThePicture) {
  struct LineRow {
    const char* why;
    float i;
    float p;
    const char* line;
  };
  const LineRow rows[] = {
      {"the first point", 1.0f, 0.0123456f, "    1     12.35E-03"},
      {"a negative value", 1.0f, -0.0123456f, "    1    -12.35E-03"},
      {"a zero value", 20.0f, 0.0f, "   20      0.00E+00"},
      {"the last index of four digits", 9999.0f, 1.0f, " 9999     10.00E-01"},
      {"index 10000: 21 characters", 10000.0f, 1.0f, " %10000     10.00E-01"},
  };
  for (const LineRow& row : rows) {
    const Real values[] = {Real(row.i), Real(row.p)};
    EXPECT_EQ(picture_text(kDataPicture, values), row.line) << row.why;
  }
}

TEST(PictureText, StartsThePictureAgainAfterItsLastField) {
  const Real four[] = {1_r, Real(0.5f), 2_r, Real(-0.5f)};
  EXPECT_EQ(picture_text(kDataPicture, four), "    1     50.00E-02    2    -50.00E-02");
  // Fewer values than fields: the literals up to the next field, no more.
  const Real one[] = {7_r};
  EXPECT_EQ(picture_text(kDataPicture, one), "    7    ");
  EXPECT_EQ(picture_text(kDataPicture, {}), " ");
}

TEST(PictureText, ReadsOtherFieldShapes) {
  struct PictureRow {
    const char* why;
    const char* picture;
    std::vector<float> values;
    const char* text;
  };
  const std::vector<PictureRow> rows = {
      {"literals around a field", "i=##;", {5.0f}, "i= 5;"},
      {"a field with places", "##.##", {3.14159f}, " 3.14"},
      {"a value below 1 in a field with places", "##.##", {0.5f}, " 0.50"},
      {"a field with places too narrow", "#.#", {-12.25f}, "%-12.3"},
      {"an exponent field", "##.###^^^^", {1234.5f}, " 1.235E+03"},
      {"a point not followed by a digit position is a literal", "##.", {7.0f}, " 7."},
      {"a field starting at its point writes no zero before it", ".##", {0.25f}, ".25"},
      {"a ninth field stays literal",
       "#,#,#,#,#,#,#,#,#",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       "1,2,3,4,5,6,7,8,#9,"},
  };
  for (const PictureRow& row : rows) {
    std::vector<Real> values;
    for (const float value : row.values) values.push_back(Real(value));
    EXPECT_EQ(picture_text(Picture(row.picture), values), row.text) << row.why;
  }
  // Longer than any number form: the text outgrows its in-place storage.
  const std::string long_picture = std::string(60, '-') + "##.##" + std::string(30, '=');
  const Real value[] = {Real(-1.5f)};
  EXPECT_EQ(picture_text(Picture(long_picture), value),
            std::string(60, '-') + "-1.50" + std::string(30, '='));
}

}  // namespace
}  // namespace talvorin
