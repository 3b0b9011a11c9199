// The frame rate of presentation from screen_changed: at most about 60
// frames a second, so that drawing never waits for the display.
//
// screen_changed comes after every drawn cell and line, up to a hundred
// thousand times in a second of computing, so the clock read there is the
// coarse monotonic one: a few nanoseconds instead of tens, its resolution
// (a few milliseconds) well under a frame.
#pragma once

#include <cstdint>
#include <ctime>

namespace talvorin::platform {

class FrameClock {
 public:
  static constexpr std::int64_t kFramePeriod_us = 16'667;

  // True when a frame is due; the next one is then due a period later.
  bool frame_due() {
    const std::int64_t now_us = coarse_now_us();
    if (now_us < next_frame_us_) return false;
    next_frame_us_ = now_us + kFramePeriod_us;
    return true;
  }

  // A frame was shown outside the rate (at a key wait).
  void frame_shown() { next_frame_us_ = coarse_now_us() + kFramePeriod_us; }

 private:
  static std::int64_t coarse_now_us() {
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  }

  std::int64_t next_frame_us_ = 0;
};

}  // namespace talvorin::platform
