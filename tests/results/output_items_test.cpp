// Output items and their endings on a sink without a line width (as the
// results file) and on one of 80 columns (as the text screen).
#include "results/output_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/number_forms.h"

namespace talvorin {
namespace {

// Records what is written as text, a line end as "|".
class TranscriptSink final : public OutputSink {
 public:
  explicit TranscriptSink(int line_width = 0, int start_column = 0)
      : line_width_(line_width), column_(start_column) {}

  void write_byte(std::uint8_t byte) override {
    transcript += static_cast<char>(byte);
    ++column_;
  }
  int column() const override { return column_; }
  void line_end() override {
    transcript += '|';
    column_ = 0;
  }
  int line_width() const override { return line_width_; }

  std::string transcript;

 private:
  int line_width_ = 0;
  int column_ = 0;
};

TEST(OutputItems, WriteTextsAndNumbersWithTheirEndings) {
  TranscriptSink sink;
  write_text(sink, "Carga nuclear Z=", Ending::None);
  write_number(sink, 1_r, Ending::ZoneMove);
  EXPECT_EQ(sink.column(), 28) << "column 19, then 9 blanks to the next zone";
  write_text(sink, "Momento angular L=", Ending::None);
  write_number(sink, 0_r, Ending::LineEnd);
  EXPECT_EQ(sink.transcript, "Carga nuclear Z= 1          Momento angular L= 0 |")
      << "a number ending a line keeps its final blank before the line end";
}

TEST(OutputItems, ZoneMoveWritesOneToFourteenBlanks) {
  struct Row {
    const char* why;
    int column;
    int blanks;
  };
  const Row rows[] = {
      {"a line's start is a zone boundary: a whole zone", 0, 14},
      {"a 10-character item at the start of a line", 10, 4},
      {"one column past a boundary", 15, 13},
      {"one column before a boundary", 13, 1},
      {"on a later boundary", 42, 14},
      {"no line width: far beyond 80 columns", 90, 8},
  };
  for (const Row& row : rows) {
    TranscriptSink sink(0, row.column);
    write_text(sink, "", Ending::ZoneMove);
    EXPECT_EQ(sink.transcript, std::string(static_cast<std::size_t>(row.blanks), ' ')) << row.why;
  }
  // "Energia E=" and -0.5 end exactly on column 14, a zone boundary.
  TranscriptSink sink;
  write_text(sink, "Energia E=", Ending::None);
  write_number(sink, Real(-0.5f), Ending::ZoneMove);
  EXPECT_EQ(sink.transcript, "Energia E=-.5 " + std::string(14, ' '));
}

TEST(OutputItems, ItemThatDoesNotFitInAScreenLineStartsANewOne) {
  struct Row {
    const char* why;
    int column;  // the screen's cursor column less one
    std::string text;
    std::string transcript;
  };
  const Row rows[] = {
      {"a 10-character text at cursor column 75", 74, "abcdefghij", "|abcdefghij"},
      {"a text that just fits", 70, "abcdefghij", "abcdefghij"},
      {"\" 123 \" at cursor column 77: four columns left", 76, " 123 ", "| 123 "},
      {"at the start of a line even an over-long item gets no line end", 0, std::string(85, 'x'),
       std::string(85, 'x')},
      {"in the pending-wrap column every item starts a new line", 80, "a", "|a"},
      {"an empty item never causes a line end", 80, "", ""},
  };
  for (const Row& row : rows) {
    TranscriptSink sink(80, row.column);
    write_text(sink, row.text, Ending::None);
    EXPECT_EQ(sink.transcript, row.transcript) << row.why;
  }
  TranscriptSink sink(80, 76);
  write_number(sink, 123_r, Ending::None);
  EXPECT_EQ(sink.transcript, "| 123 ") << "a number counts with its final blank";
}

TEST(OutputItems, ZoneMoveOnAScreenLineNeedsRoomForAWholeZone) {
  struct Row {
    const char* why;
    int column;
    const char* transcript;
  };
  const Row rows[] = {
      {"from 42 to the last zone, at 56", 42, "              "},
      {"from 50 to 56", 50, "      "},
      {"from 56 there is no further zone", 56, "|"},
      {"from 66 either", 66, "|"},
      {"from 79", 79, "|"},
  };
  for (const Row& row : rows) {
    TranscriptSink sink(80, row.column);
    write_text(sink, "", Ending::ZoneMove);
    EXPECT_EQ(sink.transcript, row.transcript) << row.why;
  }
}

TEST(OutputItems, PictureIsWrittenWithoutALineWidthCheck) {
  TranscriptSink sink(80, 70);
  const Real values[] = {1_r, Real(0.0123456f)};
  write_picture(sink, kDataPicture, values);
  EXPECT_EQ(sink.transcript, "    1     12.35E-03|");
}

// A data line with the widest numbers of both fields, and a picture's text
// longer than any data line: each written whole, as picture_text gives it.
TEST(OutputItems, PicturesOfEveryLengthAreWrittenWhole) {
  const std::string long_picture = std::string(150, '-') + "##.##" + std::string(30, '=');
  const Picture long_one(long_picture);
  struct Row {
    const Picture* picture;
    std::vector<float> values;
  };
  const Row rows[] = {
      {&kDataPicture, {-3.4028235e38f, -3.4028235e38f}},
      {&kDataPicture, {-1e-45f, 16383.0f}},
      {&long_one, {-1.5f}},
      {&long_one, {-3.4028235e38f}},
  };
  for (const Row& row : rows) {
    std::vector<Real> values;
    for (const float value : row.values) values.push_back(Real(value));
    TranscriptSink sink;
    write_picture(sink, *row.picture, values);
    EXPECT_EQ(sink.transcript, picture_text(*row.picture, values) + "|") << row.picture->text();
  }
}

}  // namespace
}  // namespace talvorin
