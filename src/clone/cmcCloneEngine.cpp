/*
 * Runs the clone protocol as a state machine driven by a timer task. Begin resets the counters,
 * buffers and a fresh result. Every 10 ms Tick calls Step, which first matches the cable's echo
 * against what was sent, then runs the current state's action and either restarts the deadline or
 * ends the transfer when it expires. Replies and data frames are assembled byte by byte from
 * receive_. Records are decoded into the result's image on a read and built from it on a write. On
 * kDone, Tick closes the port, clears the buffers and hands the result to the observer and then to
 * the one-shot completion.
 */
#include "clone/cmcCloneEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "data/MemoryMap.h"

namespace twk {
namespace {

// Accepts either case, because it serves the program's own hex text in scripts and request
// formats; radio records go through StrictHexDigit instead.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Upper-case digits only: the radio's records never use lower case.
int StrictHexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fills a printf format with two ints into a 128-byte buffer; snprintf truncates anything longer,
// and the request formats are far shorter than that.
std::string Format(const char* fmt, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// The nine bytes that CheckDataFrame requires right after the E5 command byte of an end frame
// received during a read.
const char kMaker[] = "Zelt Inc.";

}  // namespace

std::ostream& operator<<(std::ostream& os, CloneCode code) { return os << CodeNumber(code); }

// The sentinel {1, 0} ends the list, because its end is below its start; RangeListBytes,
// CurrentRange and CoverageCheck all stop there.
const CloneRangeList& ReadRangeList() {
  static const CloneRangeList list{{mem::kClonedFirst, mem::kClonedLast}, {1, 0}};
  return list;
}

const CloneRangeList& WriteRangeList(bool makerMode) {
  static const CloneRangeList maker{{mem::kClonedFirst, mem::kClonedLast}, {1, 0}};
  static const CloneRangeList normal{{mem::kClonedFirst, mem::kWriteLastNormal}, {1, 0}};
  return makerMode ? maker : normal;
}

// Stops at the first sentinel, so entries after it are never counted; for ReadRangeList, 0xFFF - 0
// + 1 gives 4096.
int RangeListBytes(const CloneRangeList& list) {
  int total = 0;
  for (const auto& r : list) {
    if (r.end < r.start) break;
    total += r.end - r.start + 1;
  }
  return total;
}

// Example: "FEFE EE" gives FE FE EE, and "ABC" gives AB C0, because the unpaired last nibble is
// shifted into the high half at the end.
std::vector<std::uint8_t> HexTextToBytes(const std::string& text) {
  std::vector<std::uint8_t> out;
  int high = -1;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
  return out;
}

// Checksum example: address 0x0010 with data {01, 02} puts 00 10 02 01 02, whose sum is 0x15; the
// checksum is 0x100 - 0x15 = 0xEB, so the text is "0010020102EB". All bytes then sum to 0 modulo
// 256, which is the rule DecodeRecord checks.
std::string RecordText(int address, const std::uint8_t* data, int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string t;
  t.reserve(10 + 2 * n);
  int sum = 0;
  auto put = [&](int b) {
    t += kDigits[(b >> 4) & 15];
    t += kDigits[b & 15];
    sum += b;
  };
  put((address >> 8) & 0xFF);
  put(address & 0xFF);
  put(n & 0xFF);
  for (int i = 0; i < n; ++i) put(data[i]);
  put((0x100 - (sum & 0xFF)) & 0xFF);
  return t;
}

namespace {

// The E8 speed change after 20 preamble bytes, sent at `scriptLine`; the
// last body byte tells the radio which rate follows.
std::string SpeedChangeScript(const char* scriptLine, int firstCode, int rateByte) {
  // Twenty FE bytes, then the E8 frame. For first code 0x1234 and rate byte 0x43 the body reads E8
  // 12340000 01 3043 FD. The parenthesised line settings tell ActPortScript to open the port at
  // that speed before sending.
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "(%s)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD", scriptLine,
                firstCode & 0xFFFF, 0, 0x30, rateByte);
  return buf;
}

}  // namespace

std::string StandardPortScript(int firstCode) { return SpeedChangeScript("4800,N,8,1", firstCode, 0x43); }
std::string HighSpeedPortScript(int firstCode) { return SpeedChangeScript("9600,N,8,1", firstCode, 0x39); }

int PresetBaud(CloneSpeed speed) { return speed == CloneSpeed::High ? 38400 : 9600; }

// Sets the speed-change script, which is consumed and then cleared at the end of each transfer, so
// a preset must be applied again before every transfer that needs the speed change.
void ApplyPreset(cmcCloneEngine& engine, CloneSpeed speed, int comPort, int firstCode,
                 const std::string& devicePath) {
  const bool high = speed == CloneSpeed::High;
  engine.SetPortScript(high ? HighSpeedPortScript(firstCode) : StandardPortScript(firstCode));
  engine.SetTransferPort(comPort, high ? "38400,N,8,1" : "9600,N,8,1", devicePath);
  engine.SetRequestPreamble(high ? 48 : 12);
  // High speed puts 12 FE bytes before every data record, the first one included; standard puts
  // none.
  engine.SetDataPreamble(high ? 12 : 0, high ? 12 : 0);
  engine.SetEchoCheck(true);
}

void ApplyStandardPreset(cmcCloneEngine& engine, int comPort, int firstCode, const std::string& devicePath) {
  ApplyPreset(engine, CloneSpeed::Standard, comPort, firstCode, devicePath);
}

cmcCloneEngine::cmcCloneEngine(TimerService& timers, std::unique_ptr<SerialDevice> device)
    : timers_(timers), port_(timers, std::move(device)), tick_(cmcTask::Create(timers)), deadline_(timers) {
  tick_->SetCallback([this](cmcTask*) { Tick(); });
}

cmcCloneEngine::~cmcCloneEngine() {
  // The task is disposed before the port closes, so no tick can run against a closed port during
  // destruction.
  tick_->Dispose();
  port_.Close();
}

void cmcCloneEngine::SetTransferPort(int comPort, const std::string& lineSettings,
                                     const std::string& devicePath) {
  comPort_ = comPort;
  lineSettings_ = lineSettings;
  devicePath_ = devicePath;
}

bool cmcCloneEngine::StartIdentification(Completion done) {
  return Begin(CloneMode::Identify, nullptr, std::move(done));
}

bool cmcCloneEngine::StartRead(const CloneRangeList& ranges, Completion done) {
  return Begin(CloneMode::Read, &ranges, std::move(done));
}

bool cmcCloneEngine::StartWrite(const EepromImage& image, const CloneRangeList& ranges, Completion done) {
  // The image can only be copied after Begin, because Begin replaces result_ with a new, resized
  // result.
  if (Busy()) return false;
  if (!Begin(CloneMode::Write, &ranges, std::move(done))) return false;
  result_->image.Assign(image);
  return true;
}

bool cmcCloneEngine::Begin(CloneMode mode, const CloneRangeList* ranges, Completion done) {
  if (Busy()) return false;
  completion_ = std::move(done);
  mode_ = mode;
  records_ = 0;
  dataBytes_ = 0;
  // An identification passes no ranges; the empty list makes CurrentRange return null and
  // currentAddress_ start at 0.
  ranges_ = ranges ? *ranges : CloneRangeList{};
  currentRange_ = 0;
  currentAddress_ = ranges_.empty() ? 0 : ranges_[0].start;
  result_ = std::make_unique<cmcCloneResult>();
  result_->mode = mode;
  result_->code = CloneCode::Ok;
  result_->firstCode = firstCode_;
  result_->secondCode = secondCode_;
  // A read's records land in this image; a write's image is assigned over it afterwards by
  // StartWrite.
  result_->image.Resize(imageSize_);
  receive_.Reset();
  frame_.Reset();
  echo_.Reset();
  state_ = kStart;
  tick_->SetInterval(kTickMs);
  return true;
}

void cmcCloneEngine::Tick() {
  if (state_ != kIdle) Step();
  // A failed port write ends the transfer at once as ShortWrite, whatever code was set before, and
  // is recorded in the state where it was noticed.
  if (state_ != kIdle && port_.WriteFailed()) {
    result_->code = CloneCode::ShortWrite;
    if (result_->failedState == 0) result_->failedState = state_;
    state_ = kDone;
  }
  if (state_ == kDone) {
    port_.Close();
    // The engine is idle before the completion runs, so the completion can start the next
    // transfer; the result and the completion are moved out first so that transfer gets fresh
    // ones.
    state_ = kIdle;
    receive_.Reset();
    frame_.Reset();
    echo_.Reset();
    script_.clear();
    std::unique_ptr<cmcCloneResult> result = std::move(result_);
    result->records = records_;
    Completion done = std::move(completion_);
    completion_ = nullptr;
    if (observer_) observer_->OnDone(*result);
    if (done) done(*result);  // may start the next transfer
  }
  // Checked again after the completion: when it has started a new transfer, state_ is no longer
  // idle and the interval Begin set keeps ticking.
  if (state_ == kIdle) tick_->SetInterval(-1);
}

int cmcCloneEngine::ReadPort() {
  const int n = port_.Read(readBlock_, sizeof readBlock_);
  if (n > 0) {
    receive_.Append(readBlock_, n);
    if (observer_) observer_->OnReceived(readBlock_, n);
  }
  return n;
}

void cmcCloneEngine::Send(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return;
  port_.Write(bytes.data(), static_cast<int>(bytes.size()));
  echo_.Append(bytes.data(), static_cast<int>(bytes.size()));
  if (observer_) observer_->OnSent(bytes.data(), static_cast<int>(bytes.size()));
}

void cmcCloneEngine::Step() {
  // By default each step advances to the next numbered state; actions override next to jump, stay
  // or finish. For example, kSendEnd falls through to kAwaitWriteResult this way.
  State next = static_cast<State>(state_ + 1);
  bool progress = true;
  const bool expired = deadline_.Remaining() == 0;
  bool skip = false;

  // The cable echoes every byte: it must come back unchanged and in order
  // before anything from the radio.
  if (echoCheck_ && state_ != kFinish && !echo_.Empty()) {
    ReadPort();
    progress = false;
    while (!receive_.Empty() && !echo_.Empty()) {
      if (receive_.At(0) != echo_.At(0)) {
        result_->code = CloneCode::EchoError;
        next = kFinish;
        skip = true;
        break;
      }
      receive_.TakeFront();
      echo_.TakeFront();
      progress = true;
    }
    // Reset once every sent byte has been matched, so that the fully matched buffer starts empty
    // again.
    if (echo_.Empty()) echo_.Reset();
    if (receive_.Length() > 4096) receive_.Compact();
  } else if (!echoCheck_) {
    echo_.Clear();
  }
  if (echo_.Length() > 4096) echo_.Compact();

  // Data records stream with up to 128 bytes of unconfirmed echo; every
  // other transmission is confirmed whole before the answer is looked for.
  // Finish waits for no echo: the transfer has ended, and an echo that never
  // comes must not hold it.
  if (!skip && state_ != kFinish) {
    const int outstanding = echo_.Length();
    // For example, with 100 echo bytes still unmatched, kSendData keeps building and sending,
    // while a request state waits without running its action.
    if (state_ == kSendData ? outstanding > kEchoWindow : outstanding > 0) {
      next = state_;
      skip = true;
    }
  }

  if (!skip) {
    switch (state_) {
      case kStart: break;
      case kPortScript: progress = ActPortScript(&next); break;
      case kOpen: ActOpen(&next); break;
      case kSendIdentRequest: SendRequest("FEFE EE EF E0 %04X %04X FD"); break;
      case kAwaitIdentReply: {
        progress = false;
        std::vector<std::uint8_t> f;
        if (AssembleReply(&f)) {
          // A valid reply starts FE EF EE E1, followed by four code bytes whose nibbles are all
          // 0-9; whatever follows up to FD becomes the identification block.
          const bool ok = f.size() >= 8 && f[0] == 0xFE && f[1] == 0xEF && f[2] == 0xEE && f[3] == 0xE1 &&
                          std::all_of(f.begin() + 4, f.begin() + 8,
                                      [](std::uint8_t b) { return (b >> 4) <= 9 && (b & 15) <= 9; });
          if (ok) {
            result_->firstCode = f[4] << 8 | f[5];
            result_->secondCode = f[6] << 8 | f[7];
            result_->idBlock.assign(f.begin() + 8, f.end());
            result_->code = CloneCode::Ok;
          } else {
            result_->code = CloneCode::FrameError;
          }
          next = kFinish;
        } else {
          next = state_;
        }
        break;
      }
      case kSendReadRequest: SendRequest("FEFE EE EF E2 %04X %04X FD"); break;
      case kReceiveData: progress = ActReceiveData(&next); break;
      case kSendWriteRequest: SendRequest("FEFE EE EF E3 %04X %04X FD"); break;
      case kSendData: progress = ActSendData(&next); break;
      case kSendEnd: {
        // The end frame is a fixed body, then the record count modulo 256 as two upper-case hex
        // characters; for example, 300 records give "2C". CheckDataFrame applies the same rule
        // when reading.
        std::vector<std::uint8_t> e5 = HexTextToBytes("FEFE EE EF E5 5A 65 6C 74 20 49 6E 63 2E");
        char count[3];
        std::snprintf(count, sizeof count, "%02X", records_ % 256);
        e5.push_back(static_cast<std::uint8_t>(count[0]));
        e5.push_back(static_cast<std::uint8_t>(count[1]));
        e5.push_back(0xFD);
        Send(e5);
        break;
      }
      case kAwaitWriteResult: {
        progress = false;
        std::vector<std::uint8_t> f;
        if (AssembleReply(&f)) {
          static const std::uint8_t kOk[] = {0xFE, 0xEF, 0xEE, 0xE6, 0x00};
          // Only the exact five-byte frame FE EF EE E6 00 counts as accepted; any other complete
          // frame is WriteRejected.
          result_->code =
              f.size() == 5 && std::equal(f.begin(), f.end(), kOk) ? CloneCode::Ok : CloneCode::WriteRejected;
          next = kFinish;
        } else {
          next = state_;
        }
        break;
      }
      case kFinish:
        progress = false;
        // Finish waits for output to drain; if it never drains, the deadline moves it to kDone.
        if (port_.Pending() > 0) {
          next = state_;
        } else {
          progress = true;
        }
        break;
      default: break;
    }
  }

  if (next != state_) progress = true;
  // Any progress restarts the deadline, so a transfer fails only after a whole timeout with
  // nothing moving: 1000 ms for most steps and 2000 ms for the write result.
  if (progress) {
    if (next == kPortScript && !script_.empty())
      deadline_.Start(kSpeedChangeTimeout);
    else if (next == kAwaitWriteResult)
      deadline_.Start(kWriteResultTimeout);
    else
      deadline_.Start(kStepTimeout);
  } else if (expired) {
    // The first failure is the one reported: a transfer already failing
    // (and only waiting for its output to drain) keeps its code.
    if (result_->code == CloneCode::Ok)
      result_->code = echoCheck_ && !echo_.Empty() ? CloneCode::EchoError : CloneCode::NoAnswer;
    next = state_ == kFinish ? kDone : kFinish;
  }
  // failedState keeps the first state in which a failure code was present; MayRetryAtStandardSpeed
  // uses it to decide on a retry.
  if (result_->code != CloneCode::Ok && result_->failedState == 0) result_->failedState = state_;
  state_ = next;
}

bool cmcCloneEngine::OpenPort(const std::string& lineSettings) {
  port_.Close();
  const bool ok = port_.Open(comPort_, lineSettings, devicePath_);
  if (observer_) observer_->OnPortOpen(lineSettings, ok);
  if (!ok) {
    result_->portError = port_.ErrorText();
    result_->portPath = port_.DevicePath();
    result_->portErrno = port_.ErrorNumber();
    if (result_->portError.empty())
      result_->portError = "No serial device for COM" + std::to_string(comPort_);
    return false;
  }
  Drain();
  // Bytes read before the reopen (noise behind the speed change) belong to
  // the old line: they must not be taken for the next echo.
  receive_.Clear();
  return true;
}

void cmcCloneEngine::Drain() {
  port_.Device().Sleep(100);
  std::uint8_t b;
  // After the 100 ms pause, discards what the newly opened line already holds, reading one byte at
  // a time, with at most 65535 reads.
  for (int i = 0; i < 65535 && port_.InputWaiting() > 0; ++i) {
    if (port_.Read(&b, 1) <= 0) break;
  }
}

bool cmcCloneEngine::ActPortScript(State* next) {
  bool progress = false;
  // The script alternates two kinds of parts. A "(settings)" part reopens the port, and text up to
  // the next '(' is sent as hex. Each part takes one tick.
  if (!script_.empty() && script_[0] == '(') {
    const std::size_t close = script_.find(')');
    const std::string settings =
        script_.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close == std::string::npos)
      script_.clear();
    else
      script_.erase(0, close + 1);
    if (!OpenPort(settings)) {
      result_->code = CloneCode::PortError;
      *next = kFinish;
      script_.clear();
      return false;
    }
  } else if (!script_.empty()) {
    const std::size_t open = script_.find('(');
    Send(HexTextToBytes(script_.substr(0, open)));
    if (open == std::string::npos)
      script_.clear();
    else
      script_.erase(0, open);
    progress = true;
  }
  if (!script_.empty()) {
    *next = kPortScript;
    progress = true;
  } else if (port_.Pending() > 0) {
    // Output that never drains (a port without a device behind it) is no
    // progress: the deadline ends the transfer.
    *next = kPortScript;
  }
  return progress;
}

