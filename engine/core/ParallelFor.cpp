/*
 * Deals the indices out in interleaved strides, one stride per thread, with the calling thread
 * taking the first.
 */
#include "engine/core/ParallelFor.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace engine {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  // hardware_concurrency may report 0; the clamp turns that into one thread.
  const std::size_t threads =
      std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u), std::max<std::size_t>(count, 1));
  auto run = [&work, count, threads](std::size_t from) {
    // With six items on four threads, thread 1 takes 1 and 5.
    for (std::size_t i = from; i < count; i += threads) work(i);
  };
  std::vector<std::future<void>> others;
  for (std::size_t t = 1; t < threads; ++t) others.push_back(std::async(std::launch::async, run, t));
  run(0);
  for (auto& other : others) other.get();
}

}  // namespace engine
