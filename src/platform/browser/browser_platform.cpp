// The platform of the browser edition: the page is the console.
//
//   page ──► BrowserDisplay (canvas, keys, bell) ──► Presenter, Bell
//                    └─► WindowFeed ──► queue of key actions ──► KeySource
//
// The command line has nothing to choose here: the display is the page,
// its keyboard is the program's, and both standard input and standard
// output count as the console, so that a run-time error is reported on the
// screen with its key wait. PrtSc writes talvorin-NNN.png with the
// program's own PNG writer into the page's file system and offers it as a
// download; the numbers go on across the runs of one page.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/browser_display.h"
#include "platform/browser/browser_file_system.h"
#include "platform/keys/key_feeds.h"
#include "platform/keys/session_keys.h"
#include "platform/platform.h"
#include "platform/posix/standard_output.h"
#include "platform/posix/system_clock.h"
#include "platform/screenshots/screenshot.h"

namespace talvorin {

namespace {

// Where PrtSc writes: the page's glue fills it, at start, with empty files
// of the names already given by earlier runs of the page.
constexpr const char* kScreenshotFolder = "/screenshots";

// clang-format off
// The page's address: #<command>&name=value&… (web/page/address.js reads
// it), put in place of the page's entry of the history.
EM_JS(void, page_follow_link, (const char* fragment), {
  Module.talvorinPage.followLink(UTF8ToString(fragment));
});
// clang-format on

// The page's state link: its address follows the screen, and the command
// line a key asks for goes to standard error, the browser's console.
class AddressLink final : public StateLink {
 public:
  bool has_address() const override { return true; }
  void follow(std::string_view command, std::span<const CommandArgument> arguments) override {
    std::string fragment(command);
    for (const CommandArgument& argument : arguments)
      fragment += "&" + argument.name + (argument.value.empty() ? "" : "=" + argument.value);
    page_follow_link(fragment.c_str());
  }
  std::string tell(std::string_view command_line) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(command_line.size()), command_line.data());
    return "el enlace de este estado es la direccion de la pagina";
  }
};

class BrowserSession final : public Platform {
 public:
  explicit BrowserSession(const ScreenView& screen) : screen_(screen) {
    std::error_code ignored;
    std::filesystem::create_directories(kScreenshotFolder, ignored);
    display_ = std::make_unique<platform::BrowserDisplay>(screen, [this] { take_screenshot(); });
    keys_ = std::make_unique<platform::SessionKeys>(
        *display_, display_.get(), std::make_unique<platform::WindowFeed>(*display_, *display_),
        true, [this] { take_screenshot(); });
  }

  ~BrowserSession() override { restore(); }
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  Presenter& presenter() override { return *display_; }
  KeySource& keys() override { return *keys_; }
  Bell& bell() override { return *display_; }
  ConsoleFlags console_flags() const override {
    return {.input_is_console = true, .output_is_console = true};
  }
  FileSystem& file_system() override { return file_system_; }
  Clock& clock() override { return clock_; }
  OutputSink& standard_output() override { return standard_output_; }
  StateLink& state_link() override { return state_link_; }
  DisplayChoice display() const override { return DisplayChoice::Browser; }
  void restore() override {
    standard_output_.flush();
    display_->restore();
  }

 private:
  // The screen as it stands, without the line editor's cursor mark. A
  // screenshot that cannot be written is no failure of the program's: the
  // bell says so.
  void take_screenshot() {
    try {
      const std::filesystem::path file = save_screenshot(screen_, kScreenshotFolder);
      std::ifstream in(file, std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) throw ScreenshotError("cannot read " + file.string());
      offer_download(file.filename().string(), bytes, "image/png");
      return;
    } catch (const ScreenshotError& error) {
      failed(error.what());
    } catch (const std::filesystem::filesystem_error& error) {
      failed(error.code().message());
    }
  }
  void failed(const std::string& why) {
    display_->ring();
    display_->screenshot_taken({.saved = false, .detail = why});
  }

  const ScreenView& screen_;
  std::unique_ptr<platform::BrowserDisplay> display_;
  std::unique_ptr<platform::SessionKeys> keys_;
  BrowserFileSystem file_system_;
  SystemClock clock_;
  StandardOutput standard_output_;
  AddressLink state_link_;
};

}  // namespace

std::unique_ptr<Platform> Platform::open(const PlatformOptions& /*options*/,
                                         const ScreenView& screen) {
  return std::make_unique<BrowserSession>(screen);
}

}  // namespace talvorin
