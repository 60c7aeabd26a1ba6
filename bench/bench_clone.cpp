// Clone Read and Clone Write against twk208-radiosim paced at the port's own
// speed, with the standard preset (4800 baud for the speed change, 9600 for
// the transfer) and the high-speed one (9600, then 38400). Reports the wall
// time of identification + transfer divided by the pure line time of the
// bytes that crossed the wire to the program (echo included), the same for
// the read or write transfer alone, and the CPU the program used meanwhile.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../tests/clone/SimProcess.h"
#include "base/LoopTimerService.h"
#include "clone/cmcCloneEngine.h"

namespace twk {
namespace {

// Counts the received bytes at the line speed they arrived with.
class LineMeter : public CloneObserver {
 public:
  void OnPortOpen(const std::string& settings, bool ok) override {
    if (ok) baud_ = std::atoi(settings.c_str());
  }
  void OnReceived(const std::uint8_t*, int n) override {
    seconds += n * 10.0 / baud_;
    bytes += n;
  }
  double seconds = 0;
  long bytes = 0;
  double transferStart = 0;  // line seconds when the read or write started

 private:
  int baud_ = 9600;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void Transfer(benchmark::State& state, CloneMode mode, CloneSpeed speed) {
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "twk208-bench-cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  test::SimProcess sim({"--baud", "auto"});
  if (!sim.Ok()) {
    state.SkipWithError("twk208-radiosim did not start");
    return;
  }
  EepromImage image(EepromImage::kModelSize);
  for (int a = 0; a < image.Size(); ++a) image.SetByte(a, static_cast<std::uint8_t>(a * 5));
  double ratio = 0, cpu = 0, line = 0, transferRatio = 0;
  for (auto _ : state) {
    LoopTimerService loop;
    cmcCloneEngine engine(loop);
    LineMeter meter;
    engine.SetObserver(&meter);
    engine.SetCodes(0x2989, 0);
    engine.SetImageSize(EepromImage::kModelSize);
    ApplyPreset(engine, speed, 1, 0x2989, sim.Path());
    std::optional<CloneCode> code;  // none while the transfer runs
    bool done = false;
    const auto t0 = std::chrono::steady_clock::now();
    auto t1 = t0;
    const double c0 = CpuSeconds();
    engine.StartIdentification([&](cmcCloneResult& r) {
      if (r.code != CloneCode::Ok) {
        code = r.code, done = true;
        return;
      }
      ApplyPreset(engine, speed, 1, 0x2989, sim.Path());
      t1 = std::chrono::steady_clock::now();
      meter.transferStart = meter.seconds;
      auto finish = [&](cmcCloneResult& rr) { code = rr.code, done = true; };
      if (mode == CloneMode::Read)
        engine.StartRead(ReadRangeList(), finish);
      else
        engine.StartWrite(image, WriteRangeList(false), finish);
    });
    loop.RunUntil([&] { return done; }, 60000);
    const auto t2 = std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double>(t2 - t0).count();
    cpu = (CpuSeconds() - c0) / wall;
    if (code != CloneCode::Ok) {
      const int number = code ? CodeNumber(*code) : -1;
      state.SkipWithError(("transfer failed with code " + std::to_string(number)).c_str());
      return;
    }
    line = meter.seconds;
    ratio = wall / meter.seconds;
    transferRatio = std::chrono::duration<double>(t2 - t1).count() / (meter.seconds - meter.transferStart);
  }
  state.counters["wall_per_line"] = ratio;
  state.counters["line_s"] = line;
  state.counters["transfer_wall_per_line"] = transferRatio;
  state.counters["cpu_pct"] = cpu * 100;
}

void BM_CloneRead9600(benchmark::State& state) { Transfer(state, CloneMode::Read, CloneSpeed::Standard); }
void BM_CloneWrite9600(benchmark::State& state) { Transfer(state, CloneMode::Write, CloneSpeed::Standard); }
void BM_CloneRead38400(benchmark::State& state) { Transfer(state, CloneMode::Read, CloneSpeed::High); }
void BM_CloneWrite38400(benchmark::State& state) { Transfer(state, CloneMode::Write, CloneSpeed::High); }
BENCHMARK(BM_CloneRead9600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CloneWrite9600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CloneRead38400)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CloneWrite38400)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace twk
