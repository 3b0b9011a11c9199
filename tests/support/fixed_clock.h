// A clock for tests: always the same date and time of day, the order in
// which they were read, and pauses that only add up.
#pragma once

#include <chrono>
#include <string>

#include "platform/clock.h"

namespace talvorin::testing {

class FixedClock final : public Clock {
 public:
  // Noon of 22 December 2026 unless told otherwise.
  FixedClock() = default;
  FixedClock(CalendarDate date, TimeOfDay time) : date_(date), time_(time) {}

  CalendarDate date() override {
    calls += 'D';
    return date_;
  }
  TimeOfDay time_of_day() override {
    calls += 'T';
    return time_;
  }
  // Returns at once; the pauses asked for are summed.
  void pause(std::chrono::milliseconds duration) override { paused += duration; }

  std::string calls;  // the order of the readings: 'D' the date, 'T' the time
  std::chrono::milliseconds paused{0};

 private:
  CalendarDate date_{2026, 12, 22};
  TimeOfDay time_{12, 0, 0, 0};
};

}  // namespace talvorin::testing
