// The window module's one entry point: the C table of window_module.h over
// the SDL window display. Each function hands its call on to the display
// and lets nothing be thrown back across the module's edge: the one
// failure a call can meet once the window is open, memory running out, is
// given back as TALVORIN_WINDOW_OUT_OF_MEMORY.
#include <cstring>
#include <new>
#include <string>

#include "platform/keys/pc_keyboard.h"
#include "platform/startup_error.h"
#include "platform/window/window_display.h"
#include "platform/window/window_module.h"

// The module's handle is the display itself, with the keys typed in it
// that the program has not yet taken.
struct TalvorinWindow {
  talvorin::platform::WindowDisplay display;
  std::vector<talvorin::platform::KeyAction> keys;
  std::size_t keys_taken = 0;
};

namespace talvorin::platform {
namespace {

static_assert(sizeof(Key::Kind) == sizeof(TalvorinWindowKey::kind));
static_assert(sizeof(PointerEvent::Kind) == sizeof(TalvorinWindowKey::pointer_kind));

// Runs `call`, giving whether it ran out of memory.
template <class Call>
int guarded(Call call) noexcept {
  try {
    call();
    return TALVORIN_WINDOW_DONE;
  } catch (const std::bad_alloc&) {
    return TALVORIN_WINDOW_OUT_OF_MEMORY;
  }
}

void copy_error(const std::string& text, char* error, std::size_t error_size) noexcept {
  if (error == nullptr || error_size == 0) return;
  const std::size_t length = text.size() < error_size - 1 ? text.size() : error_size - 1;
  std::memcpy(error, text.data(), length);
  error[length] = '\0';
}

int can_open() noexcept {
  try {
    return WindowDisplay::can_open() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TalvorinWindow* open(const TalvorinWindowScreen* screen, int keyboard_in_use, char* error,
                     std::size_t error_size) noexcept {
  try {
    return new TalvorinWindow{WindowDisplay(*screen, keyboard_in_use != 0), {}, 0};
  } catch (const StartupError& failure) {
    copy_error(failure.message, error, error_size);
  } catch (const std::bad_alloc&) {
    copy_error("cannot open a window: out of memory", error, error_size);
  } catch (...) {
    copy_error("cannot open a window", error, error_size);
  }
  return nullptr;
}

void close(TalvorinWindow* window) noexcept { delete window; }

int screen_changed(TalvorinWindow* window) noexcept {
  return guarded([window] { window->display.screen_changed(); });
}
int ring(TalvorinWindow* window) noexcept {
  return guarded([window] { window->display.ring(); });
}
int show_now(TalvorinWindow* window) noexcept {
  return guarded([window] { window->display.show_now(); });
}
int handle_events(TalvorinWindow* window) noexcept {
  return guarded([window] { window->display.handle_events(); });
}
void restore(TalvorinWindow* window) noexcept { window->display.restore(); }

int closed(const TalvorinWindow* window) noexcept { return window->display.closed() ? 1 : 0; }

std::size_t take_keys(TalvorinWindow* window, TalvorinWindowKey* keys,
                      std::size_t capacity) noexcept {
  if (window->keys_taken == window->keys.size()) {
    window->keys.clear();
    window->keys_taken = 0;
    // Moving keys into a vector that keeps its room allocates only while
    // typing outgrows it; without room the keys stay in the display.
    if (guarded([window] { window->display.take_keys(window->keys); }) != TALVORIN_WINDOW_DONE) {
      return 0;
    }
  }
  std::size_t count = 0;
  while (count < capacity && window->keys_taken < window->keys.size()) {
    const KeyAction& action = window->keys[window->keys_taken++];
    if (action.kind == KeyAction::Kind::Pointer) {
      const PointerEvent& pointer = action.pointer;
      keys[count++] = {.event = TALVORIN_WINDOW_POINTER,
                       .kind = 0,
                       .code = 0,
                       .pointer_kind = static_cast<std::uint8_t>(pointer.kind),
                       .x_px = static_cast<std::int16_t>(pointer.x_px),
                       .y_px = static_cast<std::int16_t>(pointer.y_px),
                       .wheel_steps = pointer.wheel_steps};
    } else {
      keys[count++] = {.event = TALVORIN_WINDOW_KEY,
                       .kind = static_cast<std::uint8_t>(action.key.kind),
                       .code = action.key.code,
                       .pointer_kind = 0,
                       .x_px = 0,
                       .y_px = 0,
                       .wheel_steps = 0};
    }
  }
  return count;
}

void wait_for_event(TalvorinWindow* window, int timeout_ms) noexcept {
  window->display.wait_for_event(timeout_ms);
}

int screenshot_taken(TalvorinWindow* window, int saved, const char* detail) noexcept {
  return guarded([window, saved, detail] {
    window->display.screenshot_taken({.saved = saved != 0, .detail = detail});
  });
}

int wait_readable(TalvorinWindow* window, int fd, int timeout_ms) noexcept {
  return window->display.wait_readable(fd, timeout_ms) ? 1 : 0;
}

constexpr TalvorinWindowModule kModule = {
    .interface_number = TALVORIN_WINDOW_MODULE_INTERFACE,
    .program_version = TALVORIN_VERSION,
    .can_open = can_open,
    .open = open,
    .close = close,
    .screen_changed = screen_changed,
    .ring = ring,
    .show_now = show_now,
    .handle_events = handle_events,
    .restore = restore,
    .closed = closed,
    .take_keys = take_keys,
    .wait_for_event = wait_for_event,
    .screenshot_taken = screenshot_taken,
    .wait_readable = wait_readable,
};

}  // namespace
}  // namespace talvorin::platform

extern "C" __attribute__((visibility("default"))) const TalvorinWindowModule*
talvorin_window_module(void) {
  return &talvorin::platform::kModule;
}
