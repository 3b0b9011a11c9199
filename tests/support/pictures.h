// Pixel pictures and named sections of test data files.
//
// A picture is a rectangle of the canvas as text, one line a pixel row:
// '.' for colour number 0 and a hexadecimal digit for any other colour. The
// expected pictures of the screen tests live in files under tests/data/,
// each in a section that starts with a line "[name]".
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plots/canvas.h"

namespace talvorin::testing {

inline std::string picture(const Canvas& canvas, int left, int top, int width, int height) {
  std::string text;
  for (int row = top; row < top + height; ++row) {
    for (int column = left; column < left + width; ++column) {
      const ColourNumber colour = canvas.pixel(column, row);
      text += colour == 0 ? '.' : "0123456789abcdef"[colour];
    }
    text += '\n';
  }
  return text;
}

// The pixels of the whole canvas that are not 0, as (column, row) pairs in
// row order.
inline std::vector<std::pair<int, int>> set_pixels(const Canvas& canvas) {
  std::vector<std::pair<int, int>> pixels;
  for (int row = 0; row < kScreenHeightPx; ++row) {
    for (int column = 0; column < kScreenWidthPx; ++column) {
      if (canvas.pixel(column, row) != 0) pixels.emplace_back(column, row);
    }
  }
  return pixels;
}

// The lines of section `name` of a file under tests/data/, each line ending
// in '\n'; lines starting with '#' are comments.
inline std::string data_section(const std::string& file, const std::string& name) {
  std::ifstream in(std::string(TALVORIN_TEST_DATA_DIR) + "/" + file);
  EXPECT_TRUE(in) << "cannot read tests/data/" << file;
  std::string line;
  std::string section;
  bool inside = false;
  bool found = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + name + "]";
      found = found || inside;
      continue;
    }
    if (inside && (line.empty() || line.front() != '#')) section += line + '\n';
  }
  EXPECT_TRUE(found) << "no section [" << name << "] in tests/data/" << file;
  // Sections are separated by empty lines, which belong to none of them.
  while (section.size() >= 2 && section.ends_with("\n\n")) section.pop_back();
  if (section == "\n") section.clear();
  return section;
}

}  // namespace talvorin::testing
