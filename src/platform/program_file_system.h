// The file system the program's results file is written to: the system's
// own, or in the browser edition the page's, which offers the closed file
// as a download.
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/browser_file_system.h"
namespace talvorin {
using ProgramFileSystem = BrowserFileSystem;
}
#else
#include "platform/posix_file_system.h"
namespace talvorin {
using ProgramFileSystem = PosixFileSystem;
}
#endif
