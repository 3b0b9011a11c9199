#include "plots/canvas.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "plots/private/clip.h"

namespace talvorin {

namespace {

constexpr std::size_t kPixelCount = std::size_t{kScreenWidthPx} * kScreenHeightPx;
constexpr PixelPos kScreenCentre{kScreenWidthPx / 2, kScreenHeightPx / 2};

// Each row byte of a character shape spread to 8 pixel bytes: a set bit
// (most significant first, leftmost) gives 0xFF, a clear one 0x00.
constexpr std::array<std::uint64_t, 256> make_expanded_rows() {
  std::array<std::uint64_t, 256> expanded{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, kCellPx> bytes{};
    for (unsigned pixel = 0; pixel < 8; ++pixel) {
      bytes[pixel] = (bits & (0x80U >> pixel)) != 0 ? 0xFF : 0x00;
    }
    expanded[bits] = std::bit_cast<std::uint64_t>(bytes);
  }
  return expanded;
}

constexpr std::array<std::uint64_t, 256> kExpandedRows = make_expanded_rows();

}  // namespace

ColourNumber resolve_line_colour(std::int16_t colour, ColourNumber foreground) {
  if (colour == -1) return foreground;
  return resolve_point_colour(colour);
}

ColourNumber resolve_point_colour(std::int16_t colour) {
  const auto low_bits = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFFU);
  return std::min<std::uint8_t>(low_bits, 15);
}

Canvas::Canvas(Presenter* presenter) : pixels_(kPixelCount, 0), presenter_(presenter) {
  for (std::size_t entry = 0; entry < palette_.size(); ++entry) {
    palette_[entry] = static_cast<std::uint8_t>(entry);
  }
}

void Canvas::changed(int top, int bottom) {
  ++change_count_;
  for (int row = std::max(top, 0); row < std::min(bottom, kScreenHeightPx); ++row) {
    row_changed_at_[static_cast<std::size_t>(row)] = change_count_;
  }
  if (presenter_ != nullptr) presenter_->screen_changed();
}

PixelRows Canvas::rows_changed_since(std::uint64_t count) const {
  PixelRows band{0, kScreenHeightPx};
  while (band.top < band.bottom && row_changed_at_[static_cast<std::size_t>(band.top)] <= count)
    ++band.top;
  while (band.bottom > band.top &&
         row_changed_at_[static_cast<std::size_t>(band.bottom - 1)] <= count)
    --band.bottom;
  return band.empty() ? PixelRows{} : band;
}

void Canvas::select_graphics_mode() {
  std::fill(pixels_.begin(), pixels_.end(), ColourNumber{0});
  for (std::size_t entry = 0; entry < palette_.size(); ++entry) {
    palette_[entry] = static_cast<std::uint8_t>(entry);
  }
  foreground_ = 15;
  window_ = Window{};
  last_point_ = kScreenCentre;
  changed_everywhere();
}

void Canvas::set_window(Real x1, Real y1, Real x2, Real y2) {
  if (x2.value() < x1.value()) std::swap(x1, x2);
  if (y2.value() < y1.value()) std::swap(y1, y2);
  // 639 and 199 are the last column and the last row; each scale is one
  // Extended quotient rounded to a Real once.
  const Real sx = store(Extended(639_r) / (Extended(x2) - x1));
  const Real sy = store(Extended(199_r) / (Extended(y2) - y1));
  window_ = Window{.on = true, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .sx = sx, .sy = sy};
}

PixelPos Canvas::map_point(LogicalPoint p) const {
  if (!window_.on) return {to_integer(p.x), to_integer(p.y)};
  // The products are Extended; the conversion rounds them to nearest, ties
  // to even, and raises "Overflow" outside the 16-bit range.
  return {to_integer((Extended(p.x) - window_.x1) * window_.sx),
          to_integer((Extended(window_.y2) - p.y) * window_.sy)};
}

void Canvas::draw_line(LogicalPoint a, LogicalPoint b, std::int16_t colour) {
  const PixelPos from = map_point(a);
  const PixelPos to = map_point(b);
  last_point_ = to;
  draw_segment(from, to, resolve_line_colour(colour, foreground_));
}

