/*
 * Wraps one timer of a TimerService as a heap task whose Tick calls the callback, skipping ticks
 * while a call is in progress. Dispose deletes the task at once when stopped and idle; otherwise
 * it drops the callback and lets the next Tick delete it. Deadline polls the tick count against a
 * start stamp.
 */
#include "clone/cmcTask.h"

#include <algorithm>

namespace twk {

cmcTask* cmcTask::Create(TimerService& timers) { return new cmcTask(timers); }

cmcTask::cmcTask(TimerService& timers) : timers_(timers) {
  id_ = timers_.Create([this] { Tick(); });
}

cmcTask::~cmcTask() { timers_.Destroy(id_); }

void cmcTask::SetCallback(Function fn, void* context) {
  if (!fn) {
    callback_ = nullptr;
    return;
  }
  // The plain function pointer and its context are bound into the std::function that Tick calls.
  callback_ = [fn, context](cmcTask* t) { fn(context, t); };
}

void cmcTask::SetCallback(std::function<void(cmcTask*)> fn) { callback_ = std::move(fn); }

bool cmcTask::SetInterval(int n) {
  interval_ = n;
  if (n < 0) {
    timers_.Stop(id_);
    stopped_ = true;
  } else {
    // An interval of 0 is raised to 1 ms; only negative values stop the timer.
    timers_.Start(id_, std::max(n, 1));
    stopped_ = false;
  }
  return stopped_;
}

void cmcTask::Clear() {
  callback_ = nullptr;
  SetInterval(-1);
}

void cmcTask::Dispose() {
  if (stopped_ && !busy_) {
    delete this;
    return;
  }
  // Running, or disposed of from inside its own callback: go on the next
  // tick, never while the callback is still on the stack.
  callback_ = nullptr;
  disposePending_ = true;
  SetInterval(1);
}

void cmcTask::Tick() {
  if (disposePending_) {
    // The task is never deleted while its callback is still on the stack.
    if (busy_) return;
    delete this;
    return;
  }
  if (busy_ || !callback_) return;
  busy_ = true;
  auto cb = callback_;  // the callback may replace itself
  cb(this);
  busy_ = false;
}

void Deadline::Start(int ms) {
  length_ = ms;
  start_ = timers_->TickCount();
  running_ = true;
}

int Deadline::Remaining() {
  if (!running_) return 0;
  // Unsigned subtraction keeps elapsed correct when the tick count wraps.
  const std::uint32_t elapsed = timers_->TickCount() - start_;
  // A negative length counts as zero, so such a deadline has passed on the first check.
  if (elapsed >= static_cast<std::uint32_t>(std::max(length_, 0))) {
    running_ = false;
    return 0;
  }
  return length_ - static_cast<int>(elapsed);
}

}  // namespace twk
