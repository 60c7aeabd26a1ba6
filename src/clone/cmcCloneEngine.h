// cmcCloneEngine: the clone protocol. A state machine advanced every 10 ms by
// a cmcTask; it never waits for the radio. One transfer at a time: an
// identification (E0/E1), a clone read (E2, E4 records, E5) or a clone write
// (E3, E4 records, E5, E6). Every transfer ends with exactly one result code
// in a cmcCloneResult handed to a one-shot completion callback, after the
// port has been closed and the engine is idle again.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TimerService.h"
#include "clone/cmcBuff.h"
#include "clone/cmcPort.h"
#include "clone/cmcTask.h"
#include "data/EepromImage.h"

namespace twk {

// Result codes of a transfer (the engine sets Ok to WriteRejected and
// ShortWrite; the clone controller's checks set WrongModel, WrongFormat and
// BadImage; UnsupportedModel, Unexpected and BadImage2 have their messages
// only). The numbers never change: they choose the line of the clone error
// message ("GI_Mess_CloneErr_Head", which also has lines for 1 and 3), the
// serial trace records them and twk208-cli's clone commands exit with them.
enum class CloneCode : int {
  Ok = 0,
  PortError = 2,
  EchoError = 4,
  NoAnswer = 5,
  FrameError = 6,
  CountError = 7,
  MissingData = 8,
  AddressError = 9,
  WriteRejected = 10,
  WrongModel = 11,
  UnsupportedModel = 12,
  Unexpected = 13,
  WrongFormat = 14,
  BadImage = 15,
  BadImage2 = 16,
  ShortWrite = 17,
};
constexpr int CodeNumber(CloneCode code) { return static_cast<int>(code); }
// Writes the number (test output).
std::ostream& operator<<(std::ostream& os, CloneCode code);

enum class CloneMode : int { None = 0, Identify = 1, Read = 2, Write = 3 };

// {start, end}, both inclusive; a range whose end is below its start ends a
// list (the end of the vector does too).
struct CloneRange {
  int start;
  int end;
};
using CloneRangeList = std::vector<CloneRange>;

const CloneRangeList& ReadRangeList();                 // 0x000-0xFFF
const CloneRangeList& WriteRangeList(bool makerMode);  // maker 0x000-0xFFF, else 0x000-0xFEB
// Sum of (end - start + 1) over the list.
int RangeListBytes(const CloneRangeList& list);

struct cmcCloneResult {
  CloneMode mode = CloneMode::None;
  CloneCode code = CloneCode::Ok;
  int firstCode = 0;
  int secondCode = 0;
  std::vector<std::uint8_t> idBlock;  // bytes 8.. of the E1 reply
  EepromImage image;
  std::vector<std::uint8_t> receivedMap;  // bit k%8 of byte k/8 per address
  std::string portError;                  // why the port failed (PortError)
  std::string portPath;                   // the device that failed to open
  int portErrno = 0;                      // and the system's error number
  std::string portHint;                   // what the user can do about it
  // How far the transfer got: E4 records accepted (read) or built for
  // sending (write), whether the E0/E2/E3 request went out, and the state in
  // which a failure was found (0 when none). The clone controller decides
  // from these whether a failed high-speed transfer may run again at the
  // standard speed.
  int records = 0;
  bool requestSent = false;
  int failedState = 0;
};

// Watches the bytes of a transfer (the serial trace).
class CloneObserver {
 public:
  virtual ~CloneObserver() = default;
  virtual void OnPortOpen(const std::string& /*lineSettings*/, bool /*ok*/) {}
  virtual void OnSent(const std::uint8_t* /*bytes*/, int /*n*/) {}
  virtual void OnReceived(const std::uint8_t* /*bytes*/, int /*n*/) {}
  virtual void OnDone(const cmcCloneResult& /*result*/) {}
};

// The hex-text rule: every hex digit is a nibble, everything else is ignored,
// nibbles pair high first, an odd last nibble fills a high half.
std::vector<std::uint8_t> HexTextToBytes(const std::string& text);
// Record text of an E4 frame: "%04X" address, "%02X" count, data, checksum.
std::string RecordText(int address, const std::uint8_t* data, int n);

class cmcCloneEngine {
 public:
  enum State : int {
    kIdle = 0,
    kStart = 2,
    kPortScript = 3,
    kOpen = 4,
    kSendIdentRequest = 5,
    kAwaitIdentReply = 6,
    kSendReadRequest = 7,
    kReceiveData = 8,
    kSendWriteRequest = 9,
    kSendData = 10,
    kSendEnd = 11,
    kAwaitWriteResult = 12,
    kFinish = 13,
    kDone = 14,
  };
  static constexpr int kMaxFrame = 521;
  static constexpr int kEchoWindow = 128;
  static constexpr int kStepTimeout = 1000;
  static constexpr int kSpeedChangeTimeout = 1000;
  static constexpr int kWriteResultTimeout = 2000;
  static constexpr int kTickMs = 10;

