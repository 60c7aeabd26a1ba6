/*
 * Wraps cmcCloneEngine with the checks and user-facing handling a transfer needs. Start sets the
 * engine up for the chosen or fallen-back speed, attaches a SerialTrace when tracing is on, keeps
 * the ranges and the completion, and opens the progress display. The engine reports to Completed,
 * which may restart once at standard speed. It then runs the identify or read handler, ends the
 * trace, adds a port hint, reports errors, and finally calls the stored completion. The free
 * functions check identify and read results and build the error texts.
 */
#include "clone/cmcCloneControl.h"

#include <cstdio>

#include "clone/PortDiagnosis.h"
#include "data/MemoryMap.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {

// Bytes 3 through 18 of the identification block, taken as chars: 16 at most, fewer when the block
// is shorter.
std::string CloneInfo::Comment() const {
  std::string s;
  for (int i = 3; i <= 18 && i < static_cast<int>(block.size()); ++i) s += static_cast<char>(block[i]);
  return s;
}

// Only an Ok identify result is examined; any other result returns its code unchanged. Wrong model
// codes, or a block shorter than kIdBlockKept or whose first byte differs from its size, give
// WrongModel. info is filled before the format byte is checked, so WrongFormat still leaves info
// valid.
CloneCode CheckIdentity(cmcCloneResult& result, CloneInfo& info, int modelCode, int secondCode) {
  if (result.code != CloneCode::Ok || result.mode != CloneMode::Identify) return result.code;
  if (result.firstCode != modelCode || result.secondCode != secondCode)
    return result.code = CloneCode::WrongModel;
  info.modelCode = result.firstCode;
  info.secondCode = result.secondCode;
  const auto& b = result.idBlock;
  if (b.size() < kIdBlockKept || b[0] != b.size()) return result.code = CloneCode::WrongModel;
  info.block.assign(b.begin(), b.begin() + kIdBlockKept);
  info.valid = true;
  if (b[2] != 1) return result.code = CloneCode::WrongFormat;
  return result.code;
}

CloneCode CheckImage(cmcCloneResult& result) {
  if (result.code != CloneCode::Ok || result.mode != CloneMode::Read) return result.code;
  // An image that lacks the marker address, or holds a different value there, becomes BadImage.
  if (!result.image.InRange(mem::kFormatMarker) ||
      result.image.GetByte(mem::kFormatMarker) != mem::kFormatMarkerValue)
    result.code = CloneCode::BadImage;
  return result.code;
}

std::vector<KeyUse> CloneKeys() {
  return {
      {"GI_Mess_CloneErr_Head", ResourceFile::Main, kCloneErrHeadLines},
      {"GI_Mess_CloneErr_Check", ResourceFile::Main, kCloneErrCheckLines},
      {"GI_AppMess_Clone_Trace", ResourceFile::Main, 1},
      {kSpeedFallbackKey, ResourceFile::Main, 1},
  };
}

std::string CloneErrorText(TextStore& text, CloneCode code, int comPort, const std::string& devicePath) {
  if (code == CloneCode::Ok) return "";
  const int number = CodeNumber(code);
  std::string head = text.GetLine("GI_Mess_CloneErr_Head", number < kCloneErrHeadLines ? number : 1);
  if (code == CloneCode::PortError) {
    // The head names the port by its number; a device path replaces it.
    std::string formatted;
    for (std::size_t i = 0; i < head.size(); ++i) {
      // Only %%, %d, %i and %u are replaced; other sequences and a lone trailing % are copied as
      // they are. Example: "Cannot open COM%d" gives "Cannot open /dev/ttyUSB0" with that path,
      // and "Cannot open COM5" with no path and comPort 5.
      if (head[i] == '%' && i + 1 < head.size()) {
        const char c = head[i + 1];
        if (c == '%') {
          formatted += '%';
          ++i;
          continue;
        }
        if (c == 'd' || c == 'i' || c == 'u') {
          // "COM%d" with a path reads "/dev/ttyUSB0", not "COM/dev/ttyUSB0".
          if (!devicePath.empty() && formatted.size() >= 3 &&
              formatted.compare(formatted.size() - 3, 3, "COM") == 0)
            formatted.resize(formatted.size() - 3);
          formatted += devicePath.empty() ? std::to_string(comPort) : devicePath;
          ++i;
          continue;
        }
      }
      formatted += head[i];
    }
    head = formatted;
  }
  // Each code picks which check lines follow the head; BadImage2 gets the head and its blank line
  // alone.
  std::vector<int> lines = {0, 1, 2, 3};
  switch (code) {
    case CloneCode::WriteRejected: lines = {0, 2, 3}; break;
    case CloneCode::WrongModel:
    case CloneCode::UnsupportedModel: lines = {0, 1, 2, 3, 4, 5}; break;
    case CloneCode::Unexpected: lines = {6, 7}; break;
    case CloneCode::WrongFormat: lines = {0, 4, 5}; break;
    case CloneCode::BadImage2: lines = {}; break;
    default: break;
  }
  std::string out = head + "\n\n";
  bool first = true;
  for (int n : lines) {
    if (!first) out += "\n";
    out += text.GetLine("GI_Mess_CloneErr_Check", n);
    first = false;
  }
  return out;
}

