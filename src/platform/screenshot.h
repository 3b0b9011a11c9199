// Screenshots: the screen as a PNG file.
//
// The PrtSc key is taken by the platform, which saves the screen as it
// stands, without the line editor's cursor mark
// (ScreenView::picture_without_cursor_mark), as talvorin-NNN.png in the
// screenshot folder. The file is 640 × 200 with a palette of the 16 colours
// currently displayed (entry 0 the background colour), 4 bits a pixel, each
// pixel's index its colour number, and a pHYs chunk of 12 : 5 pixels a
// unit, which makes a pixel 2.4 times as tall as it is wide.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/screen_view.h"

namespace talvorin {

// A screenshot could not be written or read; the message says why. This is
// not a run-time error of the program: the platform reports it and goes on.
class ScreenshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `picture` to `file`, replacing it.
void write_png(const ScreenPicture& picture, const std::filesystem::path& file);

// Saves `picture` as talvorin-NNN.png in `folder`, NNN the first unused
// number from 001 (more digits after 999), and returns the file's path. A
// file of that name is never overwritten, even if it appears meanwhile.
std::filesystem::path save_screenshot(const ScreenPicture& picture,
                                      const std::filesystem::path& folder);

// Saves the screen as it stands, without the line editor's cursor mark, as
// save_screenshot of its picture does.
std::filesystem::path save_screenshot(const ScreenView& screen,
                                      const std::filesystem::path& folder);

// Reads a screenshot back: a 640 × 200 palette PNG, its pixel indices as
// colour numbers and the first 16 palette entries.
ScreenPicture read_png(const std::filesystem::path& file);

}  // namespace talvorin
