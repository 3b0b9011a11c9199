// Bells for tests: one that makes no sound, one that counts its rings.
#pragma once

#include "platform/bell.h"

namespace talvorin::testing {

class SilentBell final : public Bell {
 public:
  void ring() override {}
};

class CountingBell final : public Bell {
 public:
  void ring() override { ++rings; }
  int rings = 0;
};

}  // namespace talvorin::testing
