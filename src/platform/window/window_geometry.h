// Where the 640 × 200 screen goes in a window: the largest 4:3 rectangle
// centred in the window's pixels, and the whole-multiple size that the
// picture is first scaled up to, sharply, before one smooth step down to
// the rectangle (so every screen row stays as tall as every other).
#pragma once

namespace talvorin::platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(PixelSize, PixelSize) = default;
};

// The 4:3 picture inside an output of `output` pixels, centred, as large as
// fits (at least 1 × 1).
PixelRect picture_rect(PixelSize output);

// The smallest whole multiples of 640 and 200 that cover `picture`.
PixelSize sharp_scale_size(PixelSize picture);

// The first size of the window, in the desktop's units: the largest whole
// multiple of 640 × 480 that fits in nine tenths of `usable`, at least
// 640 × 480.
PixelSize initial_window_size(PixelSize usable);

}  // namespace talvorin::platform
