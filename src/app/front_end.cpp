#include "app/front_end.h"

#include <optional>

namespace talvorin {

FrontEnd::FrontEnd(const PlatformOptions& options)
    : platform_(Platform::open(options, screen_)),
      export_(*platform_, options.export_file),
      fail_status_(options.fail_status) {
  screen_.set_presenter(&platform_->presenter());
}

ProgramServices FrontEnd::program_services(KeySource& keys) {
  return {
      .keys = keys,
      .bell = platform_->bell(),
      .clock = platform_->clock(),
      .file_system = platform_->file_system(),
      .standard_output = platform_->standard_output(),
      .console = platform_->console_flags(),
      .fail_status = fail_status_,
  };
}

RunEnding FrontEnd::run_to_the_end(const std::function<void()>& view) {
  return talvorin::run_to_the_end(view,
                                  closing_services(screen_, program_services(platform_->keys())));
}

void FrontEnd::close() {
  export_.close();
  platform_->restore();
  export_.tell_held_faults();
}

int run_front_end(const PlatformOptions& options, const std::function<RunEnding(FrontEnd&)>& body) {
  std::optional<FrontEnd> front_end;
  try {
    front_end.emplace(options);
  } catch (const StartupError& error) {
    return report_startup_error(error);
  }
  const RunEnding ending = body(*front_end);
  front_end->close();
  return ending.exit_status;
}

RunEnding run_dialogue(FrontEnd& front_end, KeySource& keys) {
  Program program(front_end.screen(), front_end.program_services(keys));
  program.export_functions_to(front_end.function_export());
  return program.run();
}

}  // namespace talvorin
