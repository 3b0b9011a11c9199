// The program's side of the window module (window_module.h): finding it,
// loading it and opening the window through it, its C table seen as the
// display interfaces that the rest of the platform drives.
//
// The module is looked for at one place only, relative to the program's
// own file as the kernel names it (/proc/self/exe): <bin>/../lib/talvorin/
// talvorin-window.so, in the build tree as in an installed tree. Nothing
// from the environment or the current folder can make the program load
// another file. (The module's own libraries, SDL's among them, are found
// by the dynamic linker as for any program.) A loaded module stays loaded
// to the end of the process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/keys/display.h"
#include "platform/posix/fd_wait.h"
#include "platform/screen_view.h"
#include "platform/window/window_module.h"

namespace talvorin::platform {

// The window as the program sees it: a display with a window of its own,
// whose events are looked after while a descriptor is waited for (see
// window_display.h). A failure of the module's that it reports (memory
// running out) is thrown here as std::bad_alloc, and what the screenshot
// call throws is thrown again from the call of the window's that made it.
class WindowBackEnd : public Display, public OwnWindow, public DescriptorWait {};

// The module's file name, and its folder relative to the program's.
inline constexpr const char* kWindowModuleFile = "talvorin-window.so";
inline constexpr const char* kWindowModuleFolder = "../lib/talvorin";

// Whether a graphical display is named in the environment (DISPLAY,
// WAYLAND_DISPLAY or SDL_VIDEODRIVER): without one no window is tried.
bool window_display_named();

// Where the module of the program file `program` is.
std::filesystem::path window_module_path(const std::filesystem::path& program);

// The module of this program; throws StartupError saying why it cannot be
// used: not installed, the SDL library it needs missing, of another build.
const TalvorinWindowModule& load_window_module();

// Whether a window opens: a display is named and the module, once loaded,
// starts SDL's video on it. Throws StartupError when a display is named but
// the module cannot be loaded.
bool window_can_open();

// Opens the window through the module; throws StartupError when it cannot.
std::unique_ptr<WindowBackEnd> open_window_display(const ScreenView& screen, bool keyboard_in_use,
                                                   std::function<void()> take_screenshot);

}  // namespace talvorin::platform
