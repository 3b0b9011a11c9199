// The file system of a POSIX system, with the run-time error that each
// failure of the system ends the run with.
#pragma once

#include "base/run_time_error.h"
#include "platform/file_system.h"

namespace talvorin {

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OutputFile> open_for_writing(const std::string& name) override;
};

// The run-time error for the errno of a failing open, write or close.
ErrorNumber error_for_failed_open(int error_code);
ErrorNumber error_for_failed_write(int error_code);
ErrorNumber error_for_failed_close(int error_code);

}  // namespace talvorin
