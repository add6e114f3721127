#include "engine/core/Routine.h"

#include <algorithm>

namespace engine {
namespace {
// Frames step by float seconds; a wait that lands within this of the clock counts as due, so a
// 0.3 s wait at 60 frames a second always ends on the 18th frame.
constexpr double kDueTolerance = 1e-6;
}  // namespace

Routine DelayedCall(std::function<void()> fn, float seconds, Clock clock) {
  co_await WaitFor{clock, seconds};
  if (fn) fn();
}

RoutineScheduler::~RoutineScheduler() { DropAll(); }

RoutineId RoutineScheduler::Start(Routine routine, std::shared_ptr<Lifeline> owner, const Time& time) {
  TK_ASSERT(routine.Valid(), "started an empty routine");
  Entry entry{routine.Release(), std::move(owner), Clock::Scaled, 0.0, nextId_++};
  entry.handle.resume();
  if (!Settle(entry, time)) return 0;
  RoutineId id = entry.id;
  entries_.push_back(std::move(entry));
  return id;
}

bool RoutineScheduler::Settle(Entry& entry, const Time& time) {
  auto& promise = entry.handle.promise();
  if (entry.handle.done()) {
    std::exception_ptr error = promise.error;
    entry.handle.destroy();
    entry.handle = {};
    if (error) std::rethrow_exception(error);
    return false;
  }
  entry.clock = promise.waitClock;
  entry.wake = time.Now(entry.clock) + promise.waitSeconds;
  return true;
}

void RoutineScheduler::ResumeDue(const Time& time) {
  ++resumeDepth_;
  // Routines started while this runs wait for the next frame; their first part already ran.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.handle) continue;
    if (e.owner && !e.owner->object) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    if (time.Now(e.clock) + kDueTolerance < e.wake) continue;
    Routine::Handle handle = e.handle;
    handle.resume();  // may start routines and so grow entries_: re-index after it
    Entry& again = entries_[i];
    try {
      Settle(again, time);
    } catch (...) {
      --resumeDepth_;
      Compact();
      throw;
    }
  }
  --resumeDepth_;
  Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (Entry& e : entries_) {
    if (e.id == id && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::DropUnless(const std::function<bool(const Lifeline*)>& keep) {
  for (Entry& e : entries_) {
    if (e.handle && !keep(e.owner.get())) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::DropAll() {
  DropUnless([](const Lifeline*) { return false; });
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine
