#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/startup_error.h"

namespace talvorin::platform {

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kSdlPackage = "libsdl2-2.0-0";

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

[[noreturn]] void unusable(const std::string& why) {
  throw StartupError{"cannot open a window: " + why};
}

std::filesystem::path own_module_path() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) {
    unusable("the program's own file is unknown (/proc/self/exe), so its window back end " +
             std::string(kWindowModuleFile) + " cannot be found");
  }
  return window_module_path(program);
}

}  // namespace

bool window_display_named() {
  return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER");
}

std::filesystem::path window_module_path(const std::filesystem::path& program) {
  return (program.parent_path() / kWindowModuleFolder / kWindowModuleFile).lexically_normal();
}

const WindowModule& load_window_module() {
  const std::filesystem::path path = own_module_path();
  struct stat file = {};
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
    unusable("its back end " + path.string() + " is not installed");
  }
  // An absolute path: the dynamic linker opens this file and searches no
  // folder for it. The handle is never closed: the window's code and SDL
  // stay mapped as long as a display made by them may exist.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    const std::string text = reason != nullptr ? reason : "unknown reason";
    // The dynamic linker names the library it did not find.
    if (text.find("libSDL2") != std::string::npos) {
      unusable("the window needs the SDL 2 library " + std::string(kSdlLibrary) +
               " (Debian package " + kSdlPackage + "), which is not installed: " + text);
    }
    unusable("its back end " + path.string() + " cannot be loaded: " + text);
  }
  using Entry = const WindowModule* (*)();
  // POSIX gives a function's address from dlsym as a data pointer.
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, TALVORIN_WINDOW_MODULE_ENTRY));
  const WindowModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->interface != kWindowModuleInterface ||
      std::string_view(module->program_version) != TALVORIN_VERSION ||
      module->can_open == nullptr || module->open == nullptr) {
    unusable("its back end " + path.string() +
             " belongs to another build of the program (this is " + TALVORIN_VERSION + ")");
  }
  return *module;
}

bool window_can_open() {
  if (!window_display_named()) return false;
  return load_window_module().can_open();
}

std::unique_ptr<WindowBackEnd> open_window_display(const ScreenView& screen, bool keyboard_in_use,
                                                   std::function<void()> take_screenshot) {
  const WindowModule& module = load_window_module();
  std::string error;
  std::unique_ptr<WindowBackEnd> display =
      module.open(screen, keyboard_in_use, std::move(take_screenshot), error);
  if (!display) throw StartupError{error.empty() ? "cannot open a window" : error};
  return display;
}

}  // namespace talvorin::platform
