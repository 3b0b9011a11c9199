/*
 * Opens the platform without a display, feeds it a key script and checks the keys, the saved
 * screenshots and the start-up errors. The fixture gives each of its tests a folder that holds the
 * script and receives the pictures. A session test opens the platform on a text screen, gives the
 * screen the platform's presenter and selects graphics, then draws between reads, because the
 * moment of a read decides what a screenshot shows. The last test needs no folder and starts from
 * an argument array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dialogue/text_screen.h"
#include "platform/platform.h"
#include "platform/screenshots/screenshot.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;

class KeyScriptSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps runs apart. The tests look for talvorin-001.png by name, so a
    // picture left by another run would mislead them.
    folder_ =
        fs::temp_directory_path() / ("talvorin-session-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  PlatformOptions options_with_script(std::string_view script) {
    const fs::path file = folder_ / "keys.txt";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the platform opens it. Each call replaces the script of the call before.
    std::ofstream(file, std::ios::binary) << script;
    PlatformOptions options;
    options.display = DisplayChoice::None;
    options.keys_file = file.string();
    options.screenshots_folder = folder_.string();
    return options;
  }

  // Opens a platform only for its error: one that does open is dropped at once, and the fixed text
  // below is returned.
  std::string startup_error(const PlatformOptions& options) {
    TextScreen screen;
    try {
      Platform::open(options, screen);
    } catch (const StartupError& error) {
      return error.message;
    }
    return "(no error)";
  }

  fs::path folder_;
};

void write_text(TextScreen& screen, std::string_view text) {
  // char may be signed, so the cast brings codes above 127 into the range of a byte.
  for (char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

TEST_F(KeyScriptSession, KeysInOrderThenTheEnd) {
  // Declared before the platform that is opened on it, and so destroyed after it.
  TextScreen screen;
  const std::unique_ptr<Platform> platform =
      Platform::open(options_with_script("a{PrtSc}b\n{Ctrl+Left}"), screen);
  screen.set_presenter(&platform->presenter());
  screen.select_graphics_screen();
  screen.set_colours(1, 7);

  EXPECT_EQ(platform->display(), DisplayChoice::None);
  EXPECT_TRUE(platform->console_flags().input_is_console);  // a key script is the console
  EXPECT_FALSE(platform->console_flags().output_is_console);

  KeySource& keys = platform->keys();
  EXPECT_EQ(keys.wait_key(), Key::character('a'));
  write_text(screen, "uno");
  // The expected picture, copied before the read that takes the screenshot. The cursor mark is
  // turned on right after it, so a mark that got into the file would make the comparison fail.
  const ScreenPicture at_the_key = screen.picture_without_cursor_mark();
  screen.show_cursor_mark(false);
  // {PrtSc} is taken when the program reads the next key, and the program
  // never sees it.
  EXPECT_EQ(keys.wait_key(), Key::character('b'));
  screen.hide_cursor_mark();
  // Drawn after the screenshot, so a picture taken too late would contain this word and differ.
  write_text(screen, "dos");
  // A script's keys are not typed ahead: discarding keeps them.
  keys.discard_waiting_keys();
  EXPECT_EQ(keys.wait_key(), Key::character(ascii::kEnter));
  EXPECT_EQ(keys.wait_key(), Key::extended(scan::kCtrlLeft));
  EXPECT_EQ(keys.wait_key(), std::nullopt);
  EXPECT_EQ(keys.wait_key(), std::nullopt);  // and stays ended

  const ScreenPicture saved = read_png(folder_ / "talvorin-001.png");
  EXPECT_TRUE(saved.colour_numbers == at_the_key.colour_numbers)
      << "the screenshot is the screen as it stood, without the cursor mark";
  // Equal colour numbers say nothing of the colours themselves, so one palette entry is checked
  // too.
  EXPECT_EQ(saved.palette[0], (Rgb{170, 170, 170}));
  EXPECT_FALSE(fs::exists(folder_ / "talvorin-002.png"));
  platform->restore();
  platform->restore();  // idempotent
}

// A front end that works between keys looks without waiting, then draws,
// then waits: a script's {PrtSc} after the keys it took without waiting is
// taken only when it may wait, so the picture shows what those keys drew.
TEST_F(KeyScriptSession, LookingWithoutWaitingLeavesTheScreenshotToTheNextWait) {
  TextScreen screen;
  const std::unique_ptr<Platform> platform =
      Platform::open(options_with_script("ab{PrtSc}c"), screen);
  screen.set_presenter(&platform->presenter());
  screen.select_graphics_screen();
  KeySource& keys = platform->keys();
  EXPECT_FALSE(keys.live()) << "a script's keys are all there from the start";

  const auto key_of = [](KeyPoll poll) {
    EXPECT_EQ(poll.kind, KeyPoll::Kind::Key);
    return poll.key;
  };
  // A wait of 0 looks without waiting, and -1 allows waiting.
  EXPECT_EQ(key_of(keys.poll_key(0)), Key::character('a'));
  EXPECT_EQ(key_of(keys.poll_key(0)), Key::character('b'));
  // The c is already in the script, but the screenshot before it holds it back, so the answer is
  // NoneYet and not Ended.
  EXPECT_EQ(keys.poll_key(0).kind, KeyPoll::Kind::NoneYet) << "the screenshot waits";
  EXPECT_FALSE(fs::exists(folder_ / "talvorin-001.png"));
  write_text(screen, "ab drawn");
  const ScreenPicture drawn = screen.picture_without_cursor_mark();
  // This read may wait, so it first saves the picture, with "ab drawn" on it, and then returns the
  // c.
  EXPECT_EQ(key_of(keys.poll_key(-1)), Key::character('c'));
  EXPECT_TRUE(read_png(folder_ / "talvorin-001.png").colour_numbers == drawn.colour_numbers);
  EXPECT_EQ(keys.poll_key(0).kind, KeyPoll::Kind::Ended);
  EXPECT_EQ(keys.poll_key(-1).kind, KeyPoll::Kind::Ended);
}

TEST_F(KeyScriptSession, StartUpErrors) {
  const std::string bad_name = startup_error(options_with_script("ok\n{Nope}"));
  EXPECT_NE(bad_name.find("keys.txt:2: unknown key {Nope}"), std::string::npos) << bad_name;

  // A key script that cannot be read is refused with the reason.
  struct Unreadable {
    fs::path file;
    const char* reason;
  };
  fs::create_directories(folder_ / "a folder");
  std::ofstream(folder_ / "plain.txt") << "1\n";
  const Unreadable unreadable[] = {
      {folder_ / "absent.txt", "No such file or directory"},
      {folder_ / "a folder", "Is a directory"},
      {folder_ / "plain.txt" / "x", "Not a directory"},
  };
  for (const Unreadable& row : unreadable) {
    // Each row starts from options that would open, so the key script's path is the only fault.
    PlatformOptions options = options_with_script("");
    options.keys_file = row.file.string();
    EXPECT_EQ(startup_error(options),
              "cannot read the key script " + row.file.string() + ": " + row.reason);
  }

  PlatformOptions no_folder = options_with_script("");
  no_folder.screenshots_folder = (folder_ / "absent").string();
  EXPECT_EQ(startup_error(no_folder),
            "the screenshot folder " + no_folder.screenshots_folder + " does not exist");
}

TEST(StartUp, HelpVersionAndUsageErrors) {
  // Unlike the lists given to the parser alone, these arrays begin with the program's name, which
  // the count of 2 includes.
  const char* help[] = {"talvorin", "--help"};
  const char* version[] = {"talvorin", "--version"};
  const char* bad[] = {"talvorin", "--colour"};
  const char* run[] = {"talvorin", "--display=none"};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(start_up(2, help).exit_status, 0);
  EXPECT_EQ(start_up(2, version).exit_status, 0);
  const StartUp failed = start_up(2, bad);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(failed.options.has_value());
  EXPECT_EQ(failed.exit_status, 2);
  // Help, then version, in the order of the calls. The equality also shows that the refused line
  // wrote nothing to standard output.
  EXPECT_EQ(out, help_text() + version_text());
  // The 39 characters end just inside the usage part, which shows that it follows the error
  // without repeating it here.
  EXPECT_EQ(err.substr(0, 39), "talvorin: unknown option '--colour' (us");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);  // one line

  const StartUp ok = start_up(2, run);
  ASSERT_TRUE(ok.options.has_value());
  EXPECT_EQ(ok.options->display, DisplayChoice::None);
}

}  // namespace
}  // namespace talvorin
