// The system clock: the calendar date, the time of day, and pauses.
#pragma once

#include <chrono>

namespace talvorin {

struct CalendarDate {
  int year = 0;   // four digits, e.g. 2025
  int month = 0;  // 1 … 12
  int day = 0;    // 1 … 31
};

struct TimeOfDay {
  int hours = 0;       // 0 … 23
  int minutes = 0;     // 0 … 59
  int seconds = 0;     // 0 … 59
  int hundredths = 0;  // 0 … 99
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Each called once by the results file, the date first, the time right
  // after it.
  virtual CalendarDate date() = 0;
  virtual TimeOfDay time_of_day() = 0;

  // Called by the closing steps before their key wait: returns after
  // `duration` has passed.
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace talvorin
