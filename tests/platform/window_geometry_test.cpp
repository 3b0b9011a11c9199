#include "platform/window/window_geometry.h"

#include <gtest/gtest.h>

#include "platform/pointer.h"

namespace talvorin::platform {
namespace {

TEST(WindowGeometry, PictureIsTheLargestCentred4By3Rectangle) {
  struct Row {
    PixelSize output;
    PixelRect picture;
  };
  // For 1000 x 500 the height decides: 500 * 4 / 3 rounds to 667 columns, and half of the 333 left
  // over is 166, rounded down.
  const Row rows[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{1280, 960}, {0, 0, 1280, 960}},
      {{1000, 500}, {166, 0, 667, 500}},  // wide: bars left and right
      {{600, 800}, {0, 175, 600, 450}},   // tall: bars above and below
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{2560, 1600}, {213, 0, 2133, 1600}},  // HiDPI output pixels, rounded
      {{641, 481}, {0, 0, 641, 481}},        // 481 * 4 / 3 = 641.33
      {{1, 1}, {0, 0, 1, 1}},                // never empty
      {{0, 0}, {0, 0, 1, 1}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(picture_rect(row.output), row.picture)
        << row.output.width << " x " << row.output.height;
  }
}

// The screen pixel under a point of a window, through the picture's
// rectangle: the window's scale and bars do not move it; a point on a bar
// is the nearest pixel of the screen's edge.
TEST(WindowGeometry, APointOfTheWindowIsThePixelOfTheScreenUnderIt) {
  struct Row {
    PixelSize output;
    double x;
    double y;
    int x_px;
    int y_px;
  };
  const Row rows[] = {
      {{640, 480}, 0, 0, 0, 0},
      {{640, 480}, 639.9, 479.9, 639, 199},
      {{640, 480}, 494.5, 96.5 * 2.4, 494, 96},
      {{1280, 960}, 2 * 494 + 1, 2 * 2.4 * 96 + 1, 494, 96},
      {{1920, 1080}, 240 + 2.25 * 494 + 1, 5.4 * 140 + 1, 494, 140},
      {{1920, 1080}, 100, 500, 0, 92},       // on the left bar
      {{1920, 1080}, 1800, 1079, 639, 199},  // on the right bar, at the bottom
      {{600, 800}, 300, 10, 320, 0},         // on the top bar
  };
  for (const Row& row : rows) {
    const PixelRect rect = picture_rect(row.output);
    const ScreenPixel pixel =
        screen_pixel_under(row.x, row.y, rect.x, rect.y, rect.width, rect.height);
    EXPECT_EQ(pixel.x_px, row.x_px)
        << row.output.width << " x " << row.output.height << " at " << row.x << "," << row.y;
    EXPECT_EQ(pixel.y_px, row.y_px)
        << row.output.width << " x " << row.output.height << " at " << row.x << "," << row.y;
  }
}

TEST(WindowGeometry, SharpScaleIsTheSmallestCoveringMultiple) {
  struct Row {
    PixelSize picture;
    PixelSize scaled;
  };
  // Width and height are rounded up separately: 1440 x 1080 takes 3 times 640 but 6 times 200.
  const Row rows[] = {
      {{640, 480}, {640, 600}},  // rows three times, then down to 480
      {{640, 200}, {640, 200}},  // exact: no smooth step at all
      {{1280, 960}, {1280, 1000}}, {{1440, 1080}, {1920, 1200}},
      {{641, 481}, {1280, 600}},   {{1, 1}, {640, 200}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(sharp_scale_size(row.picture), row.scaled)
        << row.picture.width << " x " << row.picture.height;
  }
}

TEST(WindowGeometry, FirstWindowFitsTheDesktop) {
  EXPECT_EQ(initial_window_size({1920, 1080}), (PixelSize{1280, 960}));
  // Twice the size, 1280 x 960, would fill this desktop's whole width, and a single size is
  // expected instead.
  EXPECT_EQ(initial_window_size({1280, 1024}), (PixelSize{640, 480}));
  EXPECT_EQ(initial_window_size({3840, 2160}), (PixelSize{2560, 1920}));
  EXPECT_EQ(initial_window_size({800, 600}), (PixelSize{640, 480}));
  EXPECT_EQ(initial_window_size({320, 200}), (PixelSize{640, 480}));  // never below one
}

}  // namespace
}  // namespace talvorin::platform
