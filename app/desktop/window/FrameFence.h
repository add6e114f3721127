// Keeps the driver at most one frame behind the loop: a fence goes in after each frame's last
// command, and the next frame's first GL call waits for it. Without it a loop that never blocks
// (no vsync, as on the offscreen driver) queues frame after frame in a software driver, and its
// memory climbs by gigabytes within seconds. Needs the GL context current; owns only its fence.
#pragma once

namespace desktop {

class FrameFence {
 public:
  FrameFence() = default;
  ~FrameFence();
  FrameFence(const FrameFence&) = delete;
  FrameFence& operator=(const FrameFence&) = delete;

  // After a frame's last GL command (its swap): marks the frame's end.
  void Mark();
  // Before the next frame's first GL command: returns once the marked frame is done.
  void Await();

 private:
  void* fence_ = nullptr;
};

}  // namespace desktop
