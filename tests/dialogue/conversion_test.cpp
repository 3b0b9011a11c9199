// The answers of a prompted read and what becomes of them: a value, or the
// refusal with the messages it shows.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "dialogue/real_conversion.h"
#include "dialogue/text_conversion.h"

namespace talvorin {
namespace {

// A row that leaves refusal out expects acceptance. A row that names one must fill value first,
// and that 0.0f is not compared.
struct RealRow {
  const char* why;
  std::string answer;
  float value = 0.0f;  // when accepted
  Refusal refusal = Refusal::None;
};

// Gives refusals as words so that a failed comparison can be read. The last return is reached only
// for a value that no case names.
std::string describe(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "accepted";
    case Refusal::Overflow:
      return "Overflow / Redo from start";
    case Refusal::TypeMismatch:
      return "Type mismatch / Redo from start";
    case Refusal::RedoFromStart:
      return "Redo from start";
  }
  return "?";
}

// EXPECT checks do not stop the loop, so the rows after a failing one still run; the trace tells
// which row failed.
void expect_real_rows(std::initializer_list<RealRow> rows) {
  for (const RealRow& row : rows) {
    SCOPED_TRACE(std::string(row.why) + ": \"" + row.answer + "\"");
    const RealAnswer result = convert_real_answer(row.answer);
    EXPECT_EQ(describe(result.refusal), describe(row.refusal));
    if (row.refusal == Refusal::None) {
      // Bits, not values: -0 and +0 differ here.
      EXPECT_EQ(result.value.bits(), Real(row.value).bits())
          << "read " << result.value.value() << ", expected " << row.value;
    }
  }
}

constexpr Refusal kRedo = Refusal::RedoFromStart;
constexpr Refusal kOverflow = Refusal::Overflow;
constexpr Refusal kMismatch = Refusal::TypeMismatch;

// Spaces and tabs are dropped wherever they stand, so " 1 2 . 5 e + 1 " reads as 12.5e+1 = 125. An
// answer without digits is 0, not a refusal. In "+-5" the number ends after the first sign, and
// the "-5" left over refuses the answer.
TEST(RealConversion, BlanksAndSigns) {
  expect_real_rows({
      {"empty answer", "", 0.0f},
      {"blanks only", "  \t ", 0.0f},
      {"blanks around", "  42  ", 42.0f},
      {"blank inside", "4 2", 42.0f},
      {"blank as thousands separator", "1 000", 1000.0f},
      {"tab inside", "1\t5", 15.0f},
      {"plus sign", "+7", 7.0f},
      {"minus zero is +0", "-0", 0.0f},
      {"blank after the sign", "- 2.5", -2.5f},
      {"blanks everywhere", " 1 2 . 5 e + 1 ", 125.0f},
      {"second sign ends the number", "+-5", 0.0f, kRedo},
  });
}

// A missing part counts as zero: "E5" has no digits before its exponent and stays 0, "1E-" has
// exponent 0 and stays 1.
TEST(RealConversion, MissingPieces) {
  expect_real_rows({
      {"sign alone", "-", 0.0f},
      {"point alone", ".", 0.0f},
      {"exponent alone", "E5", 0.0f},
      {"point and exponent", ".e5", 0.0f},
      {"no exponent digits", "1E", 1.0f},
      {"exponent sign without digits", "1E-", 1.0f},
      {"no digit before the point", ".5", 0.5f},
      {"no digit after the point", "5.", 5.0f},
      {"negative fraction", "-.5", -0.5f},
      {"second point ends the number", "1.2.3", 0.0f, kRedo},
  });
}

// Blanks do not end an exponent, so "1E1 0" is 1E10. With only zeros before it, a huge exponent
// gives 0 and no overflow.
TEST(RealConversion, Exponents) {
  expect_real_rows({
      {"small e", "1.5e3", 1500.0f},
      {"signed exponent", "1.5E+3", 1500.0f},
      {"D exponent", "1.5D3", 1500.0f},
      {"small d", "15d2", 1500.0f},
      {"negative exponent", "2.5E-1", 0.25f},
      {"blanks inside the exponent", "1 E 3", 1000.0f},
      {"exponent digits continue after a blank", "1E1 0", 1e10f},
      {"second exponent", "1E5E", 0.0f, kRedo},
      {"zero with a huge exponent", "0E99999", 0.0f},
  });
}

// The value, not the count of digits typed, picks the width: what fits in 16 bits is read as a
// signed 16-bit number, a larger one as signed 32-bit. So &HFFFF is 65535 - 65536 = -1, while
// &H10000 is 65536. &H7FFFFFFF is 2^31 - 1, more digits than the 24 bits of a Real hold, and
// rounds to 2^31.
TEST(RealConversion, Bases) {
  expect_real_rows({
      {"hexadecimal", "&H10", 16.0f},
      {"small h", "&h1f", 31.0f},
      {"octal with O", "&o17", 15.0f},
      {"octal without letter", "&17", 15.0f},
      {"16 bits read signed", "&HFFFF", -1.0f},
      {"16-bit minimum", "&H8000", -32768.0f},
      {"16-bit maximum", "&H7FFF", 32767.0f},
      {"leading zeros do not widen", "&H0000FFFF", -1.0f},
      {"17 bits read as 32", "&H10000", 65536.0f},
      {"32 bits read signed", "&HFFFFFFFF", -1.0f},
      {"32-bit minimum", "&H80000000", -2147483648.0f},
      {"32-bit value rounds to a Real", "&H7FFFFFFF", 2147483648.0f},
      {"no digits", "&H", 0.0f},
      {"ampersand alone", "&", 0.0f},
      {"leading blanks", "  &H1F  ", 31.0f},
      {"no blanks inside", "&H 10", 0.0f, kRedo},
      {"8 is not octal", "&18", 0.0f, kRedo},
      {"G is not hexadecimal", "&H1G", 0.0f, kRedo},
      // Our choice: more than 32 bits cannot be read.
      {"more than 32 bits", "&H100000000", 0.0f, kOverflow},
      // Our choice: type marks as after a whole number of that value.
      {"mark after a 16-bit value", "&HFF%", 255.0f},
      {"% after a 32-bit value", "&H10000%", 0.0f, kMismatch},
      {"& after a 32-bit value", "&H10000&", 65536.0f},
      {"! after an octal value", "&17!", 15.0f},
  });
}

// Only blanks may follow the number and its optional mark. The mark has to touch the number: "5 %"
// is refused, though blanks after "5%" are accepted.
TEST(RealConversion, RestOfLine) {
  expect_real_rows({
      {"letters after the number", "12abc", 0.0f, kRedo},
      {"no number", "abc", 0.0f, kRedo},
      {"comma", "3,4", 0.0f, kRedo},
      {"other character after blanks", "7 ;", 0.0f, kRedo},
      {"mark after a blank is no mark", "5 %", 0.0f, kRedo},
      {"two marks", "5!!", 0.0f, kRedo},
      {"control character", "5\x01", 0.0f, kRedo},
  });
}

// The answer goes through double to Real, and either step can overflow: 1E400 is too large for a
// double, 1E39 only for a Real. Underflow is no refusal. The smallest subnormal is about 1.4E-45,
// so 1E-45 is above half of it and rounds up, while 7E-46 is just below half and becomes 0. The
// longest exponents exceed 32 bits and must not wrap round to small ones.
TEST(RealConversion, OverflowAndUnderflow) {
  expect_real_rows({
      {"above the Real range", "1E39", 0.0f, kOverflow},
      {"above the double range", "1E400", 0.0f, kOverflow},
      {"negative", "-1E39", 0.0f, kOverflow},
      {"just above the largest Real", "3.5E38", 0.0f, kOverflow},
      {"below the largest Real", "3.4E38", 3.4e38f},
      {"between the largest Real and the tie", "3.4028235E38", FLT_MAX},
      // 2^128 − 2^103 is the tie between the largest Real and 2^128. This
      // one lies 6·10^20 below it, but that is within half a double's step
      // there (2^74), so it rounds to the tie in double and then up to 2^128.
      {"below the tie, rounding to it in double", "3.40282356779733661E38", 0.0f, kOverflow},
      {"huge exponent", "1E99999999999999", 0.0f, kOverflow},
      {"many digits", std::string(60, '9'), 0.0f, kOverflow},
      {"below the double range", "1E-400", 0.0f},
      {"tiny exponent", "1E-99999999999", 0.0f},
      {"smallest subnormal", "1.401298E-45", 0x1p-149f},
      {"rounds up to the smallest subnormal", "1E-45", 0x1p-149f},
      {"just below half the smallest subnormal", "7E-46", 0.0f},
      {"negative underflow gives +0", "-1E-50", 0.0f},
      {"smallest normal", "1.17549435E-38", 0x1p-126f},
      {"subnormal", "1E-40", 1e-40f},
  });
}

// The marks % and & judge how the number is written as well as its size: no point or exponent, and
// within signed 16 bits for %, 32 for &. So "5.%" is refused although its value is whole. The
// range is checked before the rounding to Real: 2147483647& passes and then reads as 2147483648.
TEST(RealConversion, TypeMarks) {
  expect_real_rows({
      {"% after a whole number", "5%", 5.0f},
      {"% at the 16-bit minimum", "-32768%", -32768.0f},
      {"% at the 16-bit maximum", "32767%", 32767.0f},
      {"% above 16 bits", "32768%", 0.0f, kMismatch},
      {"% after a point", "1.5%", 0.0f, kMismatch},
      {"% after a bare point", "5.%", 0.0f, kMismatch},
      {"& after an exponent", "1E2&", 0.0f, kMismatch},
      {"& after a whole number", "5&", 5.0f},
      {"& at the 32-bit maximum", "2147483647&", 2147483648.0f},
      {"& above 32 bits", "2147483648&", 0.0f, kMismatch},
      {"& far above 32 bits", "123456789012345678901234&", 0.0f, kMismatch},
      {"! after a number", "1500!", 1500.0f},
      {"# after an exponent", "1D2#", 100.0f},
      {"! after a point", "2.5!", 2.5f},
      {"blanks after a mark", "5%  ", 5.0f},
      {"% with no digits reads 0", "%", 0.0f},
  });
}

TEST(RealConversion, SignificantDigitsAndRounding) {
  expect_real_rows({
      {"leading zeros are not significant", "0.000000000000000000000000012345", 1.2345e-26f},
      {"zeros before the point", "000000000000000000000042", 42.0f},
      // 16777217 is the tie between the Reals 16777216 and 16777218. The
      // full answer lies above half a double's step past the tie (2^-29 =
      // 0.0000000018626…) and would read 16777218; its first 18 digits,
      // 16777217.0000000018, round to the tie in double, then to the even
      // 16777216.
      {"digits past the 18th are dropped", "16777217.0000000018627", 16777216.0f},
      {"the same value with 20 digits", "16777217.000000001863", 16777216.0f},
      {"above the double's half step within 18 digits", "16777217.0000000019", 16777218.0f},
      // 1 + 2^-24 = 1.000000059604644775390625 is a tie of the Reals; an
      // answer a little above it rounds to it in double, then to even.
      {"double rounding at a tie", "1.0000000596046448", 1.0f},
      {"digits past the 18th before the point count", "1234567890123456789012",
       1.23456789012345678e21f},
      {"0.1", "0.1", 0.1f},
      {"many digits of pi", "3.14159265358979323846264338327950288", 3.14159265f},
  });
}

// The text a command line or a link writes for a Real: the shortest the
// conversion reads back as that very Real, without an exponent where a
// plain number is as short.
TEST(ShortestAnswerText, ReadsBackAsTheSameReal) {
  struct Row {
    float value;
    const char* text;
  };
  const Row rows[] = {
      {-0.125f, "-0.125"},
      {0.001f, "0.001"},
      {1e-5f, "1e-05"},
      {50.0f, "50"},
      {2001.0f, "2001"},
      {-0.448f, "-0.448"},
      {1.6644f, "1.6644"},
      {-3.4e38f, "-3.4e+38"},
      {16777216.0f, "16777216"},
      {0.1f, "0.1"},
      {-0.123456789f, "-0.12345679"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(shortest_answer_text(Real(row.value)), row.text) << row.value;
  }
  // Reals across the whole range, subnormals and neighbours of powers of
  // ten among them: each text is read back as its Real, bit for bit.
  std::uint32_t bits = 1;
  for (int k = 0; k < 20000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    const std::string text = shortest_answer_text(Real(value));
    const RealAnswer back = convert_real_answer(text);
    ASSERT_EQ(back.refusal, Refusal::None) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back.value.value()), std::bit_cast<std::uint32_t>(value))
        << text;
  }
}

