// The clone controller without its window: applies the line preset (the
// standard one, or the high-speed one when chosen, with a fallback to the
// standard one), starts the engine's transfers, runs the main frame's checks on their
// results (identity check, image check), composes the error message of a
// failed transfer and calls the running command's next step. The editor adds
// its progress window through the hooks; the headless tool prints.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clone/SerialTrace.h"
#include "clone/cmcCloneEngine.h"
#include "file/CloneOpen.h"
#include "text/ResourceKeys.h"

namespace twk {

class TextStore;

// The codes this program's radio answers with (the model of its clone files).
constexpr int kModelCode = static_cast<int>(kTwk208Model.modelCode);
constexpr int kModelSecondCode = static_cast<int>(kTwk208Model.subCode);
constexpr int kIdBlockKept = 22;

// What the last successful identity check kept.
struct CloneInfo {
  int modelCode = 0;
  int secondCode = 0;
  std::vector<std::uint8_t> block;  // first 22 bytes of the identification block
  bool valid = false;
  int Revision() const { return block.size() > 1 ? block[1] : 0; }
  int ModelIndex() const { return block.size() > 21 ? block[21] : 0; }
  std::string Comment() const;  // block bytes 3-18
};

// The identity check: the radio's codes must be the model's, the block at
// least 22 bytes with byte 0 its length (else WrongModel), and block byte 2
// the format 1 (else WrongFormat, with the info already updated). Runs only
// on a result with code Ok; sets and returns result.code.
CloneCode CheckIdentity(cmcCloneResult& result, CloneInfo& info, int modelCode = kModelCode,
                        int secondCode = kModelSecondCode);
// The image check of a read: the format marker must be 1, else BadImage.
CloneCode CheckImage(cmcCloneResult& result);

// The message for a result code: the line of "GI_Mess_CloneErr_Head" that
// the code's number gives (PortError's formatted with the port), two line
// feeds and the check lines of "GI_Mess_CloneErr_Check" that fit the code.
// "" for Ok. A device path, when given, names the port instead of its number.
std::string CloneErrorText(TextStore& text, CloneCode code, int comPort, const std::string& devicePath = "");
std::vector<KeyUse> CloneKeys();
// What follows that message where there is more to say: for a port that
// failed to open, the system's reason and the advice (result.portHint); then
// the serial trace's path, for support. Paragraphs apart by an empty line.
std::string CloneFailureDetails(TextStore& text, const cmcCloneResult& result, const std::string& tracePath);
// The notice of a high-speed transfer run again at the standard speed.
constexpr const char* kSpeedFallbackKey = "GI_Mess_CloneSpeed_Fallback";
constexpr int kCloneErrHeadLines = 18;
constexpr int kCloneErrCheckLines = 8;

// Whether a transfer that failed at high speed may run once more with the
// standard preset: only when the line itself failed (no answer, a changed
// echo, a garbled frame, or the port refusing the transfer rate) before any
// data record crossed it, and for a write only before the write request
// went out, so that the radio's memory cannot have been touched.
bool MayRetryAtStandardSpeed(const cmcCloneResult& failed);

class cmcCloneControl {
 public:
  using Completion = std::function<void(cmcCloneResult& result)>;
  using Handler = std::function<void(cmcCloneResult& result)>;

  explicit cmcCloneControl(TimerService& timers = DefaultTimerService(),
                           std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice());
  ~cmcCloneControl();

