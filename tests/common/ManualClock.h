// A timer service whose time moves only when a test says so.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "base/TimerService.h"

namespace twk {

// Deterministic timer service for tests: time moves only in Advance(), and
// due timers fire in order of their due time (then of creation).
class ManualClock : public TimerService {
 public:
  TimerId Create(std::function<void()> tick) override;
  void Start(TimerId id, int ms) override;
  void Stop(TimerId id) override;
  void Destroy(TimerId id) override;
  std::uint32_t TickCount() const override { return static_cast<std::uint32_t>(now_); }

  // Moves time forward by `ms`, firing every timer that falls due on the way,
  // each at its due time. A timer restarted from inside a tick is scheduled
  // from the time of that tick.
  void Advance(std::int64_t ms);
  // Advances in 1 ms steps until `done()` is true or `limitMs` passed;
  // returns whether `done()` became true.
  bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs);

  std::int64_t Now() const { return now_; }
  int RunningTimers() const;

 private:
  struct Timer {
    std::function<void()> tick;
    bool running = false;
    int period = 1;
    std::int64_t due = 0;
  };
  std::map<TimerId, Timer> timers_;
  TimerId next_ = 1;
  std::int64_t now_ = 0;
};

}  // namespace twk
