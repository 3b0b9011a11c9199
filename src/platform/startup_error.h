// A start-up that cannot go on: a bad option, a bad key script, a display
// that cannot be opened. The start-up prints "talvorin: <message>" on
// standard error and exits with status 2, before anything else happens.
#pragma once

#include <string>

namespace talvorin {

struct StartupError {
  std::string message;  // one line, without the program's name
};

}  // namespace talvorin
