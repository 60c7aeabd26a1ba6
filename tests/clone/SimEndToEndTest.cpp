// The real serial code (termios port, engine, controller checks) against
// twk208-radiosim on a pseudo-terminal, on the real-time loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "SimProcess.h"
#include "base/LoopTimerService.h"
#include "clone/cmcCloneControl.h"
#include "common/TestSupport.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

class ScopedCache {
 public:
  // Points XDG_CACHE_HOME at the test's folder for the fixture's lifetime. On exit it unsets the
  // variable rather than restoring an earlier value.
  explicit ScopedCache(const std::filesystem::path& dir) { setenv("XDG_CACHE_HOME", dir.c_str(), 1); }
  ~ScopedCache() { unsetenv("XDG_CACHE_HOME"); }
};

// Byte a is (a*13 + salt) & 0xFF, so salt 5 puts 18 at address 1 and different salts give
// different images. Two fixed addresses are then overwritten with 0 and 1.
EepromImage TestImage(int salt) {
  EepromImage image(EepromImage::kModelSize);
  for (int a = 0; a < image.Size(); ++a) image.SetByte(a, static_cast<std::uint8_t>((a * 13 + salt) & 0xFF));
  image.SetByte(0x3D9, 0);
  image.SetByte(0x3DA, 1);
  return image;
}

// One command as the clone controller runs it: identification, then the
// read or write when that succeeded.
struct Session {
  // loop is declared before control because control is built with it, so it outlives control at
  // teardown.
  LoopTimerService loop;
  cmcCloneControl control{loop};
  CloneInfo info;
  bool finished = false;
  std::optional<CloneCode> code;  // none until the transfer ends
  EepromImage readImage;

  explicit Session(const std::string& device) {
    control.SetPort(1, device);
    control.SetIdentificationHandler([this](cmcCloneResult& r) { CheckIdentity(r, info); });
    control.SetReadHandler([](cmcCloneResult& r) { CheckImage(r); });
  }
  // finished and code are reset first, so each call reports only its own transfer. The read or
  // write is started from inside the identification callback and only after it returned Ok.
  std::optional<CloneCode> Run(CloneMode mode, const EepromImage* image = nullptr, bool maker = false) {
    finished = false;
    code.reset();
    control.SetCodes(kModelCode, 0);
    EXPECT_TRUE(control.StartIdentification([=, this](cmcCloneResult& r) {
      // Any failed identification, and an Identify-only run, ends the run with that code.
      if (r.code != CloneCode::Ok || mode == CloneMode::Identify) {
        code = r.code, finished = true;
        return;
      }
      control.SetImageSize(EepromImage::kModelSize);
      auto done = [this](cmcCloneResult& rr) {
        if (rr.code == CloneCode::Ok && rr.mode == CloneMode::Read) readImage.Assign(rr.image);
        code = rr.code, finished = true;
      };
      if (mode == CloneMode::Read)
        control.StartRead(ReadRangeList(), done);
      else
        control.StartWrite(*image, WriteRangeList(maker), done);
    }));
    // If the loop gives up at its limit of 30000, code is still empty and the caller's comparison
    // fails.
    EXPECT_TRUE(loop.RunUntil([this] { return finished; }, 30000));
    return code;
  }
  // After every transfer the port must be closed, the engine's tick stopped and no loop timer left
  // running.
  void ExpectIdle() {
    EXPECT_FALSE(control.Busy());
    EXPECT_FALSE(control.Engine().Port().IsOpen());
    EXPECT_FALSE(control.Engine().TickRunning());
    EXPECT_EQ(loop.RunningTimers(), 0);
  }
};

class SimEndToEnd : public ::testing::Test {
 protected:
  // dir comes before cache because cache takes its path. Teardown runs in reverse, so the variable
  // is unset before the folder goes.
  test::TempDir dir;
  ScopedCache cache{dir.path()};
};

