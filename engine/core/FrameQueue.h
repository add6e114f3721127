// FrameQueue: work handed to the game thread by other threads (an SDK's callback, a Java thread,
// the audio device). Post() may be called from any thread; the engine runs what was posted once
// per frame, on the game thread, in the order it was posted. Posted work never runs inside Post,
// so a caller's locks and stack are never re-entered. Nothing else may reach game state off the
// game thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class FrameQueue {
 public:
  using Task = std::function<void()>;

  // The constructing thread is the game thread: only it may run the queue.
  FrameQueue();

  void Post(Task task);
  // Runs every task posted before the call; tasks they post wait for the next run.
  // Returns how many ran.
  size_t RunPending();
  size_t Pending() const;
  // Work posted but never run (the game is closing) is dropped, not run.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Task> tasks_;
  std::vector<Task> running_;
  std::thread::id gameThread_;
};

}  // namespace engine
