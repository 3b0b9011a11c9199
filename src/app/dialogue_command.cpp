/*
 * Parses the arguments into platform options, then runs the dialogue inside the front end on the
 * platform's own keys.
 */
#include "app/dialogue_command.h"

#include "app/front_end.h"
#include "platform/platform.h"

namespace talvorin {

int run_dialogue_command(int argc, const char* const* argv, std::string_view commands) {
  const StartUp start = start_up(argc, argv, commands);
  // Without options no front end is built; the status from start-up is the command's.
  if (!start.options) return start.exit_status;
  return run_front_end(*start.options, [](FrontEnd& front_end) {
    return run_dialogue(front_end, front_end.platform().keys());
  });
}

}  // namespace talvorin
