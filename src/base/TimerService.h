// Timers on the user-interface thread and the millisecond tick count, behind
// an interface: the editor runs them on the Qt event loop, tests on a manual
// clock that only moves when told to (tests/common/ManualClock.h). Every periodic job of the program
// (cmcTask) sits on one of these timers.
#pragma once

#include <cstdint>
#include <functional>

namespace twk {

class TimerService {
 public:
  using TimerId = std::uint64_t;

  virtual ~TimerService() = default;

  // Creates a stopped timer that calls `tick` each time it fires.
  virtual TimerId Create(std::function<void()> tick) = 0;
  // Starts (or restarts) the timer with a period of max(ms, 1) milliseconds;
  // the first tick comes one period from now.
  virtual void Start(TimerId id, int ms) = 0;
  virtual void Stop(TimerId id) = 0;
  // Removes the timer; it never fires again. Safe from inside its own tick.
  virtual void Destroy(TimerId id) = 0;
  // Milliseconds since an arbitrary origin, wrapping at 2^32.
  virtual std::uint32_t TickCount() const = 0;
};

// The service the program's objects use when none is given explicitly.
// The front end installs its Qt service at start-up; tests install a
// manual clock of their own.
TimerService& DefaultTimerService();
TimerService* SetDefaultTimerService(TimerService* service);

}  // namespace twk
