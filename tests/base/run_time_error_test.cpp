/*
 * Checks the text that belongs to each run-time error number, and that raise throws a RunTimeError
 * carrying its number, subsystem and text.
 */
#include "base/run_time_error.h"

#include <gtest/gtest.h>

#include <string>

namespace talvorin {
namespace {

TEST(ErrorMessage, EveryNumberOfTheTableHasItsText) {
  struct Row {
    int number;
    const char* message;
  };
  const Row rows[] = {
      {5, "Illegal function call"},   {6, "Overflow"},          {7, "Out of memory"},
      {9, "Subscript out of range"},  {11, "Division by zero"}, {24, "Device timeout"},
      {25, "Device fault"},           {27, "Out of paper"},     {53, "File not found"},
      {57, "Device I/O error"},       {61, "Disk full"},        {62, "Input past end of file"},
      {64, "Bad file name"},          {67, "Too many files"},   {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"},   {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(error_message(row.number), row.message) << row.number;
  }
}

// error_message takes a plain number, so it must also answer for values that name no error: gaps
// in the table such as 8 and 63, and values outside it such as 1 and 77.
TEST(ErrorMessage, NumbersWithoutTextAreUnprintable) {
  for (int number : {0, 1, 8, 10, 52, 63, 77, 255}) {
    EXPECT_EQ(error_message(number), "Unprintable error") << number;
  }
}

TEST(Raise, ThrowsTheNumberAndTheSubsystem) {
  try {
    raise(ErrorNumber::DiskFull, Subsystem::Results);
    // Reached only if raise comes back to its caller.
    FAIL() << "raise returned";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::DiskFull);
    EXPECT_EQ(error.subsystem(), Subsystem::Results);
    EXPECT_EQ(error.message(), "Disk full");
    // Made a string first, because two char pointers would be compared by address.
    EXPECT_EQ(std::string(error.what()), "Disk full");
  }
}

}  // namespace
}  // namespace talvorin
