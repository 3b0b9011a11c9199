#include "platform/window/window_geometry.h"

#include <algorithm>

#include "platform/screen_view.h"

namespace talvorin::platform {

namespace {}  // namespace

PixelRect picture_rect(PixelSize output) {
  const int width = std::max(output.width, 1);
  const int height = std::max(output.height, 1);
  PixelRect rect;
  // Compared as whole numbers: width : height against 4 : 3.
  if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
    rect.height = height;
    rect.width = std::max(1, static_cast<int>((static_cast<long>(height) * 4 + 1) / 3));
  } else {
    rect.width = width;
    rect.height = std::max(1, static_cast<int>((static_cast<long>(width) * 3 + 2) / 4));
  }
  rect.width = std::min(rect.width, width);
  rect.height = std::min(rect.height, height);
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

PixelSize sharp_scale_size(PixelSize picture) {
  const int across = std::max(1, (picture.width + kScreenWidthPx - 1) / kScreenWidthPx);
  const int down = std::max(1, (picture.height + kScreenHeightPx - 1) / kScreenHeightPx);
  return {across * kScreenWidthPx, down * kScreenHeightPx};
}

PixelSize initial_window_size(PixelSize usable) {
  // The 4:3 picture of the screen's 640 columns is 480 pixels tall.
  constexpr int kPictureHeightPx = kScreenWidthPx * 3 / 4;
  const int across = usable.width * 9 / 10 / kScreenWidthPx;
  const int down = usable.height * 9 / 10 / kPictureHeightPx;
  const int multiple = std::max(1, std::min(across, down));
  return {kScreenWidthPx * multiple, kPictureHeightPx * multiple};
}

}  // namespace talvorin::platform
