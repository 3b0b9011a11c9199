// Clipping works in 64-bit integers: the products 2·rem·d of positions that
// span the whole 16-bit range need 34 bits.
#include "plots/private/clip.h"

#include <cstdint>

namespace talvorin {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kAbove = 4;
constexpr int kBelow = 8;
constexpr std::int64_t kLastColumn = kScreenWidthPx - 1;
constexpr std::int64_t kLastRow = kScreenHeightPx - 1;

struct Point {
  std::int64_t column = 0;
  std::int64_t row = 0;
};

int outcode(Point p) {
  int code = 0;
  if (p.column < 0) code |= kLeft;
  if (p.column > kLastColumn) code |= kRight;
  if (p.row < 0) code |= kAbove;
  if (p.row > kLastRow) code |= kBelow;
  return code;
}

// The position along the minor axis where the segment from `from` crosses
// the edge at `d` steps along the other: from + q·d + t, with the quotient
// and remainder of the truncating division and the remainder's share t
// rounded as the clipper has always done it: (u + 1)/2 down for u ≥ 0, u/2
// down for u < 0, u = 2·rem·d / D truncated.
std::int64_t crossing(std::int64_t from, std::int64_t d, std::int64_t numerator,
                      std::int64_t denominator) {
  const std::int64_t q = numerator / denominator;
  const std::int64_t rem = numerator - q * denominator;
  const std::int64_t u = 2 * rem * d / denominator;
  const std::int64_t t = u >= 0 ? (u + 1) / 2 : (u - 1) / 2;  // (u − 1)/2 truncated is ⌊u/2⌋
  return from + q * d + t;
}

// A onto the column edge x, along the segment to B.
Point onto_column(Point a, Point b, std::int64_t x) {
  const std::int64_t d = x - a.column;
  return {x, crossing(a.row, d, b.row - a.row, b.column - a.column)};
}

// A onto the row edge y, along the segment to B.
Point onto_row(Point a, Point b, std::int64_t y) {
  const std::int64_t d = y - a.row;
  return {crossing(a.column, d, b.column - a.column, b.row - a.row), y};
}

PixelPos to_pixel(Point p) {
  return {static_cast<std::int16_t>(p.column), static_cast<std::int16_t>(p.row)};
}

}  // namespace

std::optional<std::pair<PixelPos, PixelPos>> clip_segment(PixelPos a_in, PixelPos b_in) {
  Point a{a_in.column, a_in.row};
  Point b{b_in.column, b_in.row};
  // Each pass puts A on an edge between its old place and B, so the box
  // spanned by A and B shrinks and the loop ends.
  for (;;) {
    int code_a = outcode(a);
    const int code_b = outcode(b);
    if ((code_a | code_b) == 0) return std::pair{to_pixel(a), to_pixel(b)};
    if ((code_a & code_b) != 0) return std::nullopt;
    if (code_a == 0) {
      std::swap(a, b);
      code_a = code_b;
    }
    // The lowest set bit chooses the edge. A column edge is only chosen
    // when B lies on its other side, so the divisor is never 0.
    if ((code_a & kLeft) != 0) {
      a = onto_column(a, b, 0);
    } else if ((code_a & kRight) != 0) {
      a = onto_column(a, b, kLastColumn);
    } else if ((code_a & kAbove) != 0) {
      a = onto_row(a, b, 0);
    } else {
      a = onto_row(a, b, kLastRow);
    }
  }
}

}  // namespace talvorin
