// Runs independent pieces of work on a few threads at once: for building content that touches
// no scene (meshes, hulls), never for game state.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Calls work(i) for every i below `count`, on up to four threads, the caller's among them, and
// returns when all are done. Each thread takes every fourth index (or every second, ...), so the
// work is spread evenly when neighbouring pieces cost alike.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace engine
