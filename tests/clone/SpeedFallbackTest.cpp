// The high-speed preset and its fallback in the clone controller, under a
// manual clock against a scripted radio that knows the line rate: which
// failures run again at the standard speed, and that nothing is repeated
// once data records have crossed the line or a write request went out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeSerial.h"
#include "RadioFrames.h"
#include "clone/cmcCloneControl.h"
#include "common/ManualClock.h"
#include "common/TestSupport.h"

namespace twk {
namespace {

using test::Bytes;
using E = cmcCloneEngine;

// Each row stands for one failed high-speed transfer. By the rows, an identification may run again
// unless the port never opened (PortError at kPortScript) or the write came up short. A read may
// run again only while no record has arrived. A write may run again only before its request went
// out. PortError is retried only when it fails at kOpen, where the port refused the transfer rate.
TEST(CloneSpeed, WhichHighSpeedFailuresMayRunAgainAtTheStandardSpeed) {
  struct Case {
    const char* name;
    CloneMode mode;
    CloneCode code;
    int records;
    bool requestSent;
    int failedState;
    bool retry;
  } cases[] = {
      {"no answer to E0", CloneMode::Identify, CloneCode::NoAnswer, 0, true, E::kAwaitIdentReply, true},
      {"echo of the speed change", CloneMode::Identify, CloneCode::EchoError, 0, false, E::kPortScript, true},
      {"garbled E1", CloneMode::Identify, CloneCode::FrameError, 0, true, E::kAwaitIdentReply, true},
      {"port refuses the transfer rate", CloneMode::Identify, CloneCode::PortError, 0, false, E::kOpen, true},
      {"port does not open at all", CloneMode::Identify, CloneCode::PortError, 0, false, E::kPortScript,
       false},
      {"short write", CloneMode::Identify, CloneCode::ShortWrite, 0, false, E::kPortScript, false},
      {"no record after E2", CloneMode::Read, CloneCode::NoAnswer, 0, true, E::kReceiveData, true},
      {"garbled first record", CloneMode::Read, CloneCode::FrameError, 0, true, E::kReceiveData, true},
      {"garbled record after 8", CloneMode::Read, CloneCode::FrameError, 8, true, E::kReceiveData, false},
      {"silent after 8 records", CloneMode::Read, CloneCode::NoAnswer, 8, true, E::kReceiveData, false},
      {"missing data", CloneMode::Read, CloneCode::MissingData, 255, true, E::kReceiveData, false},
      {"write: speed change echo", CloneMode::Write, CloneCode::EchoError, 0, false, E::kPortScript, true},
      {"write: port refuses the rate", CloneMode::Write, CloneCode::PortError, 0, false, E::kOpen, true},
      {"write: E3 echo", CloneMode::Write, CloneCode::EchoError, 0, true, E::kSendData, false},
      {"write: no E6", CloneMode::Write, CloneCode::NoAnswer, 255, true, E::kAwaitWriteResult, false},
      {"write: refused", CloneMode::Write, CloneCode::WriteRejected, 255, true, E::kAwaitWriteResult, false},
  };
  // Only these five fields of the result are set, so MayRetryAtStandardSpeed must decide from them
  // alone.
  for (const Case& c : cases) {
    cmcCloneResult r;
    r.mode = c.mode;
    r.code = c.code;
    r.records = c.records;
    r.requestSent = c.requestSent;
    r.failedState = c.failedState;
    EXPECT_EQ(MayRetryAtStandardSpeed(r), c.retry) << c.name;
  }
}

// A radio behind the fake line that answers only up to `maxBaud`; it logs
// every request and end frame it sees as "E0@38400" and so on.
struct SpeedRig {
  ManualClock clock;
  test::FakeLine line;
  cmcCloneControl control{clock, test::MakeFake(line)};
  int maxBaud = 38400;
  // A non-empty answer replaces the scripted one; an empty answer falls through to the normal
  // script.
  std::function<Bytes(const Bytes& frame, int baud)> override;  // replaces an answer
  std::vector<std::string> seen;
  // Filled by the notice sink, once for each high-speed failure the control reports; nothing
  // clears it between runs.
  std::vector<CloneCode> notices;  // codes of the failed high-speed transfers
  std::optional<CloneCode> code;   // none until the command ends
  bool finished = false;