  using Completion = std::function<void(cmcCloneResult& result)>;

  explicit cmcCloneEngine(TimerService& timers = DefaultTimerService(),
                          std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice());
  ~cmcCloneEngine();
  cmcCloneEngine(const cmcCloneEngine&) = delete;
  cmcCloneEngine& operator=(const cmcCloneEngine&) = delete;

  // Configuration, while idle.
  void SetCodes(int first, int second) { firstCode_ = first, secondCode_ = second; }
  void SetImageSize(int bytes) { imageSize_ = bytes; }
  // COM port number and line settings; a non-empty device path overrides
  // the number's device.
  void SetTransferPort(int comPort, const std::string& lineSettings, const std::string& devicePath = "");
  void SetRequestPreamble(int n) { requestPreamble_ = n; }
  void SetDataPreamble(int first, int later) { dataPreambleFirst_ = first, dataPreambleLater_ = later; }
  void SetPortScript(const std::string& text) { script_ = text; }
  void SetEchoCheck(bool on) { echoCheck_ = on; }
  void SetObserver(CloneObserver* observer) { observer_ = observer; }

  // Each returns false and changes nothing while a transfer runs.
  bool StartIdentification(Completion done);
  bool StartRead(const CloneRangeList& ranges, Completion done);
  bool StartWrite(const EepromImage& image, const CloneRangeList& ranges, Completion done);

  bool Busy() const { return state_ != kIdle; }
  int DataBytes() const { return dataBytes_; }
  int Records() const { return records_; }
  State CurrentState() const { return state_; }
  int ComPort() const { return comPort_; }
  const std::string& DevicePath() const { return devicePath_; }
  const std::string& PortScript() const { return script_; }
  int EchoOutstanding() const { return echo_.Length(); }
  cmcPort& Port() { return port_; }
  bool TickRunning() const { return !tick_->Stopped(); }

  // One tick as the task runs it (public for tests).
  void Tick();

 private:
  bool Begin(CloneMode mode, const CloneRangeList* ranges, Completion done);
  void Step();
  bool ActPortScript(State* next);
  void ActOpen(State* next);
  void SendRequest(const char* format);
  void Send(const std::vector<std::uint8_t>& bytes);
  void Send(const cmcBuff& bytes) {
    Send(std::vector<std::uint8_t>(bytes.Data(), bytes.Data() + bytes.Length()));
  }
  bool OpenPort(const std::string& lineSettings);
  void Drain();
  int ReadPort();
  // Single-reply assembly: true with *frame set when a frame completed.
  bool AssembleReply(std::vector<std::uint8_t>* frame);
  bool ActReceiveData(State* next);
  // A data frame: none when it was a record (taken), else the end of the
  // transfer: Ok for the end frame with the right count (the coverage check
  // then decides), or the code of the fault.
  std::optional<CloneCode> CheckDataFrame();
  std::optional<CloneCode> DecodeRecord(const std::uint8_t* text, int n);
  CloneCode CoverageCheck() const;
  bool ActSendData(State* next);
  void BuildRecord();
  const CloneRange* CurrentRange() const;

  TimerService& timers_;
  cmcPort port_;
  cmcTask* tick_;
  CloneObserver* observer_ = nullptr;

  int firstCode_ = 0, secondCode_ = 0;
  int imageSize_ = 1;
  int comPort_ = 1;
  std::string devicePath_;
  std::string lineSettings_ = "9600,n,8,1";
  int requestPreamble_ = 0;
  int dataPreambleFirst_ = 0, dataPreambleLater_ = 0;
  CloneMode mode_ = CloneMode::None;
  bool echoCheck_ = false;

  cmcBuff receive_, frame_, echo_;
  std::uint8_t readBlock_[256];
  std::string script_;
  int records_ = 0;
  int dataBytes_ = 0;
  CloneRangeList ranges_;
  std::size_t currentRange_ = 0;
  int currentAddress_ = 0;
  std::unique_ptr<cmcCloneResult> result_;
  Completion completion_;
  State state_ = kIdle;
  Deadline deadline_;
};

// The line presets the clone commands apply before every transfer (echo
// check on in both):
// - standard: the E8 speed change at 4800 baud, then 9600 baud, 12 request
//   preamble bytes, no data preamble;
// - high: the E8 speed change at 9600 baud, then 38400 baud, 48 request
//   preamble bytes, 12 before every data record.
enum class CloneSpeed { Standard, High };
void ApplyPreset(cmcCloneEngine& engine, CloneSpeed speed, int comPort, int firstCode,
                 const std::string& devicePath = "");
void ApplyStandardPreset(cmcCloneEngine& engine, int comPort, int firstCode,
                         const std::string& devicePath = "");
std::string StandardPortScript(int firstCode);
std::string HighSpeedPortScript(int firstCode);
// The transfer's line rate of a preset (9600 or 38400).
int PresetBaud(CloneSpeed speed);

}  // namespace twk