std::string CloneFailureDetails(TextStore& text, const cmcCloneResult& result, const std::string& tracePath) {
  std::string out;
  // Parts are joined by a blank line and empty parts are dropped, so the result is "" when nothing
  // is known.
  auto add = [&out](const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += "\n\n";
    out += part;
  };
  if (result.code == CloneCode::PortError) {
    add(result.portError);
    add(result.portHint);
  }
  if (!tracePath.empty()) add(FillText(text.GetSectionText("GI_AppMess_Clone_Trace"), {tracePath}));
  return out;
}

// A retry is refused once any record has been transferred, or for a write once its request has
// gone out. Beyond that, only echo, no-answer and framing errors qualify, plus a port error in the
// kOpen state.
bool MayRetryAtStandardSpeed(const cmcCloneResult& failed) {
  if (failed.records > 0) return false;
  if (failed.mode == CloneMode::Write && failed.requestSent) return false;
  switch (failed.code) {
    case CloneCode::EchoError:
    case CloneCode::NoAnswer:
    case CloneCode::FrameError: return true;
    case CloneCode::PortError:
      // The port opened for the speed change but not at the transfer rate.
      return failed.failedState == cmcCloneEngine::kOpen;
    default: return false;
  }
}

cmcCloneControl::cmcCloneControl(TimerService& timers, std::unique_ptr<SerialDevice> device)
    : timers_(timers), engine_(timers, std::move(device)), repaint_(cmcTask::Create(timers)) {
  // The task stops itself with a negative interval once the engine is idle; until then it calls
  // the repaint hook at the interval Start sets.
  repaint_->SetCallback([this](cmcTask* t) {
    if (!engine_.Busy()) {
      t->SetInterval(-1);
      return;
    }
    if (progressRepaint_) progressRepaint_();
  });
}

// Disposes the repaint task, closes a progress display that is still up, and detaches the engine's
// observer.
cmcCloneControl::~cmcCloneControl() {
  repaint_->Dispose();
  if (progressUp_ && progressClose_) progressClose_();
  engine_.SetObserver(nullptr);
}

void cmcCloneControl::SetProgressHooks(std::function<void()> open, std::function<void()> close,
                                       std::function<void()> repaint) {
  progressOpen_ = std::move(open);
  progressClose_ = std::move(close);
  progressRepaint_ = std::move(repaint);
}

int cmcCloneControl::ProgressCells() const {
  if (expected_ <= 0) return 0;
  // Scales the transferred data bytes to 33 cells: 512 of 1024 expected gives 16; with nothing
  // expected the result is 0.
  return static_cast<int>(static_cast<long long>(engine_.DataBytes()) * 33 / expected_);
}

bool cmcCloneControl::StartIdentification(Completion done) {
  // Every command starts with its identification: at the chosen speed again.
  if (!engine_.Busy()) fellBack_ = false;
  return Start(CloneMode::Identify, nullptr, nullptr, std::move(done));
}

bool cmcCloneControl::StartRead(const CloneRangeList& ranges, Completion done) {
  return Start(CloneMode::Read, nullptr, &ranges, std::move(done));
}

bool cmcCloneControl::StartWrite(const EepromImage& image, const CloneRangeList& ranges, Completion done) {
  return Start(CloneMode::Write, &image, &ranges, std::move(done));
}

