#include "platform/browser/browser_display.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

namespace talvorin::platform {

namespace {

constexpr double kFramePeriod_ms = 1000.0 / 60.0;
// The page's clock is a call out of the module, dearer than a step of the
// integration: it is read at every 32nd step only. The steps come many
// times a millisecond, so a frame is late by well under one.
constexpr unsigned kStepsPerClockRead = 32;
constexpr int kKeyTextBytes = 16;

// The page's side of the display: web/page/page.js makes Module.talvorinPage.
// clang-format off
// Rows first_row … first_row + rows − 1 of the canvas's picture, `rgba`
// holding those rows only.
EM_JS(void, page_present, (const std::uint8_t* rgba, int width_px, int height_px, int first_row,
                           int rows), {
  Module.talvorinPage.present(HEAPU8.subarray(rgba, rgba + width_px * rows * 4),
                              width_px, height_px, first_row, rows);
});

// The next key event the page holds: its USB usage code and modifier bits
// (see web/page/keyboard.js), its text written as UTF-8 to `text`; -1 when none.
EM_JS(int, page_next_key, (char* text, int text_bytes), {
  const event = Module.talvorinPage.nextKey();
  if (event === null) return -1;
  stringToUTF8(event.text, text, text_bytes);
  return event.code;
});

// Resolves at the page's next turn of its event loop, after it has painted
// and handled its events.
EM_ASYNC_JS(void, page_yield, (), {
  await Module.talvorinPage.nextTurn();
});

// Resolves when the page holds a key event, or after `timeout_ms` (-1: no
// limit).
EM_ASYNC_JS(void, page_wait_key, (int timeout_ms), {
  await Module.talvorinPage.keyEvent(timeout_ms);
});

EM_JS(int, page_has_key, (), {
  return Module.talvorinPage.hasKey() ? 1 : 0;
});

EM_JS(void, page_ring, (), {
  Module.talvorinPage.ring();
});

EM_JS(void, page_program_ended, (), {
  Module.talvorinPage.programEnded();
});
// clang-format on

// Bits of the page's key code above the 16 bits of the USB usage.
constexpr int kShiftBit = 1 << 16;
constexpr int kCtrlBit = 1 << 17;
constexpr int kAltBit = 1 << 18;
constexpr int kNumLockBit = 1 << 19;
// A mouse event, not a key (web/page/mouse.js): its fields packed below.
constexpr int kPointerBit = 1 << 29;

PointerEvent pointer_of_code(int code) {
  const int x = code & 0x3FF;
  const int y = (code >> 10) & 0xFF;
  const int steps = ((code >> 18) & 0xFF) - 128;
  switch ((code >> 26) & 3) {
    case 0:
      return PointerEvent::at(PointerEvent::Kind::Press, x, y);
    case 1:
      return PointerEvent::at(PointerEvent::Kind::Motion, x, y);
    case 2:
      return PointerEvent::at(PointerEvent::Kind::Release, x, y);
    default:
      return PointerEvent::wheel(steps, x, y);
  }
}

}  // namespace

BrowserDisplay::BrowserDisplay(const ScreenView& screen, std::function<void()> take_screenshot)
    : screen_(screen),
      take_screenshot_(std::move(take_screenshot)),
      rgba_(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx * 4) {
  present();
}

// The only place that reads the program's screen. Only the band of rows
// that changed since the picture shown last goes to the canvas, as the
// screen tells it: a typed key changes one cell, and the whole picture is
// 128000 pixels.
void BrowserDisplay::present() {
  if (restored_) return;
  next_frame_ms_ = emscripten_get_now() + kFramePeriod_ms;
  const std::uint64_t change_count = screen_.change_count();
  if (frame_valid_ && change_count == shown_change_count_) return;
  const PixelRows rows = frame_valid_ ? screen_.rows_changed_since(shown_change_count_)
                                      : PixelRows{0, kScreenHeightPx};
  shown_change_count_ = change_count;
  frame_valid_ = true;
  if (rows.empty()) return;
  const std::array<Rgb, kPaletteSize> palette = screen_.palette();
  // Each colour's four bytes as one word, stored at once.
  std::array<std::array<std::uint8_t, 4>, kPaletteSize> words = {};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    words[i] = {palette[i].red, palette[i].green, palette[i].blue, 255};
  }
  const auto band_start = static_cast<std::size_t>(rows.top) * kScreenWidthPx;
  const auto band_size = static_cast<std::size_t>(rows.bottom - rows.top) * kScreenWidthPx;
  const std::span<const ColourNumber> band = screen_.pixels().subspan(band_start, band_size);
  std::uint8_t* out = rgba_.data();
  for (const ColourNumber number : band) {
    std::memcpy(out, words[number & 15].data(), 4);
    out += 4;
  }
  page_present(rgba_.data(), kScreenWidthPx, kScreenHeightPx, rows.top, rows.bottom - rows.top);
}

// The page paints only once the program hands it control, so a frame
// presented while the program draws would not be seen: the changes are
// presented at the next key wait or step of a computation, together.
void BrowserDisplay::screen_changed() {}

void BrowserDisplay::between_steps() {
  if (++steps_since_clock_read_ < kStepsPerClockRead) return;
  steps_since_clock_read_ = 0;
  if (restored_ || emscripten_get_now() < next_frame_ms_) return;
  present();
  page_yield();
  handle_events();
}

void BrowserDisplay::ring() {
  if (!restored_) page_ring();
}

void BrowserDisplay::show_now() { present(); }

void BrowserDisplay::handle_events() {
  if (restored_) return;
  std::array<char, kKeyTextBytes> text = {};
  for (;;) {
    const int code = page_next_key(text.data(), static_cast<int>(text.size()));
    if (code < 0) break;
    if ((code & kPointerBit) != 0) {
      // In its place among the keys: a key before it is taken first.
      translator_.events_done(actions_);
      actions_.push_back(KeyAction::of(pointer_of_code(code)));
      continue;
    }
    const WindowModifiers modifiers = {
        .shift = (code & kShiftBit) != 0,
        .ctrl = (code & kCtrlBit) != 0,
        .left_alt = (code & kAltBit) != 0,
        .right_alt = false,  // the page tells AltGr apart: its text is the character
        .num_lock = (code & kNumLockBit) != 0,
    };
    translator_.key_down(static_cast<UsbKey>(code & 0xFFFF), modifiers, 0, actions_);
    const std::string_view typed(text.data());
    if (!typed.empty()) translator_.text_input(typed, actions_);
    translator_.events_done(actions_);
  }
  for (const KeyAction& action : actions_) {
    if (action.kind == KeyAction::Kind::Screenshot) {
      take_screenshot_();
    } else {
      keys_.push_back(action);
    }
  }
  actions_.clear();
}

void BrowserDisplay::wait_for_event(int timeout_ms) {
  if (restored_ || timeout_ms == 0 || page_has_key() != 0) return;
  page_wait_key(timeout_ms);
}

void BrowserDisplay::screenshot_taken(const ScreenshotOutcome& outcome) {
  // The page offers a saved picture as a download; one that failed is told
  // in the browser's console (the bell has rung for it).
  if (!outcome.saved) std::fprintf(stderr, "talvorin: %s\n", outcome.detail.c_str());
}

void BrowserDisplay::take_keys(std::vector<KeyAction>& keys) {
  keys.insert(keys.end(), keys_.begin(), keys_.end());
  keys_.clear();
}

void BrowserDisplay::restore() {
  if (restored_) return;
  present();
  restored_ = true;
  page_program_ended();
}

}  // namespace talvorin::platform
