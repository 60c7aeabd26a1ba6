/*
 * Parses line-settings text and port arguments, and drives one serial device through a write queue
 * pumped by a timer task. Write appends to output_ and calls Pump at once. Pump hands the driver
 * at most kOutputQueueSize bytes, and only when the driver's own transmit queue is empty. It
 * re-arms the task every 10 ms while bytes remain and stops it when the queue drains. A short
 * write sets writeFailed_, which halts all output until Close clears it.
 */
#include "clone/cmcPort.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "base/Platform.h"
#include "clone/cmcTask.h"

namespace twk {

LineSettings ParseLineSettings(const std::string& text) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : text) {
    if (c == ',') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  // Missing fields become empty strings. So "9600" gives baud 9600, no parity check, byte size 4
  // (atoi's 0 clamped up) and stop-bit code 0.
  f.resize(4);
  LineSettings s;
  s.baud = std::atoi(f[0].c_str());
  const char p = f[1].empty() ? 'N' : f[1][0];
  // Only odd or mark parity counts as a parity check; even, space and none do not.
  s.parityCheck = p == 'O' || p == 'o' || p == 'M' || p == 'm';
  s.byteSize = std::clamp(std::atoi(f[2].c_str()), 4, 8);
  s.stopBits = f[3] == "1.5" ? 1 : f[3] == "2" ? 2 : 0;
  return s;
}

bool ParsePortArgument(const std::string& text, int* comPort, std::string* devicePath) {
  *comPort = 0;
  devicePath->clear();
  // Any path separator makes the whole text a device path, with no number check.
  if (text.find_first_of(kPathSeparators) != std::string::npos) {
    *devicePath = text;
    return true;
  }
  std::string t = text;
  // The prefix is cut only when something follows it, so "COM" alone stays and fails the digit
  // test. "COM3" becomes "3"; "COM257" passes the digit test but fails the 1..256 range.
  if (t.size() > 3 && (t.compare(0, 3, "COM") == 0 || t.compare(0, 3, "com") == 0)) t = t.substr(3);
  if (t.empty() || t.size() > 3 ||
      !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  const int n = std::atoi(t.c_str());
  if (n < 1 || n > 256) return false;
  *comPort = n;
  return true;
}

cmcPort::cmcPort(TimerService& timers, std::unique_ptr<SerialDevice> device)
    : timers_(timers), device_(std::move(device)), pump_(cmcTask::Create(timers)) {
  pump_->SetCallback([this](cmcTask*) { Pump(); });
}

cmcPort::~cmcPort() {
  Close();
  // Close has just stopped the task, so Dispose deletes it at once unless the pump callback is
  // running.
  pump_->Dispose();
}

bool cmcPort::Open(int comPort, const std::string& lineSettings, const std::string& devicePath) {
  if (IsOpen()) return false;
  comPort_ = comPort;
  writeFailed_ = false;
  line_ = ParseLineSettings(lineSettings);
  path_ = devicePath.empty() ? PortDevicePath(comPort) : devicePath;
  if (path_.empty()) return false;
  return device_->Open(path_, line_);
}

void cmcPort::Close() {
  pump_->SetInterval(-1);
  device_->Close();
  output_.Clear();
  writeFailed_ = false;
}

bool cmcPort::IsOpen() const { return device_->IsOpen(); }

int cmcPort::Read(std::uint8_t* buffer, int max) { return IsOpen() ? device_->Read(buffer, max) : 0; }

int cmcPort::InputWaiting() { return IsOpen() ? device_->InputWaiting() : 0; }

int cmcPort::OutputWaiting() { return IsOpen() ? device_->OutputWaiting() : 0; }

int cmcPort::Pending() { return OutputWaiting() + output_.Length(); }

void cmcPort::Write(const std::uint8_t* bytes, int count) {
  if (!IsOpen()) return;
  // Stopping and restarting the task with a 1 ms interval restarts its timer before the immediate
  // Pump call.
  pump_->SetInterval(-1);
  output_.Append(bytes, count);
  pump_->SetInterval(1);
  Pump();
}

void cmcPort::Pump() {
  // After a short write the front of the buffer is partly on the wire
  // already: nothing more goes out until the port is closed.
  if (!IsOpen() || writeFailed_) {
    pump_->SetInterval(-1);
    return;
  }
  const int n = std::min(output_.Length(), kOutputQueueSize);
  // Bytes still in the driver's queue: poll again in 10 ms without sending.
  if (device_->OutputWaiting() != 0) {
    pump_->SetInterval(10);
    return;
  }
  if (n == 0) {
    pump_->SetInterval(-1);
    return;
  }
  // The time limit scales with the chunk. At 9600 baud the multiplier is 10, so 1024 bytes allow
  // 10240 + 3000 = 13240 ms.
  const int written = device_->Write(output_.Data(), n, WriteMultiplier() * n + kWriteConstant);
  if (written < n) {
    writeFailed_ = true;
    pump_->SetInterval(-1);
  } else if (output_.Length() > n) {
    // Only the part just sent is dropped; the rest goes out once the driver's queue has emptied.
    output_.RemoveFront(n);
    pump_->SetInterval(10);
  } else {
    output_.Clear();
    pump_->SetInterval(-1);
  }
}

}  // namespace twk
