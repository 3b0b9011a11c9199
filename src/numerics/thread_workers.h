// Workers for the bound-state search (bound_states.h's LevelWorkers): its
// jobs on one thread a processor, where the target has threads; where it
// has none (the browser edition), in order on the caller's thread.
#pragma once

#include <cstddef>
#include <functional>

#include "numerics/bound_states.h"

namespace talvorin {

class ThreadWorkers final : public LevelWorkers {
 public:
  void run(std::size_t count, const std::function<void(std::size_t)>& job) override;
};

}  // namespace talvorin
