// A front end assembled: the text screen, the platform the display options
// open over it, the export of computed functions (held while the terminal
// shows the screen), and the closing steps around what the front end runs.
// Every front end of the program (the dialogue, the explorer, the
// spectrum's diagram) is put together here, so that each command says only
// what is its own: what it runs on the screen.
//
// run_front_end(options, body):
//   1. opens the platform over a new screen and makes the screen present
//      through it (a platform that cannot be opened is told on standard
//      error: exit status 2);
//   2. runs body(front_end), which runs its views through the front end's
//      closing steps (run_to_the_end) or a Program's;
//   3. closes the export, restores the platform, then tells the export's
//      held faults; the exit status is that of body's RunEnding.
#pragma once

#include <functional>
#include <memory>

#include "app/closing_steps.h"
#include "app/held_export.h"
#include "app/program.h"
#include "dialogue/text_screen.h"
#include "platform/key_source.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "results/function_export.h"

namespace talvorin {

class FrontEnd {
 public:
  // Opens the platform `options` choose over the screen. Throws StartupError.
  explicit FrontEnd(const PlatformOptions& options);
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  TextScreen& screen() { return screen_; }
  Platform& platform() { return *platform_; }
  // The export --export asks for, or null without one.
  FunctionExport* function_export() { return export_.function_export(); }

  // The platform's services for a dialogue that reads `keys`.
  ProgramServices program_services(KeySource& keys);
  // `view` on the platform's keys, then the closing steps (no files to
  // close; a report's address has step 0).
  RunEnding run_to_the_end(const std::function<void()>& view);

  // After the run: the export closed, the platform restored, the export's
  // held faults told.
  void close();

 private:
  TextScreen screen_;
  std::unique_ptr<Platform> platform_;
  HeldExport export_;
  bool fail_status_ = false;
};

// Steps 1 to 3 above; returns the exit status.
int run_front_end(const PlatformOptions& options, const std::function<RunEnding(FrontEnd&)>& body);

// The dialogue on the front end, reading `keys`, its functions exported
// with --export; the dialogue's own closing steps.
RunEnding run_dialogue(FrontEnd& front_end, KeySource& keys);

}  // namespace talvorin
