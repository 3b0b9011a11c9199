// The platform session: from the options to a display, a key feed and the
// one key queue between them.
//
//   options ──► display (window | terminal | none) ──► Presenter, Bell
//           └─► feed (script | terminal | window | redirected bytes)
//                      └─► queue of key actions ──► KeySource::wait_key
//
// A screenshot action in the queue (a key script's {PrtSc}) is carried out
// when the program reads it; the window carries out its PrtSc at once.
#include "platform/platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "failures/run_time_error.h"
#include "platform/private/display.h"
#include "platform/private/key_feeds.h"
#include "platform/private/key_script.h"
#include "platform/private/none_display.h"
#include "platform/private/session_keys.h"
#include "platform/private/terminal_display.h"
#include "platform/private/terminal_mode.h"
#include "platform/private/window_display.h"
#include "platform/screenshot.h"

namespace talvorin {

namespace {

using platform::Display;
using platform::KeyAction;
using platform::KeyFeed;
using platform::SessionKeys;

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

bool is_dev_null(int fd) {
  struct stat stream = {};
  struct stat null_device = {};
  return ::fstat(fd, &stream) == 0 && ::stat("/dev/null", &null_device) == 0 &&
         S_ISCHR(stream.st_mode) && stream.st_rdev == null_device.st_rdev;
}

std::vector<KeyAction> read_key_script(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  if (!file) throw StartupError{"cannot read the key script " + file_name};
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw StartupError{"cannot read the key script " + file_name};
  return platform::parse_key_script(text.str(), file_name);
}

class Session final : public Platform {
 public:
  Session(const PlatformOptions& options, const TextScreen& screen)
      : screen_(screen), screenshots_folder_(options.screenshots_folder) {
    // A pipe whose reader has gone (standard output, or a results file on
    // a named pipe) makes a write fail with EPIPE instead of ending the
    // process by SIGPIPE: the results file then ends the run with its
    // report, and a report nobody reads still ends with exit status 0.
    // Ignored before the terminal's handlers are installed, so they leave
    // it ignored.
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<std::vector<KeyAction>> script;
    if (options.keys_file) script = read_key_script(*options.keys_file);
    if (options.screenshots_folder != "." &&
        !std::filesystem::is_directory(options.screenshots_folder)) {
      throw StartupError{"the screenshot folder " + options.screenshots_folder + " does not exist"};
    }

    const bool input_is_terminal = ::isatty(kStandardInput) == 1;
    const bool output_is_terminal = ::isatty(kStandardOutput) == 1;
    const auto screenshot = [this] { take_screenshot(); };

    display_choice_ = options.display;
    if (display_choice_ == DisplayChoice::Auto) {
      display_choice_ = output_is_terminal ? DisplayChoice::Terminal : DisplayChoice::None;
      if (platform::WindowDisplay::can_open()) display_choice_ = DisplayChoice::Window;
    }

    // With the window, a standard input of /dev/null (a desktop launcher's)
    // is the console, and the window's keyboard is read.
    const bool window = display_choice_ == DisplayChoice::Window;
    const bool window_keyboard =
        window && !script && (input_is_terminal || is_dev_null(kStandardInput));
    if (window) {
      try {
        display_ = std::make_unique<platform::WindowDisplay>(screen, window_keyboard, screenshot);
      } catch (const StartupError&) {
        if (options.display == DisplayChoice::Window) throw;
        // auto: the display named in the environment did not take a window.
        display_choice_ = output_is_terminal ? DisplayChoice::Terminal : DisplayChoice::None;
      }
    }
    if (display_choice_ == DisplayChoice::Terminal) {
      display_ = std::make_unique<platform::TerminalDisplay>(screen, kStandardOutput);
    } else if (display_choice_ == DisplayChoice::None) {
      display_ = std::make_unique<platform::NoneDisplay>();
    }

    std::unique_ptr<KeyFeed> feed;
    bool holds_typed_ahead = false;
    if (script) {
      feed = std::make_unique<platform::ScriptFeed>(std::move(*script));
    } else if (display_choice_ == DisplayChoice::Window && window_keyboard) {
      feed = std::make_unique<platform::WindowFeed>();
      holds_typed_ahead = true;
    } else if (input_is_terminal) {
      platform::enter_raw_mode(kStandardInput);
      feed = std::make_unique<platform::TerminalFeed>(kStandardInput);
      holds_typed_ahead = true;
    } else {
      feed = std::make_unique<platform::ByteFeed>(kStandardInput);
    }

    flags_.input_is_console = script.has_value() || input_is_terminal ||
                              (display_choice_ == DisplayChoice::Window && window_keyboard);
    flags_.output_is_console = output_is_terminal && display_choice_ != DisplayChoice::None;
    keys_ =
        std::make_unique<SessionKeys>(*display_, std::move(feed), holds_typed_ahead, screenshot);
  }

  ~Session() override { restore(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Presenter& presenter() override { return *display_; }
  KeySource& keys() override { return *keys_; }
  Bell& bell() override { return *display_; }
  ConsoleFlags console_flags() const override { return flags_; }
  DisplayChoice display() const override { return display_choice_; }

  void restore() override {
    if (display_) display_->restore();
    platform::restore_terminal();
  }

 private:
  // PrtSc: the screen as it stands, without the line editor's cursor mark.
  // A screenshot that cannot be written is no failure of the program's: the
  // bell says so.
  void take_screenshot() {
    try {
      save_screenshot(screen_.picture_without_cursor_mark(), screenshots_folder_);
    } catch (const ScreenshotError&) {
      display_->ring();
    } catch (const std::filesystem::filesystem_error&) {
      display_->ring();
    }
  }

  const TextScreen& screen_;
  std::filesystem::path screenshots_folder_;
  DisplayChoice display_choice_ = DisplayChoice::Auto;
  std::unique_ptr<Display> display_;
  std::unique_ptr<SessionKeys> keys_;
  ConsoleFlags flags_;
};

}  // namespace

std::unique_ptr<Platform> Platform::open(const PlatformOptions& options, const TextScreen& screen) {
  return std::make_unique<Session>(options, screen);
}

}  // namespace talvorin
