#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace talvorin {

namespace {

[[noreturn]] void raise_results_error(ErrorNumber number) { raise(number, Subsystem::Results); }

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(int descriptor) : descriptor_(descriptor) {}
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  ~PosixOutputFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  void write(std::span<const std::uint8_t> bytes) override {
    // A write may store only part of what it is given; the rest is written
    // after it. Only a write that stores nothing, or fails, ends the run.
    while (!bytes.empty()) {
      const ssize_t stored = ::write(descriptor_, bytes.data(), bytes.size());
      if (stored < 0) {
        if (errno == EINTR) continue;
        raise_results_error(error_for_failed_write(errno));
      }
      if (stored == 0) raise_results_error(ErrorNumber::DiskFull);
      bytes = bytes.subspan(static_cast<std::size_t>(stored));
    }
  }

  void close() override {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // On Linux the descriptor is released even when close() is interrupted,
    // so an interruption is not a failure and the call is not repeated.
    if (::close(descriptor) != 0 && errno != EINTR) {
      raise_results_error(error_for_failed_close(errno));
    }
  }

 private:
  int descriptor_ = -1;
};

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::open_for_writing(const std::string& name) {
  // A NUL would silently cut the name short.
  if (name.empty() || name.find('\0') != std::string::npos) {
    raise_results_error(ErrorNumber::BadFileName);
  }
  // Under a file size limit the write that passes it fails with EFBIG
  // ("Disk full"), SIGXFSZ being ignored since the start-up
  // (process_signals.h).
  // Opened without blocking, so that a named pipe with no reader is refused
  // ("Device unavailable") instead of hanging the program; writes then block
  // as usual.
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) raise_results_error(error_for_failed_open(errno));
  auto file = std::make_unique<PosixOutputFile>(descriptor);
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    raise_results_error(ErrorNumber::DeviceIOError);
  }
  return file;
}

ErrorNumber error_for_failed_open(int error_code) {
  switch (error_code) {
    case ENOENT:   // a folder of the path does not exist
    case ENOTDIR:  // a part of the path that should be a folder is a file
    case ELOOP:    // the path's symbolic links never end in a folder
      return ErrorNumber::PathNotFound;
    case EACCES:  // a read-only file, or a folder that refuses a new file
    case EISDIR:  // the name is a folder
    case ENOSPC:  // no room for a new file: its creation is refused
    case EDQUOT:
    case EMLINK:
      return ErrorNumber::PathFileAccessError;
    case EROFS:    // a read-only file system: the disk is write-protected
    case EPERM:    // an immutable file
    case ETXTBSY:  // a program that is running: the file is in use
    case EAGAIN:   // a lease held by another program
    case EBUSY:
      return ErrorNumber::PermissionDenied;
    case EMFILE:
    case ENFILE:
      return ErrorNumber::TooManyFiles;
    case ENAMETOOLONG:
      return ErrorNumber::BadFileName;
    case ENXIO:  // a device that is not there, or a pipe with no reader
    case ENODEV:
      return ErrorNumber::DeviceUnavailable;
    case EIO:
      return ErrorNumber::DeviceIOError;
    default:  // any other refusal of the open
      return ErrorNumber::TooManyFiles;
  }
}

ErrorNumber error_for_failed_write(int error_code) {
  switch (error_code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file may not grow: its bytes cannot all be stored
      return ErrorNumber::DiskFull;
    default:
      return ErrorNumber::DeviceIOError;
  }
}

ErrorNumber error_for_failed_close(int error_code) {
  switch (error_code) {
    case ENOSPC:  // bytes held back by the system found no room
    case EDQUOT:
      return ErrorNumber::DiskFull;
    default:
      return ErrorNumber::DeviceIOError;
  }
}

}  // namespace talvorin
