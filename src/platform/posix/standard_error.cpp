/*
 * Asks the system whether the standard error descriptor is a terminal.
 */
#include "platform/posix/standard_error.h"

#include <unistd.h>

namespace talvorin {

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace talvorin
