// `--memory-report`: where the desktop game's memory goes. Resident size is read after each
// start-up step (the GL driver's share is what its context and shader programs add), and at exit
// the report adds what our own data holds: the textures, meshes and render targets handed to the
// driver, the synthesised sound clips, the physics world's allocations, and resident memory by
// mapping (driver libraries, heap, other anonymous memory). Printed to standard output.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace view {
class Renderer;
}

namespace desktop {

class Window;

class MemoryReport {
 public:
  // Routes Bullet's allocations through a counter. Call first thing in main, before any physics
  // object exists, and only when the report is wanted.
  static void CountPhysicsAllocations();

  MemoryReport() = default;
  explicit MemoryReport(bool on) : on_(on) {}
  bool On() const { return on_; }

  // Resident size now, after `step`.
  void Step(const std::string& step);
  // The whole report; the renderer and window are still alive.
  void Print(view::Renderer& renderer, const Window& window, size_t bodies) const;

 private:
  bool on_ = false;
  std::vector<std::pair<std::string, double>> steps_;  // resident MiB after each
};

}  // namespace desktop
