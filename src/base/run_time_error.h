// Run-time errors: the one way the program fails.
//
// Any arithmetic, memory, input or file failure anywhere raises a
// RunTimeError. Nothing catches it but the closing steps, which report it
// ("<message> in module TALVORIN at address SSSS:TTTT") and end the program.
// The two other early ends, the break key and a normal end requested from
// inside a wait, travel the same way as their own exception types.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace talvorin {

// The error numbers this program can raise, with the numbers of the
// message table.
enum class ErrorNumber : std::uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  FileNotFound = 53,
  DeviceIOError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The subsystem that raised an error: the first group of the report's
// address.
enum class Subsystem : std::uint16_t {
  Dialogue = 1,
  Numerics = 2,
  Plots = 3,
  Results = 4,
  Failures = 5,
  Platform = 6,
};

// The fixed English message of an error number; "Unprintable error" for a
// number without a text.
std::string_view error_message(int number);

class RunTimeError : public std::exception {
 public:
  RunTimeError(ErrorNumber number, Subsystem subsystem) noexcept
      : number_(number), subsystem_(subsystem) {}

  ErrorNumber number() const noexcept { return number_; }
  Subsystem subsystem() const noexcept { return subsystem_; }
  std::string_view message() const noexcept { return error_message(static_cast<int>(number_)); }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_ = ErrorNumber::Overflow;
  Subsystem subsystem_ = Subsystem::Failures;
};

// Raises run-time error `number`; never returns.
[[noreturn]] void raise(ErrorNumber number, Subsystem subsystem);

// Ctrl+C or Ctrl+Break at a prompt, or the program's window closed: the run
// ends through the closing steps with a non-zero error number.
struct BreakRequest {
  // The window was closed: nobody is left to press a key, so the closing
  // key wait is skipped.
  bool window_closed = false;
};

// The input ended while the dialogue waited for a key: the program ends as
// its normal end does.
struct NormalEndRequest {};

}  // namespace talvorin