void cmcCloneEngine::ActOpen(State* next) {
  // This is where the transfer's own line settings replace those of the speed-change script.
  if (!OpenPort(lineSettings_)) {
    result_->code = CloneCode::PortError;
    *next = kFinish;
    return;
  }
  switch (mode_) {
    case CloneMode::Identify: *next = kSendIdentRequest; break;
    case CloneMode::Read: *next = kSendReadRequest; break;
    case CloneMode::Write: *next = kSendWriteRequest; break;
    default: result_->code = CloneCode::PortError, *next = kFinish; break;
  }
}

void cmcCloneEngine::SendRequest(const char* format) {
  // The preamble is requestPreamble_ FE bytes (12 or 48 with the presets; negative counts as 0),
  // then the formatted request. requestSent tells the controller that the radio may have acted on
  // the request.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(requestPreamble_, 0)), 0xFE);
  const auto body = HexTextToBytes(Format(format, firstCode_ & 0xFFFF, secondCode_ & 0xFFFF));
  bytes.insert(bytes.end(), body.begin(), body.end());
  Send(bytes);
  result_->requestSent = true;
  frame_.Clear();
}

bool cmcCloneEngine::AssembleReply(std::vector<std::uint8_t>* out) {
  ReadPort();
  bool have = false;
  while (!receive_.Empty()) {
    const int b = receive_.TakeFront();
    if (b == 0xFE) {
      // Every FE restarts the frame, so a run of FE preamble bytes leaves a single FE at its head;
      // a frame therefore never holds FE inside it.
      frame_.Assign(reinterpret_cast<const std::uint8_t*>("\xFE"), 1);
    } else if (frame_.Empty()) {
      // not inside a frame: discarded
    } else if (b == 0xFD) {
      out->assign(frame_.Data(), frame_.Data() + frame_.Length());
      frame_.Clear();
      have = true;
    } else if (frame_.Length() >= kMaxFrame) {
      frame_.Clear();
      // A one-byte frame of 00 fails the identity and write-result checks, so an overlong frame
      // ends the wait as a bad reply instead of hanging.
      out->assign(1, 0x00);  // fails every check
      return true;
    } else {
      frame_.Push(static_cast<std::uint8_t>(b));
    }
  }
  return have;
}

