// The window module's one entry point: the table of window_module.h over
// the SDL window display.
#include <new>

#include "platform/startup_error.h"
#include "platform/window/window_display.h"
#include "platform/window/window_module.h"

namespace talvorin::platform {
namespace {

std::unique_ptr<WindowBackEnd> open_window(const ScreenView& screen, bool keyboard_in_use,
                                           std::function<void()> take_screenshot,
                                           std::string& error) {
  try {
    return std::make_unique<WindowDisplay>(screen, keyboard_in_use, std::move(take_screenshot));
  } catch (const StartupError& failure) {
    error = failure.message;
  } catch (const std::bad_alloc&) {
    error = "cannot open a window: out of memory";
  }
  return nullptr;
}

bool can_open_window() { return WindowDisplay::can_open(); }

constexpr WindowModule kModule = {
    .interface = kWindowModuleInterface,
    .program_version = TALVORIN_VERSION,
    .can_open = can_open_window,
    .open = open_window,
};

}  // namespace
}  // namespace talvorin::platform

extern "C" __attribute__((visibility("default"))) const talvorin::platform::WindowModule*
talvorin_window_module() {
  return &talvorin::platform::kModule;
}
