// A file system in memory for tests: what it saw (every open, every write
// with its size, how the file ended) and the failures a test plans for the
// open, any write, the close, or a disk that holds only so many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "platform/file_system.h"

namespace talvorin::testing {

struct FileLog {
  std::vector<std::string> opened;  // the names, in order
  std::vector<std::size_t> write_sizes;
  std::string contents;
  bool closed = false;
  int closes = 0;
  int writes_after_close = 0;
  bool destroyed = false;
  std::optional<ErrorNumber> open_failure;
  std::optional<std::size_t> failing_write;  // index of the write that fails
  ErrorNumber write_failure = ErrorNumber::DiskFull;
  std::optional<ErrorNumber> close_failure;
  // A disk of this many bytes: a write stores what still fits, then raises
  // "Disk full".
  std::optional<std::size_t> capacity_bytes;
};

class MemoryFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OutputFile> open_for_writing(const std::string& name) override;

  FileLog log;
  // Called with each name before it is opened, to plan what the file meets.
  std::function<void(const std::string& name, FileLog& log)> on_open;
};

}  // namespace talvorin::testing
