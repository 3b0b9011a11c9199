// A small program that drives the display back ends for real, for the tests
// under tmux and Xvfb: it shows a screen (text, a line, a circle), echoes
// the keys it reads on the screen and into a log file, and ends as the
// program does.
//
//   backend_probe run LOG [platform options]
//       q ends normally; Ctrl+C or Ctrl+Break breaks (then, with the console
//       in and out, "Hit any key to return to system" and one key); b rings
//       the bell; p shows a 16383-step progress counter and logs its time.
//   backend_probe xwd-box FILE
//       the box of pixels that are not black in an xwd picture: "x y w h"
//   backend_probe png FILE
//       a screenshot's size, palette entry 0 and the colour numbers it holds
//   backend_probe xwd-shows XWD PNG
//       whether an xwd picture of the window shows the screen of a
//       screenshot, each screen pixel at the middle of its place
//   backend_probe png-text FILE
//       the 25 text rows a screenshot shows, one a line (a cell that is no
//       character reads '?')
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "base/run_time_error.h"
#include "dialogue/text_screen.h"
#include "platform/platform.h"
#include "platform/screenshots/screenshot.h"
#include "support/key_text.h"
#include "support/screen_text.h"

namespace talvorin {
namespace {

const char* display_name(DisplayChoice display) {
  switch (display) {
    case DisplayChoice::Auto:
      return "auto";
    case DisplayChoice::Window:
      return "window";
    case DisplayChoice::Terminal:
      return "terminal";
    case DisplayChoice::None:
      return "none";
    case DisplayChoice::Browser:
      return "browser";
  }
  return "?";
}

void write_text(TextScreen& screen, std::string_view text) {
  for (char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

class Log {
 public:
  explicit Log(const char* path) : file_(path, std::ios::trunc) {}
  void line(const std::string& text) { file_ << text << std::endl; }

 private:
  std::ofstream file_;
};

void show_progress(TextScreen& screen, Log& log) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 16383; ++i) {
    screen.set_cursor(20, 1);
    std::string value = " ";
    value += std::to_string(i);
    value += ' ';
    write_text(screen, value);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  log.line("progress us=" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
}

// The probe's screen until q, the break or the end of the keys.
void probe(FrontEnd& front_end, Log& log) {
  TextScreen& screen = front_end.screen();
  Platform* const platform = &front_end.platform();
  screen.clear_screen();
  screen.select_graphics_screen();
  screen.set_colours(1, 7);

  const ConsoleFlags flags = platform->console_flags();
  write_text(screen, "TALVORIN PROBE");
  screen.line_end();
  const std::string state = std::string("display=") + display_name(platform->display()) +
                            " in=" + (flags.input_is_console ? "1" : "0") +
                            " out=" + (flags.output_is_console ? "1" : "0");
  write_text(screen, state);
  Canvas& canvas = screen.canvas();
  canvas.set_window(Real(0.0f), Real(0.0f), Real(639.0f), Real(199.0f));
  canvas.draw_line({Real(0.0f), Real(0.0f)}, {Real(639.0f), Real(49.0f)}, 4);
  canvas.draw_circle({Real(320.0f), Real(30.0f)}, Real(40.0f), 2);
  screen.set_cursor(5, 1);
  write_text(screen, "> ");
  log.line("ready " + state);

  KeySource& keys = platform->keys();
  try {
    for (;;) {
      screen.show_cursor_mark(false);
      const std::optional<Key> key = keys.wait_key();
      screen.hide_cursor_mark();
      if (!key) {
        log.line("end");
        break;
      }
      const std::string text = platform::key_text(platform::KeyAction::of(*key));
      log.line("key " + text);
      if (*key == Key::character('q')) {
        log.line("quit");
        break;
      }
      if (*key == Key::character(ascii::kCtrlC) || *key == Key::ctrl_break()) {
        keys.discard_waiting_keys();
        write_text(screen, "*Break*");
        log.line("break");
        if (flags.input_is_console && flags.output_is_console) {
          screen.line_end();
          write_text(screen, "Hit any key to return to system");
          const std::optional<Key> last = keys.wait_key();
          log.line("closing key " +
                   (last ? platform::key_text(platform::KeyAction::of(*last)) : "end"));
        }
        break;
      }
      if (*key == Key::character('b')) {
        platform->bell().ring();
        log.line("bell");
      }
      if (*key == Key::character('p')) show_progress(screen, log);
      write_text(screen, text);
      write_text(screen, " ");
    }
  } catch (const BreakRequest& request) {
    log.line(request.window_closed ? "closed" : "break request");
  }
}

int run(int argc, const char* const* argv) {
  Log log(argv[2]);
  // The platform's own options follow the log file.
  const StartUp start = start_up(argc - 2, argv + 2);
  if (!start.options) return start.exit_status;
  const int status = run_front_end(*start.options, [&log](FrontEnd& front_end) {
    probe(front_end, log);
    return RunEnding{};
  });
  // A platform that could not be opened was told; the probe ends as the
  // program does.
  if (status == 0) log.line("restored");
  return status;
}

// Reads a big-endian CARD32 of the xwd header.
std::uint32_t card32(const std::string& bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// An xwd picture of 32 bits a pixel, as 0xRRGGBB values.
struct XwdPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(std::uint32_t x, std::uint32_t y) const {
    return pixels[std::size_t{y} * width + x];
  }
};

std::optional<XwdPicture> read_xwd(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return std::nullopt;
  const std::uint32_t header_size = card32(bytes, 0);
  XwdPicture picture;
  picture.width = card32(bytes, 16);
  picture.height = card32(bytes, 20);
  const std::uint32_t byte_order = card32(bytes, 28);
  const std::uint32_t bits_per_pixel = card32(bytes, 44);
  const std::uint32_t bytes_per_line = card32(bytes, 48);
  const std::uint32_t colours = card32(bytes, 76);
  if (bits_per_pixel != 32) {
    std::cerr << "only 32 bits a pixel are read\n";
    return std::nullopt;
  }
  const std::size_t pixels_at = header_size + std::size_t{colours} * 12;
  if (bytes.size() < pixels_at + std::size_t{bytes_per_line} * picture.height) return std::nullopt;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::size_t at = pixels_at + std::size_t{y} * bytes_per_line + std::size_t{x} * 4;
      std::uint32_t pixel = 0;
      for (int i = 0; i < 4; ++i) {
        const auto byte =
            std::uint32_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])};
        pixel |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
      }
      picture.pixels.push_back(pixel & 0xFFFFFF);
    }
  }
  return picture;
}

