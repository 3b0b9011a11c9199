// The system clock reads the local date and time of the operating system.
#include "platform/posix/system_clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace talvorin {
namespace {

struct tm local_now() {
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  return local;
}

TEST(SystemClock, ReadsTheLocalDateAndTime) {
  SystemClock clock;
  // Read between two readings of the system's own clock; retried if a
  // second boundary falls between them.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const struct tm before = local_now();
    const CalendarDate date = clock.date();
    const TimeOfDay time = clock.time_of_day();
    const struct tm after = local_now();
    if (before.tm_sec != after.tm_sec) continue;
    EXPECT_EQ(date.year, before.tm_year + 1900);
    EXPECT_EQ(date.month, before.tm_mon + 1);
    EXPECT_EQ(date.day, before.tm_mday);
    EXPECT_EQ(time.hours, before.tm_hour);
    EXPECT_EQ(time.minutes, before.tm_min);
    EXPECT_EQ(time.seconds, before.tm_sec);
    EXPECT_GE(time.hundredths, 0);
    EXPECT_LE(time.hundredths, 99);
    return;
  }
  FAIL() << "the clock never held still for a second";
}

}  // namespace
}  // namespace talvorin
