/*
 * Makes two signals ignored, so the writes concerned fail with errors.
 */
#include "platform/posix/process_signals.h"

#include <csignal>

namespace talvorin {

void set_process_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace talvorin
