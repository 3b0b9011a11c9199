// The frame rate of presentation from screen_changed: at most about 60
// frames a second, so that drawing never waits for the display.
#pragma once

#include <chrono>

namespace talvorin::platform {

class FrameClock {
 public:
  static constexpr std::chrono::microseconds kFramePeriod{16'667};

  // True when a frame is due; the next one is then due a period later.
  bool frame_due() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_frame_) return false;
    next_frame_ = now + kFramePeriod;
    return true;
  }

  // A frame was shown outside the rate (at a key wait).
  void frame_shown() { next_frame_ = std::chrono::steady_clock::now() + kFramePeriod; }

 private:
  std::chrono::steady_clock::time_point next_frame_{};
};

}  // namespace talvorin::platform
