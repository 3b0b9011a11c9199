/*
 * Maps error numbers to fixed messages by a linear search of a small table, and throws the
 * exception that carries a number and its subsystem. The exception stores no text: message() and
 * what() look it up on each call.
 */
#include "base/run_time_error.h"

#include <array>
#include <utility>

namespace talvorin {

namespace {

struct MessageEntry {
  int number = 0;
  std::string_view text;
};

constexpr std::array kMessages = {
    MessageEntry{5, "Illegal function call"},
    MessageEntry{6, "Overflow"},
    MessageEntry{7, "Out of memory"},
    MessageEntry{9, "Subscript out of range"},
    MessageEntry{11, "Division by zero"},
    MessageEntry{24, "Device timeout"},
    MessageEntry{25, "Device fault"},
    MessageEntry{27, "Out of paper"},
    MessageEntry{53, "File not found"},
    MessageEntry{57, "Device I/O error"},
    MessageEntry{61, "Disk full"},
    MessageEntry{62, "Input past end of file"},
    MessageEntry{64, "Bad file name"},
    MessageEntry{67, "Too many files"},
    MessageEntry{68, "Device unavailable"},
    MessageEntry{70, "Permission denied"},
    MessageEntry{71, "Disk not ready"},
    MessageEntry{72, "Disk-media error"},
    MessageEntry{75, "Path/File access error"},
    MessageEntry{76, "Path not found"},
};

}  // namespace

// The views returned point at string literals, so they stay valid for the whole run. For example,
// 11 gives "Division by zero", while 8 has no entry and gets the fallback.
std::string_view error_message(int number) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.number == number) return entry.text;
  }
  return "Unprintable error";
}

const char* RunTimeError::what() const noexcept {
  // Every message is a literal, so its view is NUL-terminated.
  return message().data();
}

void raise(ErrorNumber number, Subsystem subsystem) { throw RunTimeError(number, subsystem); }

}  // namespace talvorin
