/*
 * Waits on up to two descriptors and writes buffers out in full, sleeping in poll instead of
 * spinning.
 */
#include "platform/posix/fd_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace talvorin::platform {

FdWaitResult poll_readable(int first, int second, int timeout_ms) {
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout_ms);
  // A timeout, a signal and a failed poll all report neither as ready.
  if (ready <= 0) return {};
  // Hang-up and errors count as readable, so the caller's read meets them.
  constexpr short kReadable = POLLIN | POLLHUP | POLLERR | POLLNVAL;
  return {first >= 0 && (fds[0].revents & kReadable) != 0,
          second >= 0 && (fds[1].revents & kReadable) != 0};
}

void write_fully(int fd, const char* bytes, unsigned long length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      // A full non-blocking descriptor is waited on for at most 100 ms before each retry.
      if (errno == EAGAIN) {
        pollfd out = {fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
      }
      continue;
    }
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<unsigned long>(written);
  }
}

}  // namespace talvorin::platform
