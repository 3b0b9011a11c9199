// The window back end is a module of its own, lib/talvorin/talvorin-window.so
// beside the program's bin/ folder: the one part of the program linked to
// SDL. The program loads it only when a window is wanted, so that a session
// in the terminal or without a display maps no SDL library (and starts as
// fast as a bare program), and so that the program runs where SDL is not
// installed.
//
// The module exports one C-level entry point, talvorin_window_module(),
// giving this table. Module and program are built together from the same
// sources; the interface number and the program's version in the table
// make sure a module of another build is never used.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/keys/display.h"
#include "platform/posix/fd_wait.h"
#include "platform/screen_view.h"

namespace talvorin::platform {

// Changes whenever this table or a type it passes changes.
inline constexpr int kWindowModuleInterface = 3;

// The window as the program sees it: a display with a window of its own,
// whose events are looked after while a descriptor is waited for (see
// window_display.h).
class WindowBackEnd : public Display, public OwnWindow, public DescriptorWait {};

struct WindowModule {
  int interface = 0;
  const char* program_version = "";

  // Whether SDL's video starts on the graphical display named in the
  // environment and shows a window there.
  bool (*can_open)() = nullptr;

  // Opens the window (see window_display.h), or gives null and says why
  // in `error`. Nothing is thrown across the module's edge.
  std::unique_ptr<WindowBackEnd> (*open)(const ScreenView& screen, bool keyboard_in_use,
                                         std::function<void()> take_screenshot,
                                         std::string& error) = nullptr;
};

}  // namespace talvorin::platform

// The entry point's name, for dlsym.
#define TALVORIN_WINDOW_MODULE_ENTRY "talvorin_window_module"

extern "C" const talvorin::platform::WindowModule* talvorin_window_module();
