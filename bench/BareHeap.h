// The benchmark heap in a bare Bullet world, behind the calls the drop loops use on either side.
#pragma once

#include <vector>

#include "bench/BareWorld.h"
#include "bench/PhysicsHeap.h"

namespace bench {

struct BareHeap {
  BareWorld world;
  explicit BareHeap(const std::vector<heap::HeapBody>& bodies) {
    for (const engine::BodyDesc& d : heap::Descs(bodies)) world.Add(d);
  }
  void Step(float dt) { world.Step(dt); }
  int Asleep() const { return world.Asleep(); }
  std::vector<float> Positions() const { return world.Positions(); }
};

}  // namespace bench