  SpeedRig() {
    control.SetTracing(false);
    control.SetSpeed(CloneSpeed::High);
    // Runs the identity check against a throwaway CloneInfo, so the identification is judged as
    // the editor would judge it.
    control.SetIdentificationHandler([](cmcCloneResult& r) {
      CloneInfo info;
      CheckIdentity(r, info);
    });
    control.SetReadHandler([](cmcCloneResult&) {});
    control.SetNoticeSink([this](const std::string&, const cmcCloneResult& r) { notices.push_back(r.code); });
    control.SetImageSize(EepromImage::kModelSize);
    line.radio = [this](const Bytes& f) -> Bytes {
      // Takes the rate of the most recently opened line, so after a rate change the frame is
      // logged and answered at the new rate.
      const int baud = line.openLines.back().baud;
      // Frames E8 and E4 are not logged, so `seen` lists only the other frames.
      if (f[3] != 0xE8 && f[3] != 0xE4) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "%02X@%d", f[3], baud);
        seen.push_back(entry);
      }
      if (override) {
        Bytes answer = override(f, baud);
        // A single zero byte from the override becomes silence; any other non-empty answer is sent
        // as it stands.
        if (!answer.empty()) return answer == Bytes{0} ? Bytes{} : answer;
      }
      // Above `maxBaud` the radio stays silent. This is the NoAnswer that starts the fallback.
      if (baud > maxBaud) return {};
      // E0 gets the identity reply, E2 the memory dump and E5 an E6 result with byte 0x00. Any
      // other frame, E3 among them, gets no answer.
      switch (f[3]) {
        case 0xE0: return test::IdReply();
        case 0xE2: return test::MemoryDump();
        case 0xE5: return test::Frame(0xE6, {0x00});
        default: return {};
      }
    };
  }
  // One command as the editor runs it; `between` runs after the
  // identification, before the read or write starts.
  std::optional<CloneCode> Run(CloneMode mode, std::function<void()> between = nullptr) {
    // Reset on each call so one rig can run several commands in a row.
    finished = false;
    code.reset();
    // One blank image of model size, shared by every write this rig starts.
    static const EepromImage image(EepromImage::kModelSize);
    EXPECT_TRUE(control.StartIdentification([=, this](cmcCloneResult& r) {
      // A failed identification, or an Identify command, ends the command here without a read or
      // write.
      if (r.code != CloneCode::Ok || mode == CloneMode::Identify) {
        code = r.code, finished = true;
        return;
      }
      if (between) between();
      auto done = [this](cmcCloneResult& rr) { code = rr.code, finished = true; };
      if (mode == CloneMode::Read)
        control.StartRead(ReadRangeList(), done);
      else
        control.StartWrite(image, WriteRangeList(false), done);
    }));
    // Drives the manual clock until the completion callback sets `finished`, for at most 60000 of
    // clock time.
    EXPECT_TRUE(clock.RunUntil([this] { return finished; }, 60000));
    return code;
  }
  // Lists the rate of each opened line in opening order. It counts only lines opened since
  // `openLines` was last cleared.
  std::vector<int> Rates() const {
    std::vector<int> r;
    for (const auto& l : line.openLines) r.push_back(l.baud);
    return r;
  }
};

using Log = std::vector<std::string>;

TEST(CloneSpeed, HighSpeedWorksWhenTheRadioManagesIt) {
  SpeedRig rig;
  EXPECT_EQ(rig.Run(CloneMode::Read), CloneCode::Ok);
  // Two opens, one for the identification and one for the read. Each opens at 9600 and then
  // switches to 38400.
  EXPECT_EQ(rig.Rates(), (std::vector<int>{9600, 38400, 9600, 38400}));
  EXPECT_EQ(rig.seen, (Log{"E0@38400", "E2@38400"}));
  EXPECT_TRUE(rig.notices.empty());
  EXPECT_FALSE(rig.control.FellBack());
}

