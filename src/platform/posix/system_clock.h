// The clock of the operating system, in local time.
#pragma once

#include "platform/clock.h"

namespace talvorin {

class SystemClock final : public Clock {
 public:
  CalendarDate date() override;
  TimeOfDay time_of_day() override;
  void pause(std::chrono::milliseconds duration) override;
};

}  // namespace talvorin