  cmcCloneEngine& Engine() { return engine_; }
  void SetPort(int comPort, const std::string& devicePath = "") {
    comPort_ = comPort, devicePath_ = devicePath;
  }
  int ComPort() const { return comPort_; }
  const std::string& DevicePath() const { return devicePath_; }
  void SetIdentificationHandler(Handler h) { identHandler_ = std::move(h); }
  void SetReadHandler(Handler h) { readHandler_ = std::move(h); }
  // Shows the error message of a failed transfer (the editor: an error box
  // captioned "GI_Sys_AppTitle"; the tool: stderr). Without a text store
  // set, the message is not composed.
  void SetErrorSink(std::function<void(const std::string& text, const cmcCloneResult&)> sink) {
    errorSink_ = std::move(sink);
  }
  void SetTextStore(TextStore* text) { text_ = text; }
  // Finds the advice for a port that failed to open (result code 2), kept
  // in the result's portHint before the error is shown. Default: the facts
  // of this computer (PortDiagnosis.h) in the texts of the text store.
  void SetPortAdvisor(std::function<std::string(const cmcCloneResult&)> advisor) {
    portAdvisor_ = std::move(advisor);
  }
  // Progress window: opened after a read or write started, closed before the
  // command's next step; `repaint` runs every 30 ms while it is up.
  void SetProgressHooks(std::function<void()> open, std::function<void()> close,
                        std::function<void()> repaint);
  // Writes a serial trace of every transfer (on by default).
  void SetTracing(bool on) { tracing_ = on; }
  const std::string& LastTracePath() const { return lastTrace_; }

  // The speed chosen for the commands (standard by default). A command
  // starts with its identification at that speed; when a high-speed
  // transfer fails in a way MayRetryAtStandardSpeed accepts, the same
  // transfer runs once more with the standard preset, the notice sink is
  // told, and the rest of the command stays at the standard speed.
  void SetSpeed(CloneSpeed speed) { speed_ = speed; }
  CloneSpeed Speed() const { return speed_; }
  // The speed of the running (or the last) transfer.
  CloneSpeed TransferSpeed() const { return transferSpeed_; }
  // True once the running command has fallen back to the standard speed.
  bool FellBack() const { return fellBack_; }
  // Receives the text of "GI_Mess_CloneSpeed_Fallback" ("" without a text
  // store) and the failed high-speed result, before the transfer runs again.
  void SetNoticeSink(std::function<void(const std::string& text, const cmcCloneResult& failed)> sink) {
    noticeSink_ = std::move(sink);
  }

  bool Busy() const { return engine_.Busy(); }
  void SetCodes(int modelCode, int second) { engine_.SetCodes(modelCode, second); }
  void SetImageSize(int bytes) { engine_.SetImageSize(bytes); }
  bool StartIdentification(Completion done);
  bool StartRead(const CloneRangeList& ranges, Completion done);
  bool StartWrite(const EepromImage& image, const CloneRangeList& ranges, Completion done);

  CloneMode Mode() const { return mode_; }
  int ExpectedDataBytes() const { return expected_; }
  int DataBytes() const { return engine_.DataBytes(); }
  // Lit cells of the 32-cell progress bar: data bytes x 33 / expected.
  int ProgressCells() const;

 private:
  bool Start(CloneMode mode, const EepromImage* image, const CloneRangeList* ranges, Completion done);
  void Completed(cmcCloneResult& result);
  bool RetryAtStandardSpeed(cmcCloneResult& failed);
  void EndTrace();

  TimerService& timers_;
  cmcCloneEngine engine_;
  int comPort_ = 1;
  std::string devicePath_;
  CloneSpeed speed_ = CloneSpeed::Standard;
  CloneSpeed transferSpeed_ = CloneSpeed::Standard;
  bool fellBack_ = false;
  CloneRangeList ranges_;
  std::function<void(const std::string&, const cmcCloneResult&)> noticeSink_;
  CloneMode mode_ = CloneMode::None;
  int expected_ = 0;
  Handler identHandler_, readHandler_;
  Completion completion_;
  std::function<void(const std::string&, const cmcCloneResult&)> errorSink_;
  TextStore* text_ = nullptr;
  std::function<std::string(const cmcCloneResult&)> portAdvisor_;
  std::function<void()> progressOpen_, progressClose_, progressRepaint_;
  bool progressUp_ = false;
  cmcTask* repaint_;
  bool tracing_ = true;
  std::unique_ptr<SerialTrace> trace_;
  std::string lastTrace_;
};

}  // namespace twk