bool cmcCloneControl::Start(CloneMode mode, const EepromImage* image, const CloneRangeList* ranges,
                            Completion done) {
  if (engine_.Busy()) return false;
  // After a fallback, every later Start uses standard speed until StartIdentification clears
  // fellBack_ while the engine is idle.
  transferSpeed_ = fellBack_ ? CloneSpeed::Standard : speed_;
  ApplyPreset(engine_, transferSpeed_, comPort_, kModelCode, devicePath_);
  // Indexed by the mode's numeric value, so the four names must stay in the enum's order.
  static const char* kWhat[] = {"none", "info", "read", "write"};
  if (tracing_) {
    trace_ = std::make_unique<SerialTrace>(kWhat[static_cast<int>(mode)], PortLabel(comPort_, devicePath_));
    engine_.SetObserver(trace_.get());
  } else {
    trace_.reset();
    engine_.SetObserver(nullptr);
  }
  expected_ = ranges ? RangeListBytes(*ranges) : 0;
  // On a retry `ranges` points at ranges_ itself and is not copied onto itself; Identify passes
  // null and clears the stored ranges.
  if (ranges != &ranges_) ranges_ = ranges ? *ranges : CloneRangeList{};
  auto cb = [this](cmcCloneResult& r) { Completed(r); };
  bool ok = false;
  switch (mode) {
    case CloneMode::Identify: ok = engine_.StartIdentification(cb); break;
    case CloneMode::Read: ok = engine_.StartRead(*ranges, cb); break;
    case CloneMode::Write: ok = engine_.StartWrite(*image, *ranges, cb); break;
    default: break;
  }
  // mode_ and completion_ are set only once the engine has accepted the start.
  if (!ok) return false;
  mode_ = mode;
  completion_ = std::move(done);
  // Identification shows no progress display; a display already up from an earlier attempt stays
  // open.
  if (mode != CloneMode::Identify && !progressUp_) {
    progressUp_ = true;
    if (progressOpen_) progressOpen_();
    repaint_->SetInterval(30);
  }
  return true;
}

void cmcCloneControl::EndTrace() {
  if (!trace_) return;
  // Keeps the path in lastTrace_ before the trace object is destroyed.
  lastTrace_ = trace_->Path();
  engine_.SetObserver(nullptr);
  trace_.reset();
}

bool cmcCloneControl::RetryAtStandardSpeed(cmcCloneResult& failed) {
  // Set before Start so the new attempt runs at standard speed and Completed does not retry it
  // again.
  fellBack_ = true;
  EndTrace();  // the high-speed attempt keeps its own trace
  if (noticeSink_) noticeSink_(text_ ? text_->GetFirstLine(kSpeedFallbackKey) : std::string(), failed);
  // A write sends the copy of the image its first attempt took.
  const Completion done = completion_;
  return Start(failed.mode, &failed.image, &ranges_, done);
}

void cmcCloneControl::Completed(cmcCloneResult& result) {
  // Allows at most one fallback: only a high-speed attempt that has not fallen back is retried,
  // and a retry that starts returns here without reporting anything.
  if (transferSpeed_ == CloneSpeed::High && !fellBack_ && MayRetryAtStandardSpeed(result) &&
      RetryAtStandardSpeed(result))
    return;
  // Without a handler, an Ok identification or read cannot be checked, so it becomes WrongModel or
  // MissingData.
  if (result.mode == CloneMode::Identify) {
    if (identHandler_)
      identHandler_(result);
    else if (result.code == CloneCode::Ok)
      result.code = CloneCode::WrongModel;
  } else if (result.mode == CloneMode::Read) {
    if (readHandler_)
      readHandler_(result);
    else if (result.code == CloneCode::Ok)
      result.code = CloneCode::MissingData;
  }
  if (trace_ && result.code != CloneCode::Ok) {
    // The checks above may have turned a transfer that went well on the
    // wire into a failure: say so in the trace too.
    trace_->OnDone(result);
  }
  EndTrace();
  // A hint is added only when the engine gave none: the advisor hook first, else text gathered
  // from the port's path and errno.
  if (result.code == CloneCode::PortError && result.portHint.empty()) {
    if (portAdvisor_)
      result.portHint = portAdvisor_(result);
    else if (text_ && !result.portPath.empty())
      result.portHint = PortHintText(*text_, GatherPortFacts(result.portPath, result.portErrno));
  }
  // The error sink receives an empty text when no TextStore is set.
  if (result.code != CloneCode::Ok && errorSink_) {
    const std::string text =
        text_ ? CloneErrorText(*text_, result.code, comPort_, devicePath_) : std::string();
    errorSink_(text, result);
  }
  if (progressUp_) {
    progressUp_ = false;
    repaint_->SetInterval(-1);
    if (progressClose_) progressClose_();
  }
  // The completion is moved out and cleared before it runs, so it may start another transfer and
  // store a new completion.
  Completion done = std::move(completion_);
  completion_ = nullptr;
  if (done) done(result);
}

}  // namespace twk
