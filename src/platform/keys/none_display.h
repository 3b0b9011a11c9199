// The invisible display: the screen lives in memory only.
#pragma once

#include "platform/keys/display.h"
#include "platform/posix/fd_wait.h"

namespace talvorin::platform {

class NoneDisplay final : public Display, public DescriptorWait {
 public:
  void screen_changed() override {}
  void ring() override {}
  void show_now() override {}
  void handle_events() override {}
  void restore() override {}
  bool wait_readable(int fd, int timeout_ms) override {
    return poll_readable(fd, -1, timeout_ms).first_ready;
  }
};

}  // namespace talvorin::platform
