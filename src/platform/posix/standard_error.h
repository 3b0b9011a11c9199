// Standard error as a terminal: whether a command may draw a progress line
// there (a line it rewrites, then erases).
#pragma once

namespace talvorin {

bool standard_error_is_terminal();

}  // namespace talvorin
