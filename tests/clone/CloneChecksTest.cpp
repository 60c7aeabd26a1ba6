/*
 * Checks the clone layer's result checks, error-message assembly and trace logging, then drives
 * one full read through cmcCloneControl. IdentResult and Block build identification results by
 * hand, so CheckIdentity can be given good and bad cases without a radio. A TextStore filled in
 * SetUp stands in for the message resource, so CloneErrorText output can be compared exactly.
 * ScopedCache points the per-user cache folder at a temporary directory for one scope, so
 * SerialTrace files can be counted and read there. The last test runs a read against a fake radio
 * on a ManualClock and logs the order in which the check, error sink, progress hooks and
 * completion run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "FakeSerial.h"
#include "clone/SerialTrace.h"
#include "clone/cmcCloneControl.h"
#include "common/ManualClock.h"
#include "common/TestSupport.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// Builds an identification result from two codes and an id block and leaves code at its default,
// so CheckIdentity examines the block instead of passing an earlier failure through.
cmcCloneResult IdentResult(int first, int second, std::vector<std::uint8_t> block) {
  cmcCloneResult r;
  r.mode = CloneMode::Identify;
  r.firstCode = first;
  r.secondCode = second;
  r.idBlock = std::move(block);
  return r;
}

// Fills `length` bytes with 'x' and sets byte 0 to the length, byte 1 to 0x21 (read back as
// Revision()) and byte 2 to the format. When byte 21 exists it is zeroed, and the 22-byte case
// then expects Comment() to be exactly 16 'x' characters. Writing b[2] needs a length of at least
// 3.
std::vector<std::uint8_t> Block(int length, int format = 1) {
  std::vector<std::uint8_t> b(length, 'x');
  b[0] = static_cast<std::uint8_t>(length);
  b[1] = 0x21;
  b[2] = static_cast<std::uint8_t>(format);
  if (length > 21) b[21] = 0;
  return b;
}

// Only first code 0x2989 with second code 1 and a block of at least 22 bytes whose first byte
// matches its size passes. A format byte other than 1 gives WrongFormat but still fills info.
TEST(CloneChecks, IdentityCheck) {
  struct Case {
    const char* name;
    cmcCloneResult result;
    CloneCode code;
    bool infoKept;
  } cases[] = {
      {"good", IdentResult(0x2989, 1, Block(22)), CloneCode::Ok, true},
      {"longer block", IdentResult(0x2989, 1, Block(30)), CloneCode::Ok, true},
      {"second code 2", IdentResult(0x2989, 2, Block(22)), CloneCode::WrongModel, false},
      {"other model", IdentResult(0x2988, 1, Block(22)), CloneCode::WrongModel, false},
      {"21-byte block", IdentResult(0x2989, 1, Block(21)), CloneCode::WrongModel, false},
      {"format byte 2", IdentResult(0x2989, 1, Block(22, 2)), CloneCode::WrongFormat, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloneInfo info;
    // CheckIdentity both returns the code and stores it in result.code; the next line checks the
    // stored copy.
    EXPECT_EQ(CheckIdentity(c.result, info), c.code);
    EXPECT_EQ(c.result.code, c.code);
    EXPECT_EQ(info.valid, c.infoKept);
    if (c.infoKept) {
      // Even the 30-byte block is stored as 22 bytes, so info never keeps more than the first 22.
      ASSERT_EQ(info.block.size(), 22u);
      EXPECT_EQ(info.Revision(), 0x21);
      EXPECT_EQ(info.Comment(), std::string(16, 'x'));
    }
  }
  // Only the length byte is wrong here; all other fields match the good case, so WrongModel comes
  // from that byte alone.
  cmcCloneResult bad = IdentResult(0x2989, 1, Block(22));
  bad.idBlock[0] = 23;  // byte 0 is not the length
  CloneInfo info;
  EXPECT_EQ(CheckIdentity(bad, info), CloneCode::WrongModel);
  cmcCloneResult failed = IdentResult(0, 0, {});
  failed.code = CloneCode::NoAnswer;  // a failed transfer is not checked
  EXPECT_EQ(CheckIdentity(failed, info), CloneCode::NoAnswer);
}

// With a model-sized, all-zero image CheckImage reports BadImage; setting byte 0x3DA to 1 (and
// r.code to Ok) makes the same image pass.
TEST(CloneChecks, ImageCheckWantsTheFormatMarker) {
  cmcCloneResult r;
  r.mode = CloneMode::Read;
  r.image.Resize(EepromImage::kModelSize);
  EXPECT_EQ(CheckImage(r), CloneCode::BadImage);
  r.code = CloneCode::Ok;
  r.image.SetByte(0x3DA, 1);
  EXPECT_EQ(CheckImage(r), CloneCode::Ok);
}

class CloneErrorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> lines = {"#GI_Mess_CloneErr_Head"};
    for (int i = 0; i < 18; ++i) lines.push_back(i == 2 ? "port COM%d failed" : "H" + std::to_string(i));
    lines.push_back("#GI_Mess_CloneErr_Check");
    for (int i = 0; i < 8; ++i) lines.push_back("C" + std::to_string(i));
    lines.push_back("#End_Of_Ovl");
    store.SetLines(lines);
  }
  TextStore store;
};

// Each text is the code's head line, a blank line, then a code-specific subset of check lines
// joined by newlines. Ok gives an empty string, and BadImage2 gives the head and blank line with
// no check lines. The port number 7 fills PortError's %d.
TEST_F(CloneErrorTextTest, HeadLineAndTheCheckLinesOfTheCode) {
  struct Case {
    CloneCode code;
    const char* text;
  } cases[] = {
      {CloneCode::Ok, ""},
      {CloneCode::PortError, "port COM7 failed\n\nC0\nC1\nC2\nC3"},
      {CloneCode::EchoError, "H4\n\nC0\nC1\nC2\nC3"},
      {CloneCode::WriteRejected, "H10\n\nC0\nC2\nC3"},
      {CloneCode::WrongModel, "H11\n\nC0\nC1\nC2\nC3\nC4\nC5"},
      {CloneCode::UnsupportedModel, "H12\n\nC0\nC1\nC2\nC3\nC4\nC5"},
      {CloneCode::Unexpected, "H13\n\nC6\nC7"},
      {CloneCode::WrongFormat, "H14\n\nC0\nC4\nC5"},
      {CloneCode::BadImage, "H15\n\nC0\nC1\nC2\nC3"},
      {CloneCode::BadImage2, "H16\n\n"},
      {CloneCode::ShortWrite, "H17\n\nC0\nC1\nC2\nC3"},
  };
  for (const auto& c : cases) EXPECT_EQ(CloneErrorText(store, c.code, 7), c.text) << c.code;
  // When a device path is passed, it replaces the whole COM%d placeholder, so the text shows the
  // path instead of a COM number.
  EXPECT_EQ(CloneErrorText(store, CloneCode::PortError, 1, "/dev/ttyUSB3"),
            "port /dev/ttyUSB3 failed\n\nC0\nC1\nC2\nC3");
}

// Loads the resource file from the source tree. Every code from 1 up to, but not including,
// kCloneErrHeadLines must give non-empty text with no '%' left unfilled, and the last check line
// must exist.
TEST(CloneErrorText, TheProgramsResourceHasEveryLine) {
  test::FatalCatcher catcher;
  TextStore store;
  ASSERT_TRUE(store.SetFile((test::SourceDir() / "resources" / "TWK208.OVL").string()));
  for (int code = 1; code < kCloneErrHeadLines; ++code) {
    const std::string text = CloneErrorText(store, static_cast<CloneCode>(code), 3);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find('%'), std::string::npos) << code;
  }
  EXPECT_NE(CloneErrorText(store, CloneCode::PortError, 3).find("COM3"), std::string::npos);
  EXPECT_EQ(store.GetLine("GI_Mess_CloneErr_Check", kCloneErrCheckLines - 1).empty(), false);
}

// The user's cache folder (Linux) or local application data (Windows) made
// `dir` for the scope; TracesIn says where the traces then go.
#ifdef _WIN32
class ScopedCache {
 public:
  // Saves any existing LOCALAPPDATA value and points the variable at dir. The destructor writes
  // the saved value back, which is empty if the variable was unset.
  explicit ScopedCache(const std::filesystem::path& dir) {
    if (const wchar_t* old = _wgetenv(L"LOCALAPPDATA")) old_ = old;
    _wputenv_s(L"LOCALAPPDATA", dir.c_str());
  }
  ~ScopedCache() { _wputenv_s(L"LOCALAPPDATA", old_.c_str()); }

 private:
  std::wstring old_;
};
// Folder under dir where the Windows build's traces are expected.
std::filesystem::path TracesIn(const std::filesystem::path& dir) {
  return dir / "Zelt" / "TW-K208" / "Traces";
}
#else
class ScopedCache {
 public:
  // Records whether XDG_CACHE_HOME was set, so the destructor can unset it again instead of
  // leaving an empty value behind.
  explicit ScopedCache(const std::filesystem::path& dir) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  }
  ~ScopedCache() {
    if (had_)
      setenv("XDG_CACHE_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }

 private:
  // Tells "unset" apart from "set to an empty string", which old_ alone cannot do.
  bool had_ = false;
  std::string old_;
};
// On other systems the traces are expected in one subfolder directly under the cache folder.
std::filesystem::path TracesIn(const std::filesystem::path& dir) { return dir / "twk208"; }
#endif

// Twelve traces are written 2 ms apart. Only the ten newest remain in the folder, so the first two
// paths must be gone. The newest file is then searched for its OPEN, TX, RX and RESULT lines; 5 is
// NoAnswer's number.
TEST(SerialTrace, LogsTheTransferAndKeepsTheNewestTen) {
  test::TempDir dir;
  ScopedCache cache(dir.path());
  EXPECT_EQ(SerialTraceFolder(), TracesIn(dir.path()).string());
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    // Each trace has its path right after construction, before any event is logged.
    SerialTrace trace("info", "COM1 (/dev/ttyS0)");
    ASSERT_FALSE(trace.Path().empty());
    paths.push_back(trace.Path());
    const std::uint8_t tx[] = {0xFE, 0xE0, 0xFD};
    trace.OnPortOpen("4800,N,8,1", true);
    trace.OnSent(tx, 3);
    // Only the first 2 of the 3 sent bytes are reported as received, so the log must show "RX FE
    // E0".
    trace.OnReceived(tx, 2);
    cmcCloneResult r;
    r.code = CloneCode::NoAnswer;
    trace.OnDone(r);
    // Names carry the time to the millisecond; keep them apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int count = 0;
  // Counts every entry in the trace folder, with no filter on name or type.
  for (const auto& e : std::filesystem::directory_iterator(TracesIn(dir.path()))) (void)e, ++count;
  EXPECT_EQ(count, 10);
  EXPECT_FALSE(std::filesystem::exists(paths[0]));
  EXPECT_FALSE(std::filesystem::exists(paths[1]));
  const std::string text = test::ReadFileBytes(paths.back());
  EXPECT_NE(text.find("OPEN 4800,N,8,1 ok"), std::string::npos);
  EXPECT_NE(text.find("TX FE E0 FD"), std::string::npos);
  EXPECT_NE(text.find("RX FE E0"), std::string::npos);
  EXPECT_NE(text.find("RESULT 5"), std::string::npos);
}

TEST(CloneControl, CompletionRunsTheCheckThenTheMessageThenClosesProgress) {
  test::TempDir dir;
  ScopedCache cache(dir.path());
  ManualClock clock;
  test::FakeLine line;
  // A radio that answers E2 with too few records: code 8 after the read.
  line.radio = [](const test::Bytes& f) -> test::Bytes {
    // Answers only E2 requests (f[3] is the command byte). It sends E4 records for addresses 0x000
    // to 0x7FF, which is half of the 4096 expected bytes, and then an E5 end frame.
    if (f[3] != 0xE2) return {};
    test::Bytes out;
    for (int a = 0; a < 0x800; a += 16) {
      std::uint8_t d[16] = {};
      const std::string t = RecordText(a, d, 16);
      out.insert(out.end(), {0xFE, 0xFE, 0xEF, 0xEE, 0xE4});
      out.insert(out.end(), t.begin(), t.end());
      out.push_back(0xFD);
    }
    // The E5 text ends in the record count as two hex digits: 0x800 / 16 = 128 records, written
    // "80".
    const std::string e = "Zelt Inc.80";
    out.insert(out.end(), {0xFE, 0xFE, 0xEF, 0xEE, 0xE5});
    out.insert(out.end(), e.begin(), e.end());
    out.push_back(0xFD);
    return out;
  };
  cmcCloneControl control(clock, test::MakeFake(line));
  std::vector<std::string> log;
  int cellsAtClose = -1;
  // The read handler sees the code the engine already set (8) before it runs CheckImage; the log
  // places it ahead of the error sink.
  control.SetReadHandler([&](cmcCloneResult& r) {
    log.push_back("check " + std::to_string(CodeNumber(r.code)));
    CheckImage(r);
  });
  // The error sink gets the message text and the result. The log marks "text" only when the
  // message is non-empty.
  control.SetErrorSink([&](const std::string& text, const cmcCloneResult& r) {
    log.push_back("error " + std::to_string(CodeNumber(r.code)) + (text.empty() ? "" : " text"));
  });
  // The hooks are open, close and a third, unused one. The close hook samples ProgressCells at the
  // moment progress closes.
  control.SetProgressHooks([&] { log.push_back("open"); },
                           [&] {
                             log.push_back("close");
                             cellsAtClose = control.ProgressCells();
                           },
                           [] {});
  // The expected size must be set before StartRead; the image size governs the model-sized image
  // the read fills.
  control.SetImageSize(EepromImage::kModelSize);
  bool done = false;
  ASSERT_TRUE(control.StartRead(ReadRangeList(), [&](cmcCloneResult& r) {
    log.push_back("done " + std::to_string(CodeNumber(r.code)));
    done = true;
  }));
  // A second transfer is refused while the read is still running.
  EXPECT_FALSE(control.StartIdentification(nullptr));  // busy
  // Taken from the range list: ReadRangeList covers 0x1000 bytes.
  EXPECT_EQ(control.ExpectedDataBytes(), 4096);
  ASSERT_TRUE(clock.RunUntil([&] { return done; }, 10000));
  // Progress opens, then the handler checks, the error sink reports and progress closes, and only
  // then does the caller's completion run, all carrying code 8.
  EXPECT_EQ(log, (std::vector<std::string>{"open", "check 8", "error 8", "close", "done 8"}));
  // Integer division truncates 2048 * 33 / 4096 = 16.5 to 16.
  EXPECT_EQ(cellsAtClose, 2048 * 33 / 4096);  // half the data: 16 of 32 cells
  EXPECT_FALSE(control.LastTracePath().empty());
  const std::string trace = test::ReadFileBytes(control.LastTracePath());
  ASSERT_NE(trace.find("RESULT 8"), std::string::npos);
  // Searching again after the first RESULT 8 finds nothing, so the result is logged exactly once.
  EXPECT_EQ(trace.find("RESULT", trace.find("RESULT 8") + 1), std::string::npos);  // once
  // Without an identification handler an identification never passes.
  done = false;
  // Replies to E0 with codes 29 89 / 00 01 and no id block. With no identification handler set,
  // the completion sees 11, the number whose head line belongs to WrongModel.
  line.radio = [](const test::Bytes& f) -> test::Bytes {
    if (f[3] != 0xE0) return {};
    return {0xFE, 0xEF, 0xEE, 0xE1, 0x29, 0x89, 0x00, 0x01, 0xFD};
  };
  ASSERT_TRUE(control.StartIdentification([&](cmcCloneResult& r) {
    log.push_back("ident " + std::to_string(CodeNumber(r.code)));
    done = true;
  }));
  ASSERT_TRUE(clock.RunUntil([&] { return done; }, 10000));
  EXPECT_EQ(log.back(), "ident 11");
}

}  // namespace
}  // namespace twk
