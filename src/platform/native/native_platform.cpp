// The native platform session: from the options to a display, a key feed
// and the one key queue between them, with the system's file system, clock
// and standard output. The start-up rules (startup_rules.h) choose
// which; the session detects the facts they decide on and carries the
// choice out.
//
//   options ──► display (window | terminal | none) ──► Presenter, Bell
//           └─► feed (script | terminal | window | redirected bytes)
//                      └─► queue of key actions ──► KeySource::wait_key
//
// A feed that reads a descriptor waits through the display's
// DescriptorWait; the window's own feed through its OwnWindow.
//
// A screenshot action in the queue (a key script's {PrtSc}) is carried out
// when the program reads it; the window carries out its PrtSc at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/keys/display.h"
#include "platform/keys/key_feeds.h"
#include "platform/keys/key_script.h"
#include "platform/keys/none_display.h"
#include "platform/keys/session_keys.h"
#include "platform/native/startup_rules.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/process_signals.h"
#include "platform/posix/standard_output.h"
#include "platform/posix/system_clock.h"
#include "platform/screenshots/screenshot.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_feed.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/window/window_loader.h"

namespace talvorin {

namespace {

using platform::DescriptorWait;
using platform::Display;
using platform::KeyAction;
using platform::KeyFeed;
using platform::OwnWindow;
using platform::SessionKeys;

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr std::size_t kMostKeyScriptBytes = std::size_t{1} << 20;

bool is_dev_null(int fd) {
  struct stat stream = {};
  struct stat null_device = {};
  return ::fstat(fd, &stream) == 0 && ::stat("/dev/null", &null_device) == 0 &&
         S_ISCHR(stream.st_mode) && stream.st_rdev == null_device.st_rdev;
}

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether a window opens, for `auto` only: an explicit display needs no
// such fact, and the terminal and none never load the window module (nor
// SDL). Without a display named in the environment nothing is loaded
// either. A display named but the module unusable (SDL not installed) is
// said in `notice`.
bool window_opens(const PlatformOptions& options, std::string& notice) {
  if (options.display != DisplayChoice::Auto) return false;
  try {
    return platform::window_can_open();
  } catch (const StartupError& error) {
    notice = error.message;
    return false;
  }
}

// What the start-up rules decide on, as found now.
StartupFacts detect_facts(const PlatformOptions& options, std::string& notice) {
  return {
      .display = options.display,
      .key_script = options.keys_file.has_value(),
      .input_is_terminal = ::isatty(kStandardInput) == 1,
      .input_is_dev_null = is_dev_null(kStandardInput),
      .output_is_terminal = ::isatty(kStandardOutput) == 1,
      .window_opens = window_opens(options, notice),
      .term = environment("TERM"),
      .colorterm = environment("COLORTERM"),
  };
}

// The key script is read whole at start-up, so that a file that cannot be
// read (missing, a folder, not readable) is refused with its reason before
// anything else happens, instead of running as an empty script. A script
// of more than kMostKeyScriptBytes is refused as well, found while reading
// (a pipe or a device such as /dev/zero has no size to look at first): a
// whole session is a few dozen bytes, and the keys of a script take a
// few times its size in memory.
std::vector<KeyAction> read_key_script(const std::string& file_name) {
  const auto refuse = [&file_name](const std::string& why) {
    throw StartupError{"cannot read the key script " + file_name + ": " + why};
  };
  const int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refuse(std::generic_category().message(errno));
  std::string text;
  std::array<char, 4096> buffer = {};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      refuse(std::generic_category().message(error));
    }
    if (count == 0) break;
    if (text.size() + static_cast<std::size_t>(count) > kMostKeyScriptBytes) {
      ::close(fd);
      refuse("it holds more than " + std::to_string(kMostKeyScriptBytes) +
             " bytes (1 MiB), the most a key script may hold");
    }
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
  return platform::parse_key_script(text, file_name);
}

// Why the screenshot folder cannot be used, or nothing when it can.
std::optional<std::string> unusable_screenshot_folder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return "the screenshot folder " + folder + " does not exist";
  }
  if (error) return "the screenshot folder " + folder + " cannot be used: " + error.message();
  if (status.type() != std::filesystem::file_type::directory) {
    return "the screenshot folder " + folder + " is not a folder";
  }
  return std::nullopt;
}

