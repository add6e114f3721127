// Routines: C++20 coroutines that wait in scaled or in real seconds.
//
//   Routine GameManager::MergeItem(int i) {
//     co_await WaitSeconds(0.3f);      // scaled game time: a pause holds it
//     ...
//   }
//
// A routine runs synchronously up to its first wait when it is started, belongs to the object of
// the component that started it and dies with that object or with a scene load. Routines that
// become due in the same frame resume in the order in which they were started.
// Resumption never relies on symmetric transfer, so long chains cannot overflow the stack.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Time.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    Clock waitClock = Clock::Scaled;
    double waitSeconds = 0.0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// What a routine waits for: a span of seconds on one clock.
struct WaitFor {
  Clock clock;
  double seconds;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().waitClock = clock;
    handle.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Scaled game time: stands still while the time scale is 0.
inline WaitFor WaitSeconds(float seconds) { return WaitFor{Clock::Scaled, seconds}; }
// Real time: runs out whatever the time scale.
inline WaitFor WaitRealSeconds(float seconds) { return WaitFor{Clock::Real, seconds}; }
// Resumes in the next frame's routine step.
inline WaitFor NextFrame() { return WaitFor{Clock::Real, 0.0}; }

// Calls `fn` after `seconds` on `clock`. A delayed call is a routine like any other.
Routine DelayedCall(std::function<void()> fn, float seconds, Clock clock);

using RoutineId = uint64_t;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait; `owner` may be null for routines the engine owns.
  // Returns 0 when the routine finished within that first run.
  RoutineId Start(Routine routine, std::shared_ptr<Lifeline> owner, const Time& time);
  // Resumes, in start order, every routine whose wait has run out; drops those whose owner died.
  void ResumeDue(const Time& time);
  void Stop(RoutineId id);
  // Drops every routine for which `keep(owner)` is false.
  void DropUnless(const std::function<bool(const Lifeline*)>& keep);
  void DropAll();
  size_t Count() const;

 private:
  struct Entry {
    Routine::Handle handle;
    std::shared_ptr<Lifeline> owner;
    Clock clock;
    double wake;
    RoutineId id;
  };
  // After a run: schedules the next wake, or drops the finished routine. Rethrows its error.
  bool Settle(Entry& entry, const Time& time);
  void Compact();

  std::vector<Entry> entries_;  // in start order
  RoutineId nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace engine