TEST_F(SimEndToEnd, ReadAndWriteAFullImage) {
  const EepromImage served = TestImage(5);
  const auto in = dir / "served.cln";
  const auto out = dir / "received.cln";
  ASSERT_EQ(WriteCloneFile(in.string(), served, nullptr), 0);
  // The simulator serves the image in the "in" file and saves what it receives to the "out" file.
  test::SimProcess sim({"--in", in.string(), "--out", out.string()});
  ASSERT_TRUE(sim.Ok());
  Session s(sim.Path());

  EXPECT_EQ(s.Run(CloneMode::Identify), CloneCode::Ok);
  EXPECT_EQ(s.info.modelCode, 0x2989);
  // The comment comes back padded with spaces to 16 characters.
  EXPECT_EQ(s.info.Comment(), "TW-K208 SIM     ");

  EXPECT_EQ(s.Run(CloneMode::Read), CloneCode::Ok);
  for (int a = 0; a < 0x1000; ++a) ASSERT_EQ(s.readImage.GetByte(a), served.GetByte(a)) << a;
  s.ExpectIdle();

  for (bool maker : {false, true}) {
    SCOPED_TRACE(maker);
    const EepromImage sent = TestImage(maker ? 77 : 99);
    EXPECT_EQ(s.Run(CloneMode::Write, &sent, maker), CloneCode::Ok);
    s.ExpectIdle();
    EepromImage saved;
    ASSERT_EQ(LoadCloneFile(out.string(), EepromImage::kModelSize, saved, nullptr), 0);
    // A plain write covers addresses up to 0xFEB and a maker write up to 0xFFF, so the plain write
    // leaves 0x1000 - 0xFEC = 20 bytes to the radio.
    const int last = maker ? 0xFFF : 0xFEB;
    for (int a = 0; a <= last; ++a) ASSERT_EQ(saved.GetByte(a), sent.GetByte(a)) << a;
    if (!maker) {  // the last 20 bytes are not written: the radio keeps its own
      for (int a = 0xFEC; a < 0x1000; ++a) ASSERT_EQ(saved.GetByte(a), served.GetByte(a)) << a;
    }
  }
  // The radio now serves what it was sent last.
  EXPECT_EQ(s.Run(CloneMode::Read), CloneCode::Ok);
  // The maker write with salt 77 was the last one sent, so its byte at 0x100 is the one read back.
  EXPECT_EQ(s.readImage.GetByte(0x100), TestImage(77).GetByte(0x100));
}

TEST_F(SimEndToEnd, EveryInjectedFailureEndsWithItsCode) {
  struct Case {
    const char* flag;
    CloneMode mode;
    CloneCode code;
  } cases[] = {
      {"--no-echo", CloneMode::Identify, CloneCode::EchoError},
      {"--bad-echo", CloneMode::Identify, CloneCode::EchoError},
      {"--no-answer", CloneMode::Identify, CloneCode::NoAnswer},
      {"--non-bcd", CloneMode::Identify, CloneCode::FrameError},
      {"--wrong-second-code", CloneMode::Identify, CloneCode::WrongModel},
      {"--short-id", CloneMode::Identify, CloneCode::WrongModel},
      {"--id-length", CloneMode::Identify, CloneCode::WrongModel},
      {"--bad-format", CloneMode::Identify, CloneCode::WrongFormat},
      {"--lower-hex", CloneMode::Read, CloneCode::FrameError},
      {"--bad-checksum", CloneMode::Read, CloneCode::FrameError},
      {"--wrong-count", CloneMode::Read, CloneCode::CountError},
      {"--skip-block", CloneMode::Read, CloneCode::MissingData},
      {"--past-image", CloneMode::Read, CloneCode::AddressError},
      {"--outside-range", CloneMode::Read, CloneCode::AddressError},
      {"--long-frame", CloneMode::Read, CloneCode::FrameError},
      {"--bad-marker", CloneMode::Read, CloneCode::BadImage},
      {"--write-status", CloneMode::Write, CloneCode::WriteRejected},
      {"--no-write-result", CloneMode::Write, CloneCode::NoAnswer},
  };
  const EepromImage image = TestImage(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    test::SimProcess sim({c.flag});
    ASSERT_TRUE(sim.Ok());
    Session s(sim.Path());
    // readImage is set beforehand to an image equal to "before", so any change made by a failed
    // transfer would show up as a difference.
    EepromImage document = TestImage(3);
    const EepromImage before = TestImage(3);
    s.readImage.Assign(document);
    EXPECT_EQ(s.Run(c.mode, &image), c.code);
    // The engine never touches a document; a failed read hands nothing over.
    EXPECT_TRUE(s.readImage.Equals(before));
    s.ExpectIdle();
    // A failed transfer still leaves a trace file path behind.
    EXPECT_FALSE(s.control.LastTracePath().empty());
    // Ready for the next transfer.
    EXPECT_TRUE(s.control.StartIdentification([](cmcCloneResult&) {}));
    EXPECT_TRUE(s.loop.RunUntil([&] { return !s.control.Busy(); }, 5000));
    s.ExpectIdle();
  }
}

// Opening a path that does not exist ends identification with PortError, and the reason handed to
// the error sink must contain the device name.
TEST_F(SimEndToEnd, PortThatCannotBeOpenedGivesCode2WithTheReason) {
  Session s((dir / "no-such-tty").string());
  std::string reason;
  s.control.SetErrorSink([&](const std::string&, const cmcCloneResult& r) { reason = r.portError; });
  EXPECT_EQ(s.Run(CloneMode::Identify), CloneCode::PortError);
  EXPECT_NE(reason.find("no-such-tty"), std::string::npos);
  s.ExpectIdle();
}

}  // namespace
}  // namespace twk