bool cmcCloneEngine::ActReceiveData(State* next) {
  bool progress = false;
  *next = kReceiveData;
  ReadPort();
  while (!receive_.Empty()) {
    const int b = receive_.TakeFront();
    if (b == 0xFE) {
      frame_.Assign(reinterpret_cast<const std::uint8_t*>("\xFE"), 1);
    } else if (frame_.Empty()) {
      // not inside a frame: discarded
    } else if (b == 0xFD) {
      const std::optional<CloneCode> end = CheckDataFrame();
      frame_.Clear();
      if (!end) {  // record accepted
        ++records_;
        progress = true;
        continue;
      }
      // A correct end frame still fails when the records did not cover exactly the requested
      // ranges.
      result_->code = *end == CloneCode::Ok ? CoverageCheck() : *end;
      *next = kFinish;
      break;
    } else {
      frame_.Push(static_cast<std::uint8_t>(b));
      if (frame_.Length() > kMaxFrame) {
        result_->code = CloneCode::FrameError;
        *next = kFinish;
        break;
      }
    }
  }
  if (receive_.Length() > 4096) receive_.Compact();
  return progress;
}

std::optional<CloneCode> cmcCloneEngine::CheckDataFrame() {
  const int len = frame_.Length();
  const std::uint8_t* f = frame_.Data();
  // The minimum of 12 is FE EF EE E4 plus 8 characters of address, count and checksum. An end
  // frame is exactly 15 bytes: 4 header bytes, 9 fixed bytes and 2 count characters.
  if (len < 12 || len > kMaxFrame + 1 || f[0] != 0xFE || f[1] != 0xEF || f[2] != 0xEE)
    return CloneCode::FrameError;
  if (f[3] == 0xE4) return DecodeRecord(f + 4, len - 4);
  if (f[3] == 0xE5) {
    if (len != 15 || std::memcmp(f + 4, kMaker, 9) != 0) return CloneCode::FrameError;
    char count[3];
    std::snprintf(count, sizeof count, "%02X", records_ % 256);
    if (f[13] != count[0] || f[14] != count[1]) return CloneCode::CountError;
    return CloneCode::Ok;
  }
  return CloneCode::FrameError;
}

