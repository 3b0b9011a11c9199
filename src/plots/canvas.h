// The graphics canvas: the screen's 640 × 200 picture of colour numbers.
//
// Data flow. The plots hand logical points (Reals) to draw_line,
// draw_line_from_last, plot_point and draw_circle. The canvas maps them
// through the window to pixel positions, signed 16-bit and possibly off the
// screen; the last point keeps the mapped end before any clipping. Lines are
// clipped to the screen by the outcode clipper and rasterised with the
// quarter-pixel error term; circles are scaled by the 107/256 aspect and
// set only their on-screen pixels. The text screen writes 8 × 8 character
// cells into the same pixels and scrolls them (the text primitives below),
// so text and drawings overwrite each other in the order they are made.
//
// Every operation that changes pixels or the palette adds one to the change
// count, marks the pixel rows it touched with that count (every row for the
// palette), and tells the presenter, if there is one. The marks are how a
// back end finds the rows to present anew without comparing pictures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "numerics/real.h"
#include "platform/presenter.h"
#include "platform/screen_view.h"

namespace talvorin {

// A pixel position: column 0 at the left, row 0 at the top. Drawing
// positions may lie off the screen.
struct PixelPos {
  std::int16_t column = 0;
  std::int16_t row = 0;
  friend constexpr bool operator==(PixelPos, PixelPos) = default;
};

// A point in the logical coordinates of the window (y grows upward).
struct LogicalPoint {
  Real x;
  Real y;
};

// The colour of draw_line, draw_line_from_last and draw_circle: −1 is the
// foreground colour; any other value keeps its low 8 bits, and above 15
// gives 15.
ColourNumber resolve_line_colour(std::int16_t colour, ColourNumber foreground);
// The colour of plot_point: the low 8 bits, above 15 giving 15 (so −1 is 15).
ColourNumber resolve_point_colour(std::int16_t colour);

// The logical coordinate system of the plots. The scales are Reals,
// rounded once when the window is set.
struct Window {
  bool on = false;
  Real x1, y1, x2, y2;  // x1 < x2, y1 < y2
  Real sx, sy;          // 639 / (x2 − x1) and 199 / (y2 − y1)
};

class Canvas {
 public:
  // The canvas as selecting the graphics screen leaves it.
  explicit Canvas(Presenter* presenter = nullptr);

  // The presenter told after each change; may be null.
  void set_presenter(Presenter* presenter) { presenter_ = presenter; }

  // Tells the presenter that a long computation has shown its progress
  // (Presenter::between_steps).
  void between_steps() const {
    if (presenter_ != nullptr) presenter_->between_steps();
  }

  // Selecting the graphics screen: every pixel 0, palette entry n showing
  // colour n, foreground 15, window off, last point (320, 100).
  void select_graphics_mode();

  // Drawing operations of the plots.
  //
  // set_window raises "Division by zero" for an empty range and "Overflow"
  // when a scale is too large for a Real. Mapping raises "Overflow" for a
  // pixel position outside the 16-bit range.
  void set_window(Real x1, Real y1, Real x2, Real y2);
  void draw_line(LogicalPoint a, LogicalPoint b, std::int16_t colour);
  void draw_line_from_last(LogicalPoint b, std::int16_t colour);
  void plot_point(LogicalPoint p);  // in the foreground colour
  void plot_point(LogicalPoint p, std::int16_t colour);
  void draw_circle(LogicalPoint centre, Real radius, std::int16_t colour);
  // Every pixel 0 and the last point back to (320, 100); the window, the
  // palette and the foreground colour stay.
  void clear_canvas();

  // The pixel of a logical point: through the window, rounding to nearest
  // with ties to even; with the window off the coordinates are pixels.
  PixelPos map_point(LogicalPoint p) const;

  // Colours. The foreground is the default colour of drawing and the colour
  // of text.
  ColourNumber foreground_colour() const { return foreground_; }
  void set_foreground_colour(ColourNumber colour);
  // Palette entry `entry` shows the standard colour `displayed_colour`.
  void set_palette_entry(ColourNumber entry, std::uint8_t displayed_colour);
  // The standard colour (0 … 15) that each colour number shows.
  const std::array<std::uint8_t, kPaletteSize>& palette() const { return palette_; }
  // The palette as red, green and blue.
  std::array<Rgb, kPaletteSize> palette_rgb() const;

  const Window& window() const { return window_; }
  PixelPos last_point() const { return last_point_; }

  // The pixels, row by row from the top, 640 to a row.
  std::span<const ColourNumber> pixels() const { return pixels_; }
  ColourNumber pixel(int column, int row) const { return pixels_[pixel_index(column, row)]; }
  ScreenPicture picture() const;

  // Counts every change of pixels or palette since the canvas was made.
  std::uint64_t change_count() const { return change_count_; }
  // The band of the rows that the changes after the `count`th touched.
  PixelRows rows_changed_since(std::uint64_t count) const;

  // Text primitives of the text screen, in pixels of whole 8 × 8 cells.
  //
  // Replaces the 64 pixels of the cell whose top-left pixel is (left_px,
  // top_px): the set bits of `rows` (most significant bit leftmost) take
  // `colour`, all others 0.
  void draw_cell(int left_px, int top_px, const std::array<std::uint8_t, kCellPx>& rows,
                 ColourNumber colour);
  // Exclusive-or of `colour` into pixel rows first_row … 7 of the cell.
  void xor_cell(int left_px, int top_px, int first_row, ColourNumber colour);
  // The text viewport scrolls up one text row: pixel rows 8 … 191 move to
  // 0 … 183, rows 184 … 191 take 0, rows 192 … 199 stay.
  void scroll_text_viewport();

 private:
  void draw_segment(PixelPos a, PixelPos b, ColourNumber colour);
  void set_pixel_if_on_screen(int column, int row, ColourNumber colour);
  // One change, of the pixel rows top … bottom − 1.
  void changed(int top, int bottom);
  void changed_everywhere() { changed(0, kScreenHeightPx); }

  std::vector<ColourNumber> pixels_;
  std::array<std::uint8_t, kPaletteSize> palette_{};
  ColourNumber foreground_ = 15;
  Window window_;
  PixelPos last_point_{kScreenWidthPx / 2, kScreenHeightPx / 2};
  std::uint64_t change_count_ = 0;
  // The count of the last change of each pixel row.
  std::array<std::uint64_t, kScreenHeightPx> row_changed_at_{};
  // The rows set_pixel_if_on_screen has set since the last change.
  int set_top_ = kScreenHeightPx;
  int set_bottom_ = 0;
  Presenter* presenter_ = nullptr;
};

}  // namespace talvorin
