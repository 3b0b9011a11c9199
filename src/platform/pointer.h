// A mouse event as the program sees it: the left button going down, moving
// while held, going up, or the wheel turned, at a position on the program's
// own 640 × 200 screen, whatever the size of the window, the page's canvas
// or the terminal's cells. Every back end that reads a mouse translates
// into it; the views that take a pointer (the explorer, the Grotrian
// diagram) read it beside the keys, and the dialogue, which reads only
// keys, never sees one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/screen_view.h"

namespace talvorin {

struct PointerEvent {
  enum class Kind : std::uint8_t {
    Press,    // the left button went down at (x_px, y_px)
    Motion,   // the pointer moved there with the left button held
    Release,  // the left button went up there
    Wheel,    // the wheel turned by wheel_steps there: + away from the user (up)
  };
  Kind kind = Kind::Press;
  int x_px = 0;
  int y_px = 0;
  int wheel_steps = 0;

  static constexpr PointerEvent at(Kind kind, int x_px, int y_px) {
    return {kind, std::clamp(x_px, 0, kScreenWidthPx - 1), std::clamp(y_px, 0, kScreenHeightPx - 1),
            0};
  }
  static constexpr PointerEvent wheel(int steps, int x_px, int y_px) {
    PointerEvent event = at(Kind::Wheel, x_px, y_px);
    event.wheel_steps = steps;
    return event;
  }

  friend constexpr bool operator==(PointerEvent, PointerEvent) = default;
};

// The screen pixel under a point of a surface that shows the whole screen
// scaled into the rectangle from (left, top), `width` × `height` of the
// surface's own units (a window's pixels, a canvas's CSS pixels): outside
// it, the nearest pixel on the screen's edge.
struct ScreenPixel {
  int x_px = 0;
  int y_px = 0;
};
constexpr ScreenPixel screen_pixel_under(double x, double y, double left, double top, double width,
                                         double height) {
  const double fx = width > 0 ? (x - left) / width : 0;
  const double fy = height > 0 ? (y - top) / height : 0;
  const auto to_pixel = [](double fraction, int size) {
    const double scaled = fraction * size;
    // Floor without <cmath>, which is not constexpr.
    const int whole = static_cast<int>(scaled);
    const int floored = scaled < whole ? whole - 1 : whole;
    return std::clamp(floored, 0, size - 1);
  };
  return {to_pixel(fx, kScreenWidthPx), to_pixel(fy, kScreenHeightPx)};
}

}  // namespace talvorin
