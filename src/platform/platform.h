// The platform: everything outside the program (display, keyboard, bell,
// console flags, file system, clock, standard output), chosen by the
// command-line options and given back at the end. This is the one entry
// point the start-up uses (app/front_end.h takes steps 2 to 4 for every
// front end of the program and for the probe). Each target has its own implementation
// of Platform::open: the native one (platform/native/) chooses among the
// window, the terminal and none; the browser edition's (platform/browser/)
// is the page.
//
// Call order:
//   1. start_up(argc, argv): parses the options; --help, --version and a
//      bad option are handled there (print, then exit with 0 or 2).
//   2. Platform::open(options, screen): sets the process's signals, reads
//      the key script, detects the facts the start-up rules decide on and
//      carries out their choice: opens the back end (the window, or the
//      terminal's own screen and raw mode with its signal handlers), the
//      key feed and the console flags. A failure here is a StartupError:
//      print it and exit with 2, as for a bad option.
//   3. screen.set_presenter(&platform.presenter()); the program then reads
//      keys from keys(), rings bell(), writes its results file through
//      file_system() and its reports through standard_output(), reads the
//      date from clock(); the closing steps read console_flags().
//   4. restore() as the closing steps' display restore: standard output
//      flushed, the window closed, the terminal's own screen left and its
//      settings and signal handling given back. (Destroying the Platform
//      restores too, and an exit or a fatal signal without either restores
//      the terminal anyway.)
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/console_flags.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "platform/options.h"
#include "platform/output_sink.h"
#include "platform/presenter.h"
#include "platform/screen_view.h"
#include "platform/startup_error.h"
#include "platform/state_link.h"

namespace talvorin {

class Platform {
 public:
  // Throws StartupError. `screen` must outlive the Platform.
  static std::unique_ptr<Platform> open(const PlatformOptions& options, const ScreenView& screen);

  virtual ~Platform() = default;
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Each called at step 3, and the services used from then to step 4.
  virtual Presenter& presenter() = 0;
  virtual KeySource& keys() = 0;
  virtual Bell& bell() = 0;
  virtual ConsoleFlags console_flags() const = 0;
  virtual FileSystem& file_system() = 0;
  virtual Clock& clock() = 0;
  // Where run-time error reports go when standard output is not the
  // console.
  virtual OutputSink& standard_output() = 0;
  // Where a front end hands out the command line or the link of its
  // screen (platform/state_link.h).
  virtual StateLink& state_link() = 0;
  // The back end in use: `auto` resolved.
  virtual DisplayChoice display() const = 0;

  // Step 4: flushes standard output, then gives the display and the
  // terminal back as found at start. Idempotent.
  virtual void restore() = 0;
};

// Step 1 of the start-up: the options of `argv`, or the exit status when the
// program ends here (after printing the help or the version on standard
// output, or the usage error on standard error).
struct StartUp {
  std::optional<PlatformOptions> options;  // run with these
  int exit_status = 0;                     // otherwise exit with this
};
// `commands`: the help's list of the program's other commands (help_text).
StartUp start_up(int argc, const char* const* argv, std::string_view commands = {});

// Prints a StartupError as "talvorin: <message>" on standard error; the
// status to exit with (2).
int report_startup_error(const StartupError& error);

}  // namespace talvorin
