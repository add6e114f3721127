#include "engine/core/FrameQueue.h"

#include <utility>

#include "engine/core/Assert.h"

namespace engine {

FrameQueue::FrameQueue() : gameThread_(std::this_thread::get_id()) {}

void FrameQueue::Post(Task task) {
  TK_ASSERT(task, "FrameQueue::Post: empty task");
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

size_t FrameQueue::RunPending() {
  TK_ASSERT(std::this_thread::get_id() == gameThread_, "FrameQueue::RunPending off the game thread");
  {
    const std::lock_guard lock(mutex_);
    running_.swap(tasks_);
  }
  // Run outside the lock: a task may post again, and a poster must never wait on game work.
  const size_t count = running_.size();
  for (auto& task : running_) task();
  running_.clear();
  return count;
}

size_t FrameQueue::Pending() const {
  const std::lock_guard lock(mutex_);
  return tasks_.size();
}

void FrameQueue::Clear() {
  const std::lock_guard lock(mutex_);
  tasks_.clear();
}

}  // namespace engine
