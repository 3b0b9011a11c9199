#include "support/memory_file_system.h"

#include <algorithm>

namespace talvorin::testing {

namespace {

class MemoryFile final : public OutputFile {
 public:
  explicit MemoryFile(FileLog& log) : log_(log) {}
  ~MemoryFile() override { log_.destroyed = true; }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  void write(std::span<const std::uint8_t> bytes) override {
    if (log_.closed) ++log_.writes_after_close;
    if (log_.failing_write == log_.write_sizes.size()) {
      raise(log_.write_failure, Subsystem::Results);
    }
    log_.write_sizes.push_back(bytes.size());
    std::size_t room = bytes.size();
    if (log_.capacity_bytes) room = *log_.capacity_bytes - log_.contents.size();
    log_.contents.append(bytes.begin(),
                         bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
    if (room < bytes.size()) raise(ErrorNumber::DiskFull, Subsystem::Results);
  }

  void close() override {
    log_.closed = true;
    ++log_.closes;
    if (log_.close_failure) raise(*log_.close_failure, Subsystem::Results);
  }

 private:
  FileLog& log_;
};

}  // namespace

std::unique_ptr<OutputFile> MemoryFileSystem::open_for_writing(const std::string& name) {
  if (on_open) on_open(name, log);
  if (log.open_failure) raise(*log.open_failure, Subsystem::Results);
  log.opened.push_back(name);
  return std::make_unique<MemoryFile>(log);
}

}  // namespace talvorin::testing