void Canvas::draw_line_from_last(LogicalPoint b, std::int16_t colour) {
  const PixelPos from = last_point_;
  const PixelPos to = map_point(b);
  last_point_ = to;
  draw_segment(from, to, resolve_line_colour(colour, foreground_));
}

void Canvas::plot_point(LogicalPoint p) { plot_point(p, foreground_); }

void Canvas::plot_point(LogicalPoint p, std::int16_t colour) {
  const ColourNumber resolved = resolve_point_colour(colour);
  const PixelPos pixel = map_point(p);
  last_point_ = pixel;
  if (pixel.column < 0 || pixel.column >= kScreenWidthPx || pixel.row < 0 ||
      pixel.row >= kScreenHeightPx) {
    return;
  }
  pixels_[pixel_index(pixel.column, pixel.row)] = resolved;
  changed(pixel.row, pixel.row + 1);
}

void Canvas::set_pixel_if_on_screen(int column, int row, ColourNumber colour) {
  if (column < 0 || column >= kScreenWidthPx || row < 0 || row >= kScreenHeightPx) return;
  pixels_[pixel_index(column, row)] = colour;
  set_top_ = std::min(set_top_, row);
  set_bottom_ = std::max(set_bottom_, row + 1);
}

void Canvas::draw_circle(LogicalPoint centre, Real radius, std::int16_t colour) {
  const PixelPos c = map_point(centre);
  last_point_ = c;
  // The radius is in logical x units, the horizontal semi-axis in pixels.
  const int r = window_.on ? to_integer(Extended(radius) * window_.sx) : to_integer(radius);
  const ColourNumber resolved = resolve_line_colour(colour, foreground_);

  // Vertical offsets shrink by the aspect 107/256, rounded to nearest
  // (halves up); the division rounds down for negative offsets too.
  const auto scale = [](int v) {
    const int numerator = 107 * v + 128;
    return numerator >= 0 ? numerator / 256 : -((-numerator + 255) / 256);
  };
  int x = 0;
  int y = r;
  int d = 1 - r;
  for (;;) {
    const int x_scaled = scale(x);
    const int y_scaled = scale(y);
    for (const int sign_column : {1, -1}) {
      for (const int sign_row : {1, -1}) {
        set_pixel_if_on_screen(c.column + sign_column * y, c.row + sign_row * x_scaled, resolved);
        set_pixel_if_on_screen(c.column + sign_column * x, c.row + sign_row * y_scaled, resolved);
      }
    }
    if (x >= y) break;
    if (d >= 0) {
      d = d - 2 * y + 2;
      --y;
    }
    d = d + 2 * x + 3;
    ++x;
  }
  changed(set_top_, set_bottom_);
  set_top_ = kScreenHeightPx;
  set_bottom_ = 0;
}

void Canvas::clear_canvas() {
  std::fill(pixels_.begin(), pixels_.end(), ColourNumber{0});
  last_point_ = kScreenCentre;
  changed_everywhere();
}

