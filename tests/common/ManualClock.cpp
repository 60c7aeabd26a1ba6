/*
 * Runs timers only when a test moves time: Start sets a due time from the current time, and
 * Advance fires the earliest due running timer again and again, setting time to its due moment and
 * rescheduling it one period on before calling it, so restarts and stops made in a tick take
 * effect.
 */
#include "common/ManualClock.h"

#include <algorithm>

namespace twk {

TimerService::TimerId ManualClock::Create(std::function<void()> tick) {
  TimerId id = next_++;
  timers_[id].tick = std::move(tick);
  return id;
}

void ManualClock::Start(TimerId id, int ms) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.running = true;
  // Periods below 1 ms become 1, so a repeating timer always moves forward and Advance can reach
  // its end.
  it->second.period = std::max(ms, 1);
  it->second.due = now_ + it->second.period;
}

void ManualClock::Stop(TimerId id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.running = false;
}

void ManualClock::Destroy(TimerId id) { timers_.erase(id); }

int ManualClock::RunningTimers() const {
  return static_cast<int>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t.second.running; }));
}

void ManualClock::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  for (;;) {
    // Earliest due running timer at or before `end`; ties by creation order.
    TimerId best = 0;
    // Starting one past end admits only timers due by end; the strict comparison keeps the lowest
    // id among equal due times.
    std::int64_t bestDue = end + 1;
    for (auto& [id, t] : timers_) {
      if (t.running && t.due < bestDue) {
        best = id;
        bestDue = t.due;
      }
    }
    if (best == 0) break;
    now_ = std::max(now_, bestDue);
    auto& t = timers_[best];
    t.due = now_ + t.period;
    auto tick = t.tick;  // the tick may destroy its own timer
    tick();
  }
  now_ = end;
}

bool ManualClock::RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
  for (std::int64_t i = 0; i < limitMs; ++i) {
    if (done()) return true;
    Advance(1);
  }
  return done();
}

}  // namespace twk