std::optional<CloneCode> cmcCloneEngine::DecodeRecord(const std::uint8_t* text, int n) {
  if (n % 2) return CloneCode::FrameError;
  std::vector<std::uint8_t> d;
  d.reserve(n / 2);
  for (int i = 0; i < n; i += 2) {
    const int hi = StrictHexDigit(text[i]), lo = StrictHexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return CloneCode::FrameError;
    d.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  // The decoded bytes must be address(2), count, data[count] and checksum; for example, count 0x10
  // needs exactly 20 bytes.
  if (d.size() < 4 || static_cast<int>(d.size()) != d[2] + 4) return CloneCode::FrameError;
  int sum = 0;
  for (auto b : d) sum += b;
  if (sum & 0xFF) return CloneCode::FrameError;
  const int address = d[0] << 8 | d[1];
  const int count = d[2];
  // Uses the smaller of the configured and the actual image size, so a record can never write
  // beyond either.
  const int limit = std::min(imageSize_, result_->image.Size());
  if (address < 0 || address + count > limit) return CloneCode::AddressError;
  auto& map = result_->receivedMap;
  for (int i = 0; i < count; ++i) {
    const int a = address + i;
    result_->image.SetByte(a, d[3 + i]);
    if (static_cast<int>(map.size()) <= a / 8) map.resize(a / 8 + 1, 0);
    map[a / 8] |= static_cast<std::uint8_t>(1 << (a % 8));
  }
  dataBytes_ += count;
  return std::nullopt;
}

CloneCode cmcCloneEngine::CoverageCheck() const {
  // One bit per address. For a 4096-byte image, len is 512, and the read ranges 0..0xFFF set every
  // bit.
  const std::size_t len = static_cast<std::size_t>((imageSize_ + 7) / 8);
  std::vector<std::uint8_t> expected(len, 0);
  for (const auto& r : ranges_) {
    if (r.end < r.start) break;
    for (int a = std::max(r.start, 0); a <= r.end && a / 8 < static_cast<int>(len); ++a)
      expected[a / 8] |= static_cast<std::uint8_t>(1 << (a % 8));
  }
  std::vector<std::uint8_t> got = result_->receivedMap;
  // Received bits beyond the image, or outside the requested ranges, count as AddressError; bits
  // that were requested but never received give MissingData.
  if (got.size() > len) return CloneCode::AddressError;
  got.resize(len, 0);
  if (got == expected) return CloneCode::Ok;
  for (std::size_t i = 0; i < len; ++i)
    if (got[i] & ~expected[i]) return CloneCode::AddressError;
  return CloneCode::MissingData;
}

const CloneRange* cmcCloneEngine::CurrentRange() const {
  if (currentRange_ >= ranges_.size()) return nullptr;
  const CloneRange& r = ranges_[currentRange_];
  return r.end < r.start ? nullptr : &r;
}

void cmcCloneEngine::BuildRecord() {
  const CloneRange* r = CurrentRange();
  // A record runs to the next 16-byte boundary or to the end of the range. For example, at 0xFE5
  // in the range ending 0xFEB: 16 - 5 = 11, capped to 7.
  int n = 16 - currentAddress_ % 16;
  n = std::min(n, r->end - currentAddress_ + 1);
  // The record is appended to frame_ without clearing it, so a record held back by a full port is
  // sent together with the next one.
  frame_.PushN(0xFE, records_ == 0 ? dataPreambleFirst_ : dataPreambleLater_);
  static const std::uint8_t kHead[] = {0xFE, 0xFE, 0xEE, 0xEF, 0xE4};
  frame_.Append(kHead, 5);
  std::uint8_t data[16];
  for (int i = 0; i < n; ++i) data[i] = result_->image.GetByte(currentAddress_ + i);
  const std::string text = RecordText(currentAddress_, data, n);
  frame_.Append(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()));
  frame_.Push(0xFD);
  ++records_;
  currentAddress_ += n;
  dataBytes_ += n;
}

bool cmcCloneEngine::ActSendData(State* next) {
  bool progress = false;
  *next = kSendData;
  // Up to eight records per tick. Each goes out only while the port's pending output is at most
  // four times the staged length; otherwise it stays staged for the next tick.
  for (int pass = 0; pass < 8; ++pass) {
    const CloneRange* r = CurrentRange();
    // Every range built: the records still staged go out below, once the
    // port has room; the end frame follows when nothing is left.
    const bool allBuilt = r == nullptr;
    if (allBuilt) {
      // The end frame follows only when nothing is staged and the port has fully drained.
      if (port_.Pending() == 0 && frame_.Empty()) *next = kSendEnd;
    } else if (currentAddress_ > r->end) {
      ++currentRange_;
      if (const CloneRange* n = CurrentRange()) currentAddress_ = n->start;
    } else {
      BuildRecord();
    }
    if (*next != kSendData || frame_.Empty()) break;
    if (port_.Pending() <= 4 * frame_.Length()) {
      Send(frame_);
      frame_.Clear();
      progress = true;
    } else {
      break;
    }
    if (allBuilt) break;
  }
  return progress;
}

}  // namespace twk