TEST(CloneSpeed, ARadioThatDoesNotAnswerAtHighSpeedIsServedAtTheStandardSpeed) {
  SpeedRig rig;
  rig.maxBaud = 9600;
  EXPECT_EQ(rig.Run(CloneMode::Read), CloneCode::Ok);
  // The identification once more with the standard preset, then the read
  // stays at the standard speed.
  EXPECT_EQ(rig.Rates(), (std::vector<int>{9600, 38400, 4800, 9600, 4800, 9600}));
  EXPECT_EQ(rig.seen, (Log{"E0@38400", "E0@9600", "E2@9600"}));
  EXPECT_EQ(rig.notices, (std::vector<CloneCode>{CloneCode::NoAnswer}));
  EXPECT_TRUE(rig.control.FellBack());
  EXPECT_EQ(rig.control.TransferSpeed(), CloneSpeed::Standard);

  // The next command tries high speed again.
  rig.maxBaud = 38400;
  // Cleared so that Rates shows only the next command.
  rig.line.openLines.clear();
  EXPECT_EQ(rig.Run(CloneMode::Identify), CloneCode::Ok);
  EXPECT_EQ(rig.Rates(), (std::vector<int>{9600, 38400}));
  EXPECT_FALSE(rig.control.FellBack());

  // A write whose port refuses 38400 after the identification: nothing of
  // the write went out, so it runs again at the standard speed.
  rig.seen.clear();
  rig.line.openLines.clear();
  // The rate is refused only after the identification, so only the write fails at high speed. It
  // fails at kOpen with PortError, and the table test counts that as retryable.
  EXPECT_EQ(rig.Run(CloneMode::Write, [&] { rig.line.refuseBaud = 38400; }), CloneCode::Ok);
  EXPECT_EQ(rig.Rates(), (std::vector<int>{9600, 38400, 9600, 38400, 4800, 9600}));
  EXPECT_EQ(rig.seen, (Log{"E0@38400", "E3@9600", "E5@9600"}));
  // NoAnswer is still listed from the first command because notices accumulate across runs.
  EXPECT_EQ(rig.notices, (std::vector<CloneCode>{CloneCode::NoAnswer, CloneCode::PortError}));
}

TEST(CloneSpeed, AfterDataRecordsOrAWriteRequestNothingIsRepeated) {
  {
    SCOPED_TRACE("a read garbled after 8 records");
    SpeedRig rig;
    // At high speed the dump carries one flipped byte in the record at 0x080. At 9600 or below the
    // normal dump is sent.
    rig.override = [](const Bytes& f, int baud) -> Bytes {
      if (f[3] != 0xE2 || baud <= 9600) return {};
      return test::MemoryDump([](int a, Bytes& frame) {
        if (a == 0x080) frame[10] ^= 0x01;
      });
    };
    // The records 0x000 to 0x070 had already arrived, so the frame error is final and no notice is
    // given.
    EXPECT_EQ(rig.Run(CloneMode::Read), CloneCode::FrameError);
    EXPECT_EQ(rig.seen, (Log{"E0@38400", "E2@38400"}));
    EXPECT_TRUE(rig.notices.empty());
  }
  {
    SCOPED_TRACE("a read that falls silent after 8 records");
    SpeedRig rig;
    rig.override = [](const Bytes& f, int baud) -> Bytes {
      if (f[3] != 0xE2 || baud <= 9600) return {};
      Bytes b;
      // Eight 16-byte records covering 0x00 to 0x7F, then silence.
      for (int a = 0; a < 0x80; a += 16) {
        const Bytes r = test::Record(a, Bytes(16, 0));
        b.insert(b.end(), r.begin(), r.end());
      }
      return b;
    };
    EXPECT_EQ(rig.Run(CloneMode::Read), CloneCode::NoAnswer);
    EXPECT_EQ(rig.seen, (Log{"E0@38400", "E2@38400"}));
    EXPECT_TRUE(rig.notices.empty());
  }
  {
    SCOPED_TRACE("a write without its result");
    SpeedRig rig;
    // E5 goes unanswered at high speed. E3 has already been sent by then, so the NoAnswer is not
    // retried.
    rig.override = [](const Bytes& f, int baud) -> Bytes {
      return f[3] == 0xE5 && baud > 9600 ? Bytes{0} : Bytes{};  // {0}: no answer
    };
    EXPECT_EQ(rig.Run(CloneMode::Write), CloneCode::NoAnswer);
    EXPECT_EQ(rig.seen, (Log{"E0@38400", "E3@38400", "E5@38400"}));
    EXPECT_TRUE(rig.notices.empty());
  }
  {
    SCOPED_TRACE("the standard speed never falls back");
    SpeedRig rig;
    rig.control.SetSpeed(CloneSpeed::Standard);
    // With `maxBaud` 0 the radio never answers. The single E0@9600 shows that the standard preset
    // makes no second attempt.
    rig.maxBaud = 0;
    EXPECT_EQ(rig.Run(CloneMode::Identify), CloneCode::NoAnswer);
    EXPECT_EQ(rig.seen, (Log{"E0@9600"}));
    EXPECT_TRUE(rig.notices.empty());
  }
}

}  // namespace
}  // namespace twk
