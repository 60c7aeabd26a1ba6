/*
 * Writes one trace per transfer as timestamped text lines to a file in the user's trace folder,
 * and forwards each line to a single process-wide listener. The constructor names the file from
 * the UTC start time, the process id and `what`, writes two header lines and prunes older traces.
 * The engine then calls the CloneObserver hooks, which turn byte buffers into hex lines through
 * Line and Emit. The listener and its object are globals shared by every SerialTrace and set
 * through SetTraceLineListener.
 */
#include "clone/SerialTrace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/Platform.h"

namespace twk {

namespace fs = std::filesystem;

namespace {
// One listener serves all traces; g_listenerObject is handed back to it unchanged as its first
// argument.
TraceLineListener g_listener = nullptr;
void* g_listenerObject = nullptr;
}  // namespace

void SetTraceLineListener(TraceLineListener listener, void* object) {
  g_listener = listener;
  g_listenerObject = object;
}

std::string SerialTraceFolder() { return UserFolderPath(UserFolder::Traces); }

// Only files named trace-*.log count. When more than `keep` exist, the oldest are removed until
// `keep` remain: 13 traces with keep 10 removes the first 3 in name order. Listing and removal
// errors are ignored.
void PruneSerialTraces(const std::string& folder, int keep) {
  std::error_code ec;
  std::vector<fs::path> traces;
  for (const auto& e : fs::directory_iterator(PathFromUtf8(folder), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("trace-", 0) == 0 && e.path().extension() == ".log") traces.push_back(e.path());
  }
  if (static_cast<int>(traces.size()) <= keep) return;
  // Names start with the UTC time, so name order is age order.
  std::sort(traces.begin(), traces.end());
  for (std::size_t i = 0; i + keep < traces.size(); ++i) fs::remove(traces[i], ec);
}

// start_ comes from steady_clock, so line stamps do not follow changes to the wall clock, while
// the name and header use system_clock in UTC.
SerialTrace::SerialTrace(const std::string& what, const std::string& portLabel)
    : start_(std::chrono::steady_clock::now()) {
  const std::string folder = SerialTraceFolder();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(PathFromUtf8(folder), ec);
  // UTC date and time of day, to the millisecond.
  namespace chr = std::chrono;
  const auto now = chr::floor<chr::milliseconds>(chr::system_clock::now());
  const auto day = chr::floor<chr::days>(now);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss time{now - day};
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month()), mday = static_cast<unsigned>(date.day());
  const int hour = static_cast<int>(time.hours().count());
  const int minute = static_cast<int>(time.minutes().count());
  const int second = static_cast<int>(time.seconds().count());
  const int ms = static_cast<int>(time.subseconds().count());
  // The fields are zero-padded from year down to millisecond, so name order is time order, which
  // PruneSerialTraces relies on.
  char name[160];
  std::snprintf(name, sizeof name, "trace-%04d%02u%02u-%02d%02d%02d-%03d-%d-%s.log", year, month, mday, hour,
                minute, second, ms, CurrentProcessId(), what.c_str());
  if (!folder.empty()) {
    path_ = Utf8FromPath(PathFromUtf8(folder) / name);
    file_ = OpenFile(path_, "w");
    // A file that cannot be opened leaves path_ empty, which is what Path() then returns.
    if (!file_) path_.clear();
  }
  char head[512];
  std::snprintf(head, sizeof head,
                "# twk208 serial trace: %s on %s, started %04d-%02u-%02uT%02d:%02d:%02d.%03dZ", what.c_str(),
                portLabel.c_str(), year, month, mday, hour, minute, second, ms);
  // The header goes through Emit so the listener sees it even when there is no file.
  Emit(head);
  Emit("# seconds  TX = sent by the program, RX = received (echo included)");
  // Pruning runs after this trace's file exists, so the new trace counts among those kept.
  if (file_) PruneSerialTraces(folder);
}

SerialTrace::~SerialTrace() {
  if (file_) std::fclose(file_);
}

void SerialTrace::Emit(const std::string& line) {
  if (file_) std::fprintf(file_, "%s\n", line.c_str());
  if (g_listener != nullptr) g_listener(g_listenerObject, line);
}

void SerialTrace::Line(const char* tag, const std::string& text) {
  // Skips timing and formatting when nothing would receive the line.
  if (!file_ && g_listener == nullptr) return;
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  char stamp[32];
  // Seconds since construction, 9 wide with 3 decimals: 1.5 s gives "    1.500 ".
  std::snprintf(stamp, sizeof stamp, "%9.3f ", s);
  Emit(stamp + std::string(tag) + " " + text);
}

void SerialTrace::Hex(const char* tag, const std::uint8_t* bytes, int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Splits the buffer into lines of at most 32 bytes, each written as space-separated uppercase
  // pairs: 40 bytes give a line of 32 and a line of 8, and n of 0 writes nothing.
  for (int off = 0; off < n; off += 32) {
    std::string text;
    for (int i = off; i < std::min(n, off + 32); ++i) {
      if (i > off) text += ' ';
      text += kDigits[bytes[i] >> 4];
      text += kDigits[bytes[i] & 15];
    }
    Line(tag, text);
  }
}

void SerialTrace::OnPortOpen(const std::string& lineSettings, bool ok) {
  Line("OPEN", lineSettings + (ok ? " ok" : " FAILED"));
}

void SerialTrace::OnSent(const std::uint8_t* bytes, int n) { Hex("TX", bytes, n); }

void SerialTrace::OnReceived(const std::uint8_t* bytes, int n) { Hex("RX", bytes, n); }

void SerialTrace::OnDone(const cmcCloneResult& result) {
  // The controller reports again after its checks; the same code once only.
  if (CodeNumber(result.code) == lastCode_) return;
  // Only the code is compared, so a repeat with a different portError is not written.
  lastCode_ = CodeNumber(result.code);
  std::string text = std::to_string(lastCode_);
  if (!result.portError.empty()) text += " (" + result.portError + ")";
  Line("RESULT", text);
  // Flushed so the file holds the result while the trace object still lives.
  if (file_) std::fflush(file_);
}

}  // namespace twk
