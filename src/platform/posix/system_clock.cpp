/*
 * Answers date and time of day from separate readings of the real-time clock, so a caller that
 * asks for both around midnight can get them from different days.
 */
#include "platform/posix/system_clock.h"

#include <ctime>
#include <thread>

namespace talvorin {

namespace {

struct LocalTime {
  struct tm calendar = {};
  long nanoseconds = 0;
};

LocalTime now() {
  LocalTime local;
  struct timespec instant = {};
  clock_gettime(CLOCK_REALTIME, &instant);
  localtime_r(&instant.tv_sec, &local.calendar);
  local.nanoseconds = instant.tv_nsec;
  return local;
}

}  // namespace

CalendarDate SystemClock::date() {
  const LocalTime local = now();
  // tm_year counts from 1900 and tm_mon from 0.
  return {local.calendar.tm_year + 1900, local.calendar.tm_mon + 1, local.calendar.tm_mday};
}

TimeOfDay SystemClock::time_of_day() {
  const LocalTime local = now();
  // A leap second (tm_sec 60) reads as the last second of its minute.
  const int seconds = local.calendar.tm_sec > 59 ? 59 : local.calendar.tm_sec;
  // Hundredths, cut off and not rounded: 987,654,321 ns gives 98.
  return {local.calendar.tm_hour, local.calendar.tm_min, seconds,
          static_cast<int>(local.nanoseconds / 10'000'000)};
}

void SystemClock::pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace talvorin