// The native state link: the command lines on standard error, at once, or,
// while the terminal shows the screen (its own output is the same
// terminal), once the terminal is given back; the page's address has no
// counterpart here.
class StandardErrorLink final : public StateLink {
 public:
  void hold_while_terminal_shows() { hold_ = true; }
  bool has_address() const override { return false; }
  void follow(std::string_view /*command*/,
              std::span<const CommandArgument> /*arguments*/) override {}
  std::string tell(std::string_view command_line) override {
    std::string line = std::string(command_line) + "\n";
    if (hold_) {
      held_.push_back(std::move(line));
      return "orden de este estado: en la salida de errores al salir";
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return "orden de este estado: en la salida de errores";
  }
  // After the terminal is given back: the lines held.
  void tell_held() {
    for (const std::string& line : held_) std::fputs(line.c_str(), stderr);
    held_.clear();
  }

 private:
  bool hold_ = false;
  std::vector<std::string> held_;
};

class PlatformSession final : public Platform {
 public:
  PlatformSession(const PlatformOptions& options, const ScreenView& screen)
      : screen_(screen),
        screenshots_folder_(options.screenshots_folder),
        screenshot_aspect_(options.screenshot_aspect) {
    // Before the terminal's handlers are installed, so they leave these
    // settings as they are.
    set_process_signals();
    std::optional<std::vector<KeyAction>> script;
    if (options.keys_file) script = read_key_script(*options.keys_file);
    if (options.screenshots_folder != ".") {
      if (auto why = unusable_screenshot_folder(options.screenshots_folder)) {
        throw StartupError{std::move(*why)};
      }
    }

    std::string notice;
    StartupFacts facts = detect_facts(options, notice);
    // `auto` goes on without the window, as when none opens; the user is
    // told why there is none.
    if (!notice.empty()) std::fprintf(stderr, "talvorin: %s\n", notice.c_str());
    StartupChoice choice = choose_startup(facts);
    const auto screenshot = [this] { take_screenshot(); };
    if (choice.display == DisplayChoice::Window) {
      try {
        open_display(platform::open_window_display(screen, choice.window_keyboard, screenshot));
      } catch (const StartupError&) {
        if (options.display == DisplayChoice::Window) throw;
        // auto: the display named in the environment did not take a window.
        facts.window_opens = false;
        choice = choose_startup(facts);
      }
    }
    if (choice.display == DisplayChoice::Terminal) {
      open_display(std::make_unique<platform::TerminalDisplay>(screen, kStandardOutput,
                                                               choice.colour_depth));
    } else if (choice.display == DisplayChoice::None) {
      open_display(std::make_unique<platform::NoneDisplay>());
    }

    std::unique_ptr<KeyFeed> feed;
    switch (choice.keys) {
      case KeyFeedChoice::Script:
        feed = std::make_unique<platform::ScriptFeed>(std::move(*script));
        break;
      case KeyFeedChoice::Window:
        feed = std::make_unique<platform::WindowFeed>(*display_, *window_);
        break;
      case KeyFeedChoice::Terminal:
        platform::enter_raw_mode(kStandardInput);
        feed = std::make_unique<platform::TerminalFeed>(kStandardInput, *descriptor_wait_);
        break;
      case KeyFeedChoice::Bytes:
        feed = std::make_unique<platform::ByteFeed>(kStandardInput, *descriptor_wait_);
        break;
    }

    display_choice_ = choice.display;
    if (choice.display == DisplayChoice::Terminal) state_link_.hold_while_terminal_shows();
    flags_ = choice.console;
    keys_ = std::make_unique<SessionKeys>(*display_, window_, std::move(feed),
                                          choice.holds_typed_ahead, screenshot);
  }

  ~PlatformSession() override { restore(); }
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  Presenter& presenter() override { return *display_; }
  KeySource& keys() override { return *keys_; }
  Bell& bell() override { return *display_; }
  ConsoleFlags console_flags() const override { return flags_; }
  FileSystem& file_system() override { return file_system_; }
  Clock& clock() override { return clock_; }
  OutputSink& standard_output() override { return standard_output_; }
  StateLink& state_link() override { return state_link_; }
  DisplayChoice display() const override { return display_choice_; }

  void restore() override {
    standard_output_.flush();
    if (display_) display_->restore();
    platform::restore_terminal();
    for (const std::string& line : untold_screenshot_failures_) std::fputs(line.c_str(), stderr);
    untold_screenshot_failures_.clear();
    state_link_.tell_held();
  }

 private:
  // The display, seen also as what its feeds wait through: every native
  // display waits on descriptors, and the window has its own keyboard.
  template <class Opened>
  void open_display(std::unique_ptr<Opened> display) {
    descriptor_wait_ = display.get();
    if constexpr (std::is_base_of_v<OwnWindow, Opened>) window_ = display.get();
    display_ = std::move(display);
  }

  // PrtSc: the screen as it stands, without the line editor's cursor mark.
  // A screenshot that cannot be written is no failure of the program's: the
  // bell says so, and why is told where the user looks: the window's title,
  // else a line on standard error. The terminal's line waits until its
  // screen is given back, so that the program's screen does not hide it.
  void take_screenshot() {
    platform::ScreenshotOutcome outcome;
    try {
      const std::filesystem::path file =
          save_screenshot(screen_, screenshots_folder_, screenshot_aspect_);
      outcome = {.saved = true, .detail = file.filename().string()};
    } catch (const ScreenshotError& error) {
      outcome = {.saved = false, .detail = error.what()};
    } catch (const std::filesystem::filesystem_error& error) {
      outcome = {.saved = false, .detail = error.code().message()};
    }
    if (!outcome.saved) {
      display_->ring();
      if (window_ == nullptr) {
        const std::string line = "talvorin: screenshot not saved: " + outcome.detail + "\n";
        if (display_choice_ == DisplayChoice::Terminal) {
          untold_screenshot_failures_.push_back(line);
        } else {
          std::fputs(line.c_str(), stderr);
        }
      }
    }
    if (window_ != nullptr) window_->screenshot_taken(outcome);
  }

  const ScreenView& screen_;
  std::filesystem::path screenshots_folder_;
  ScreenshotAspect screenshot_aspect_ = ScreenshotAspect::Native;
  DisplayChoice display_choice_ = DisplayChoice::Auto;
  std::unique_ptr<Display> display_;
  DescriptorWait* descriptor_wait_ = nullptr;
  OwnWindow* window_ = nullptr;
  std::unique_ptr<SessionKeys> keys_;
  ConsoleFlags flags_;
  PosixFileSystem file_system_;
  SystemClock clock_;
  StandardOutput standard_output_;
  StandardErrorLink state_link_;
  // The terminal's screenshot failures, told on standard error at restore().
  std::vector<std::string> untold_screenshot_failures_;
};

}  // namespace

std::unique_ptr<Platform> Platform::open(const PlatformOptions& options, const ScreenView& screen) {
  return std::make_unique<PlatformSession>(options, screen);
}

}  // namespace talvorin
