// The system clock: the calendar date and the time of day.
#pragma once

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
};

}  // namespace talvorin