struct TextRow {
  const char* why;
  std::string answer;
  std::string text;  // when accepted
  Refusal refusal = Refusal::None;
};

// Without quotes, leading spaces and tabs go but only spaces are trimmed at the end, and a comma
// refuses the answer. An opening quote keeps commas and blanks up to the closing quote or, if
// there is none, to the end of the answer; after a closing quote only blanks may follow.
TEST(TextConversion, AnswersAndRefusals) {
  const TextRow rows[] = {
      {"empty answer", "", ""},
      {"blanks only", "  \t ", ""},
      {"blanks around", "  s  ", "s"},
      {"case kept", "S", "S"},
      {"two letters", "si", "si"},
      {"inner blanks stay", " a b  c ", "a b  c"},
      {"trailing tab stays", "s\t", "s\t"},
      {"comma refuses", "a,b", "", kRedo},
      {"comma alone refuses", ",", "", kRedo},
      {"quote inside stays", "x\"y", "x\"y"},
      {"quoted comma", "\"a,b\"", "a,b"},
      {"quoted blanks kept", "  \" x \"", " x "},
      {"blanks after the quote", "\"a\"  \t", "a"},
      {"text after the quote refuses", "\"ab\"c", "", kRedo},
      {"comma after the quote refuses", "\"ab\",", "", kRedo},
      {"no closing quote", "\"ab", "ab"},
      {"no closing quote keeps trailing blanks", "\"ab  ", "ab  "},
      {"two quotes", "\"\"", ""},
      {"code page 437 letters", "s\xa0", "s\xa0"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(std::string(row.why) + ": \"" + row.answer + "\"");
    const TextAnswer result = convert_text_answer(row.answer);
    EXPECT_EQ(describe(result.refusal), describe(row.refusal));
    if (row.refusal == Refusal::None) {
      EXPECT_EQ(result.text, row.text);
    }
  }
}

// A plain redo has no message of its own, hence the empty text; the line to show for it is
// kRedoFromStart.
TEST(Refusal, Messages) {
  EXPECT_EQ(refusal_message(Refusal::Overflow), "Overflow");
  EXPECT_EQ(refusal_message(Refusal::TypeMismatch), "Type mismatch");
  EXPECT_EQ(refusal_message(Refusal::RedoFromStart), "");
  EXPECT_EQ(kRedoFromStart, "Redo from start");
}

}  // namespace
}  // namespace talvorin
