#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

// Whether the module's table has every function.
bool complete(const TalvorinWindowModule& module) {
  return module.can_open != nullptr && module.open != nullptr && module.close != nullptr &&
         module.screen_changed != nullptr && module.ring != nullptr && module.show_now != nullptr &&
         module.handle_events != nullptr && module.restore != nullptr && module.closed != nullptr &&
         module.take_keys != nullptr && module.wait_for_event != nullptr &&
         module.screenshot_taken != nullptr && module.wait_readable != nullptr;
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

// The module's window behind the display interfaces. The screen's C struct
// lives here, its context this object, for as long as the window is open.
class ModuleWindow final : public WindowBackEnd {
 public:
  ModuleWindow(const TalvorinWindowModule& module, const ScreenView& screen,
               std::function<void()> take_screenshot)
      : module_(module), screen_(screen), take_screenshot_(std::move(take_screenshot)) {}
  ~ModuleWindow() override {
    if (window_ != nullptr) module_.close(window_);
  }
  ModuleWindow(const ModuleWindow&) = delete;
  ModuleWindow& operator=(const ModuleWindow&) = delete;

  // Opens the module's window; throws StartupError when it cannot.
  void open(bool keyboard_in_use) {
    std::array<char, 1024> error = {};
    window_ = module_.open(&table_, keyboard_in_use ? 1 : 0, error.data(), error.size());
    rethrow_screenshot_failure();
    if (window_ == nullptr) {
      throw StartupError{error[0] != '\0' ? error.data() : "cannot open a window"};
    }
  }

  void screen_changed() override { checked(module_.screen_changed(window_)); }
  void ring() override { checked(module_.ring(window_)); }
  void show_now() override { checked(module_.show_now(window_)); }
  void handle_events() override { checked(module_.handle_events(window_)); }
  void restore() override { module_.restore(window_); }
  bool closed() const override { return module_.closed(window_) != 0; }
  void take_keys(std::vector<KeyAction>& keys) override {
    std::array<TalvorinWindowKey, 64> taken = {};
    std::size_t count = 0;
    do {
      count = module_.take_keys(window_, taken.data(), taken.size());
      for (std::size_t k = 0; k < count; ++k) {
        const TalvorinWindowKey& event = taken[k];
        if (event.event == TALVORIN_WINDOW_POINTER) {
          PointerEvent pointer = PointerEvent::at(
              static_cast<PointerEvent::Kind>(event.pointer_kind), event.x_px, event.y_px);
          pointer.wheel_steps = event.wheel_steps;
          keys.push_back(KeyAction::of(pointer));
        } else {
          keys.push_back(KeyAction::of({static_cast<Key::Kind>(event.kind), event.code}));
        }
      }
    } while (count == taken.size());
  }
  void wait_for_event(int timeout_ms) override { module_.wait_for_event(window_, timeout_ms); }
  void screenshot_taken(const ScreenshotOutcome& outcome) override {
    checked(module_.screenshot_taken(window_, outcome.saved ? 1 : 0, outcome.detail.c_str()));
  }
  bool wait_readable(int fd, int timeout_ms) override {
    return module_.wait_readable(window_, fd, timeout_ms) != 0;
  }

 private:
  static const ModuleWindow& of(void* context) { return *static_cast<ModuleWindow*>(context); }

  static const std::uint8_t* pixels(void* context) noexcept {
    return of(context).screen_.pixels().data();
  }
  static void palette(void* context, std::uint8_t rgb[3 * kPaletteSize]) noexcept {
    const std::array<Rgb, kPaletteSize> colours = of(context).screen_.palette();
    for (int i = 0; i < kPaletteSize; ++i) {
      rgb[3 * i] = colours[i].red;
      rgb[3 * i + 1] = colours[i].green;
      rgb[3 * i + 2] = colours[i].blue;
    }
  }
  static std::uint64_t change_count(void* context) noexcept {
    return of(context).screen_.change_count();
  }
  static void rows_changed_since(void* context, std::uint64_t count, int* top,
                                 int* bottom) noexcept {
    const PixelRows rows = of(context).screen_.rows_changed_since(count);
    *top = rows.top;
    *bottom = rows.bottom;
  }
  // Called from inside the module: what the screenshot throws is kept, to
  // be thrown again once the module's call has returned.
  static void take_screenshot(void* context) noexcept {
    auto& window = *static_cast<ModuleWindow*>(context);
    try {
      window.take_screenshot_();
    } catch (...) {
      if (!window.screenshot_failure_) window.screenshot_failure_ = std::current_exception();
    }
  }

  void rethrow_screenshot_failure() {
    if (screenshot_failure_) std::rethrow_exception(std::exchange(screenshot_failure_, nullptr));
  }
  void checked(int outcome) {
    rethrow_screenshot_failure();
    if (outcome != TALVORIN_WINDOW_DONE) throw std::bad_alloc();
  }

  const TalvorinWindowModule& module_;
  const ScreenView& screen_;
  std::function<void()> take_screenshot_;
  std::exception_ptr screenshot_failure_;
  const TalvorinWindowScreen table_ = {
      .context = this,
      .pixels = pixels,
      .palette = palette,
      .change_count = change_count,
      .rows_changed_since = rows_changed_since,
      .take_screenshot = take_screenshot,
  };
  TalvorinWindow* window_ = nullptr;
};

}  // namespace

bool window_display_named() {
  return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER");
}

std::filesystem::path window_module_path(const std::filesystem::path& program) {
  return (program.parent_path() / kWindowModuleFolder / kWindowModuleFile).lexically_normal();
}

const TalvorinWindowModule& load_window_module() {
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
  using Entry = const TalvorinWindowModule* (*)();
  // POSIX gives a function's address from dlsym as a data pointer.
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, TALVORIN_WINDOW_MODULE_ENTRY));
  const TalvorinWindowModule* module = entry != nullptr ? entry() : nullptr;
  // The interface number is read before anything else of the table, whose
  // layout it vouches for.
  if (module == nullptr || module->interface_number != TALVORIN_WINDOW_MODULE_INTERFACE ||
      module->program_version == nullptr ||
      std::string_view(module->program_version) != TALVORIN_VERSION || !complete(*module)) {
    unusable("its back end " + path.string() +
             " belongs to another build of the program (this is " + TALVORIN_VERSION + ")");
  }
  return *module;
}

bool window_can_open() {
  if (!window_display_named()) return false;
  return load_window_module().can_open() != 0;
}

std::unique_ptr<WindowBackEnd> open_window_display(const ScreenView& screen, bool keyboard_in_use,
                                                   std::function<void()> take_screenshot) {
  auto window =
      std::make_unique<ModuleWindow>(load_window_module(), screen, std::move(take_screenshot));
  window->open(keyboard_in_use);
  return window;
}

}  // namespace talvorin::platform
