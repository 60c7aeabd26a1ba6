#include "base/TimerService.h"

#include <chrono>

namespace twk {
namespace {

// Used until the front end or a test installs its own: timers never fire,
// but the tick count is real. Headless tools that need timers install a
// loop of their own.
class InertTimerService : public TimerService {
 public:
  TimerId Create(std::function<void()>) override { return ++next_; }
  void Start(TimerId, int) override {}
  void Stop(TimerId) override {}
  void Destroy(TimerId) override {}
  std::uint32_t TickCount() const override {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

 private:
  TimerId next_ = 0;
};

InertTimerService g_inert;
TimerService* g_default = nullptr;

}  // namespace

TimerService& DefaultTimerService() { return g_default ? *g_default : g_inert; }

TimerService* SetDefaultTimerService(TimerService* service) {
  TimerService* old = g_default;
  g_default = service;
  return old;
}

}  // namespace twk
