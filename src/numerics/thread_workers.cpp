#include "numerics/thread_workers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "target_choices.h"

namespace talvorin {

void ThreadWorkers::run(std::size_t count, const std::function<void(std::size_t)>& job) {
  if constexpr (!target::kBackgroundThreads) {
    for (std::size_t k = 0; k < count; ++k) job(k);
  } else {
    const std::size_t threads =
        std::min<std::size_t>(count, std::max(1U, std::thread::hardware_concurrency()));
    // Each thread takes the next job not yet taken until none is left.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (std::size_t k = next++; k < count; k = next++) job(k);
      });
    }
    for (std::thread& thread : pool) thread.join();
  }
}

}  // namespace talvorin