// Rasterising between two on-screen pixels: the major axis advances one
// pixel a step and the minor axis steps as soon as the exact position is a
// quarter pixel past the current one, i.e. pixel k lies ⌊k·m/M + 3/4⌋ minor
// steps from the start. The error term e = 4m − M, growing by 4(m − M) after
// a minor step and by 4m otherwise, gives exactly that placement.
void Canvas::draw_segment(PixelPos a, PixelPos b, ColourNumber colour) {
  const auto clipped = clip_segment(a, b);
  if (!clipped) return;
  auto [start, end] = *clipped;

  if (start.row == end.row) {
    const auto [left, right] = std::minmax(start.column, end.column);
    ColourNumber* row = &pixels_[pixel_index(0, start.row)];
    std::fill(row + left, row + right + 1, colour);
    changed(start.row, start.row + 1);
    return;
  }
  if (end.column < start.column) std::swap(start, end);

  const int column_steps = end.column - start.column;  // ≥ 0
  const int row_delta = end.row - start.row;
  const int row_direction = row_delta < 0 ? -kScreenWidthPx : kScreenWidthPx;
  const int row_steps = std::abs(row_delta);
  // The row is the major axis when the two deltas are equal.
  const bool row_major = row_steps >= column_steps;
  const int major_steps = row_major ? row_steps : column_steps;
  const int minor_steps = row_major ? column_steps : row_steps;
  const int major_stride = row_major ? row_direction : 1;
  const int minor_stride = row_major ? 1 : row_direction;

  ColourNumber* pixel = &pixels_[pixel_index(start.column, start.row)];
  int error = 4 * minor_steps - major_steps;
  for (int k = 0;; ++k) {
    *pixel = colour;
    if (k == major_steps) break;
    pixel += major_stride;
    if (error >= 0) {
      pixel += minor_stride;
      error += 4 * (minor_steps - major_steps);
    } else {
      error += 4 * minor_steps;
    }
  }
  changed(std::min(start.row, end.row), std::max(start.row, end.row) + 1);
}

void Canvas::set_foreground_colour(ColourNumber colour) {
  assert(colour < kPaletteSize);
  foreground_ = colour;
}

void Canvas::set_palette_entry(ColourNumber entry, std::uint8_t displayed_colour) {
  assert(entry < kPaletteSize && displayed_colour < kPaletteSize);
  palette_[entry] = displayed_colour;
  changed_everywhere();
}

std::array<Rgb, kPaletteSize> Canvas::palette_rgb() const {
  std::array<Rgb, kPaletteSize> rgb{};
  for (std::size_t entry = 0; entry < rgb.size(); ++entry)
    rgb[entry] = kStandardColours[palette_[entry]];
  return rgb;
}

ScreenPicture Canvas::picture() const { return ScreenPicture{pixels_, palette_rgb()}; }

void Canvas::draw_cell(int left_px, int top_px, const std::array<std::uint8_t, kCellPx>& rows,
                       ColourNumber colour) {
  assert(left_px % kCellPx == 0 && top_px % kCellPx == 0);
  assert(left_px >= 0 && left_px < kScreenWidthPx && top_px >= 0 && top_px < kScreenHeightPx);
  const std::uint64_t colour_bytes = 0x0101010101010101ULL * colour;
  ColourNumber* row = &pixels_[pixel_index(left_px, top_px)];
  for (const std::uint8_t bits : rows) {
    const std::uint64_t row_pixels = kExpandedRows[bits] & colour_bytes;
    std::memcpy(row, &row_pixels, sizeof row_pixels);
    row += kScreenWidthPx;
  }
  changed(top_px, top_px + kCellPx);
}

void Canvas::xor_cell(int left_px, int top_px, int first_row, ColourNumber colour) {
  assert(left_px % kCellPx == 0 && top_px % kCellPx == 0);
  assert(left_px >= 0 && left_px < kScreenWidthPx && top_px >= 0 && top_px < kScreenHeightPx);
  assert(first_row >= 0 && first_row < kCellPx);
  for (int row = top_px + first_row; row < top_px + kCellPx; ++row) {
    ColourNumber* pixel = &pixels_[pixel_index(left_px, row)];
    for (int column = 0; column < kCellPx; ++column) pixel[column] ^= colour;
  }
  changed(top_px + first_row, top_px + kCellPx);
}

void Canvas::scroll_text_viewport() {
  constexpr std::size_t kRowBytes = kScreenWidthPx;
  constexpr std::size_t kViewportFirstRow = 8;  // text row 2 moves to text row 1
  constexpr std::size_t kViewportEndRow = 192;  // text row 25 starts here and stays
  std::memmove(pixels_.data(), pixels_.data() + kViewportFirstRow * kRowBytes,
               (kViewportEndRow - kViewportFirstRow) * kRowBytes);
  std::memset(pixels_.data() + (kViewportEndRow - kCellPx) * kRowBytes, 0, kCellPx * kRowBytes);
  changed(0, static_cast<int>(kViewportEndRow));
}

}  // namespace talvorin