// The box of the pixels that are not black: the screen's picture in the
// window.
struct Box {
  long left = 0, top = 0, width = 0, height = 0;
};
Box picture_box(const XwdPicture& picture) {
  long left = picture.width, top = picture.height, right = -1, bottom = -1;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == 0) continue;
      left = std::min<long>(left, x), right = std::max<long>(right, x);
      top = std::min<long>(top, y), bottom = std::max<long>(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

int xwd_box(const char* path) {
  const std::optional<XwdPicture> picture = read_xwd(path);
  if (!picture) return 1;
  const Box box = picture_box(*picture);
  std::cout << box.left << ' ' << box.top << ' ' << box.width << ' ' << box.height << '\n';
  return 0;
}

// Whether the window's picture shows the screenshot's screen: at the middle
// of each screen pixel's place in the window (where the window's smooth
// scaling mixes nothing but that pixel's own colour), its displayed colour.
int xwd_shows(const char* xwd, const char* png) {
  const std::optional<XwdPicture> window = read_xwd(xwd);
  if (!window) return 1;
  const ScreenPicture screen = read_png(png);
  const Box box = picture_box(*window);
  long differing = 0;
  for (int row = 0; row < kScreenHeightPx; ++row) {
    const auto y =
        static_cast<std::uint32_t>(box.top + (2 * row + 1) * box.height / (2 * kScreenHeightPx));
    for (int column = 0; column < kScreenWidthPx; ++column) {
      const auto x = static_cast<std::uint32_t>(box.left + (2 * column + 1) * box.width /
                                                               (2 * kScreenWidthPx));
      const Rgb colour = screen.palette[screen.colour_numbers[pixel_index(column, row)] & 15];
      const std::uint32_t expected =
          (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
      if (window->at(x, y) != expected) ++differing;
    }
  }
  std::cout << differing << " of " << kScreenWidthPx * kScreenHeightPx << " pixels differ\n";
  return differing == 0 ? 0 : 1;
}

int png_summary(const char* path) {
  const ScreenPicture picture = read_png(path);
  std::vector<bool> used(kPaletteSize);
  for (ColourNumber number : picture.colour_numbers) used[number & 15] = true;
  std::cout << picture.colour_numbers.size() << " pixels, entry 0 = " << int{picture.palette[0].red}
            << ',' << int{picture.palette[0].green} << ',' << int{picture.palette[0].blue}
            << ", colours";
  for (int i = 0; i < kPaletteSize; ++i) {
    if (used[static_cast<std::size_t>(i)]) std::cout << ' ' << i;
  }
  std::cout << '\n';
  return 0;
}

int png_text(const char* path) {
  const ScreenPicture picture = read_png(path);
  for (int row = 1; row <= kTextRows; ++row) std::cout << testing::text_row(picture, row) << '\n';
  return 0;
}

}  // namespace
}  // namespace talvorin

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "run" && argc >= 3) return talvorin::run(argc, argv);
  if (command == "xwd-box" && argc == 3) return talvorin::xwd_box(argv[2]);
  if (command == "png" && argc == 3) return talvorin::png_summary(argv[2]);
  if (command == "png-text" && argc == 3) return talvorin::png_text(argv[2]);
  if (command == "xwd-shows" && argc == 4) return talvorin::xwd_shows(argv[2], argv[3]);
  std::cerr << "usage: backend_probe run LOG [options] | xwd-box FILE | png FILE | png-text FILE"
               " | xwd-shows XWD PNG\n";
  return 2;
}
