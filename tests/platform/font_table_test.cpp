// The committed 8 × 8 character table: what its shapes must be, and that
// the generator still writes it from the font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage/font_8x8.h"

namespace talvorin {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/pc/Px_IBM_BIOS.ttf";

// A file that can't be opened reads as an empty string, with no error raised, so callers must
// check for that themselves. Binary mode keeps the bytes as they are for the comparison.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FontTable, GeneratorReproducesTheCommittedTable) {
  // Without the font the generator has no input, so the test is skipped rather than failed.
  if (!std::filesystem::exists(kFontPath)) {
    GTEST_SKIP() << kFontPath << " is missing (Debian package fonts-pc-extra)";
  }
  // The fresh table goes to the temporary directory, so the committed source is never overwritten
  // by a test run.
  const std::filesystem::path output =
      std::filesystem::path(::testing::TempDir()) / "font_8x8_regenerated.cpp";
  // A cross build's generator runs under the build's emulator.
  const std::string command = std::string(TALVORIN_PROGRAM_LAUNCHER " '") +
                              TALVORIN_FONT_GENERATOR + "' '" + kFontPath + "' '" +
                              output.string() + "'";
  // The shell splits this command: the launcher stands outside the quotes and may be empty or
  // several words, while the single quotes keep each path whole even with spaces in it.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string committed =
      read_file(std::filesystem::path(TALVORIN_SOURCE_DIR) / "src/platform/codepage/font_8x8.cpp");
  // Guards the comparison below, where two unreadable files would both be empty and so count as
  // equal.
  ASSERT_FALSE(committed.empty());
  // Comparing inside EXPECT_TRUE keeps a failure to the hint below instead of printing both files.
  EXPECT_TRUE(read_file(output) == committed)
      << "src/platform/codepage/font_8x8.cpp differs from the generator's output; run "
         "generate_font_table again";
  std::filesystem::remove(output);
}

TEST(FontTable, KnownShapes) {
  struct Case {
    const char* name;
    std::uint8_t code;
    Glyph8x8 rows;
  };
  // Rows run from top to bottom and the highest bit is the leftmost pixel: the left half block is
  // 0xF0 in each row, and the lower half block has its 0xFF bytes last.
  const Case cases[] = {
      {"code 0 is blank", 0x00, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"blank", 0x20, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"no-break space", 0xFF, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"full block", 0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"lower half block", 0xDC, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"upper half block", 0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"left half block", 0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
      {"A", 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {"underscore on the bottom row", '_', {0, 0, 0, 0, 0, 0, 0, 0xFF}},
      {"g descends to the bottom row", 'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}},
      {"smiley", 0x01, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
  };
  for (const Case& c : cases) EXPECT_EQ(kFont8x8[c.code], c.rows) << c.name;
}

TEST(FontTable, EveryPrintableCodeHasAShape) {
  // Starts at 1 because code 0 is blank, as the known shapes require.
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20 || code == 0xFF) continue;  // the two blanks
    int pixels = 0;
    for (const std::uint8_t row : kFont8x8[static_cast<std::size_t>(code)]) {
      // Adds up the set bits of the eight rows, so a single pixel anywhere is enough; the
      // underscore, with one row of 0xFF, counts 8.
      pixels += __builtin_popcount(row);
    }
    EXPECT_GT(pixels, 0) << "code " << code;
  }
}

}  // namespace
}  // namespace talvorin
