// The invisible display: the screen lives in memory only.
#pragma once

#include "platform/private/display.h"
#include "platform/private/fd_wait.h"

namespace talvorin::platform {

class NoneDisplay final : public Display {
 public:
  void screen_changed() override {}
  void ring() override {}
  void show_now() override {}
  void handle_events() override {}
  bool wait(int fd, int timeout_ms) override {
    return wait_readable(fd, -1, timeout_ms).first_ready;
  }
  void restore() override {}
};

}  // namespace talvorin::platform
