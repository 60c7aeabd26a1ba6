// The clone engine under a manual clock, against a scripted radio behind a
// fake serial device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "FakeSerial.h"
#include "RadioFrames.h"
#include "clone/cmcCloneEngine.h"
#include "common/ManualClock.h"
#include "common/TestSupport.h"

namespace twk {
namespace {

using test::Bytes;
using test::FakeLine;

using test::End;
using test::Frame;
using test::IdReply;
using test::MemoryDump;
using test::Pattern;
using test::Record;
using test::Text;

// Builds one engine on a manual clock over a scripted fake line. The radio dispatches on the
// command byte f[3]: E0 gets the identification reply, E2 gets onRead's answer or the standard
// memory dump, E4 is counted without a reply, and E5 is stored and answered with e6. Frames
// shorter than 4 bytes get no answer.
struct Rig {
  ManualClock clock;
  FakeLine line;
  cmcCloneEngine engine{clock, test::MakeFake(line)};
  bool done = false;
  cmcCloneResult result;
  int writeRecords = 0;
  Bytes writeEnd;
  std::function<Bytes(const Bytes&)> onRead;  // answer to E2
  // Write status reply. 0x00 lets a write pass; tests change it to 0x01 or clear it to withhold
  // the reply.
  Bytes e6 = Frame(0xE6, {0x00});

  Rig() {
    // Standard preset on port 3 for model 0x2989. The E0 and E8 frames on the wire then carry 29
    // 89 00 00.
    ApplyStandardPreset(engine, 3, 0x2989);
    engine.SetCodes(0x2989, 0);
    engine.SetImageSize(EepromImage::kModelSize);
    line.radio = [this](const Bytes& f) -> Bytes {
      if (f.size() < 4) return {};
      switch (f[3]) {
        case 0xE0: return IdReply();
        case 0xE2: return onRead ? onRead(f) : MemoryDump();
        case 0xE4: ++writeRecords; return {};
        case 0xE5: writeEnd = f; return e6;
        default: return {};
      }
    };
  }
  // Copies the result field by field, including the image through Assign, and sets done so Run
  // stops.
  cmcCloneEngine::Completion Done() {
    return [this](cmcCloneResult& r) {
      result.code = r.code;
      result.mode = r.mode;
      result.firstCode = r.firstCode;
      result.secondCode = r.secondCode;
      result.idBlock = r.idBlock;
      result.image.Assign(r.image);
      done = true;
    };
  }
  // Advances the manual clock until done is set, with at most `limit` ms of clock time; a false
  // return means the transfer never completed.
  bool Run(std::int64_t limit = 20000) {
    return clock.RunUntil([&] { return done; }, limit);
  }
  // Checked after a transfer ends, whatever the outcome: the engine is idle, the port is closed,
  // the tick has stopped, no echo bytes are outstanding and no timers remain on the clock.
  void ExpectIdleAndClosed() {
    EXPECT_FALSE(engine.Busy());
    EXPECT_FALSE(line.isOpen);
    EXPECT_FALSE(engine.TickRunning());
    EXPECT_EQ(engine.EchoOutstanding(), 0);
    EXPECT_EQ(clock.RunningTimers(), 0);
  }
};

TEST(CloneEngine, IdentificationPutsTheSpeedChangeAndE0OnTheWire) {
  Rig rig;
  ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
  EXPECT_FALSE(rig.engine.StartIdentification(rig.Done()));  // busy
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(rig.result.code, CloneCode::Ok);
  EXPECT_EQ(rig.result.firstCode, 0x2989);
  EXPECT_EQ(rig.result.secondCode, 0x0001);
  ASSERT_EQ(rig.result.idBlock.size(), 22u);
  EXPECT_EQ(rig.result.idBlock[0], 22);
  // 4800 baud for the speed change, then 9600 for the transfer.
  ASSERT_EQ(rig.line.openLines.size(), 2u);
  EXPECT_EQ(rig.line.openLines[0].baud, 4800);
  EXPECT_EQ(rig.line.openLines[1].baud, 9600);
  EXPECT_EQ(rig.line.openPaths[0], PortDevicePath(3));
  // The full sent stream: 20 preamble bytes and the E8 speed-change frame at 4800 baud, then 12
  // preamble bytes and the E0 request at 9600. Nothing else is sent, and received bytes never
  // appear in `sent`.
  Bytes expected(20, 0xFE);
  for (int b : {0xEE, 0xEF, 0xE8, 0x29, 0x89, 0x00, 0x00, 0x01, 0x30, 0x43, 0xFD})
    expected.push_back(static_cast<std::uint8_t>(b));
  expected.insert(expected.end(), 12, 0xFE);
  for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x29, 0x89, 0x00, 0x00, 0xFD})
    expected.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(rig.line.sent, expected);
  rig.ExpectIdleAndClosed();
}

// The high-speed preset: the speed change at 9600 baud announcing 0x39,
// the transfer at 38400, 48 preamble bytes before a request and 12 before
// every data record.
TEST(CloneEngine, HighSpeedPresetPutsItsRatesAndPreamblesOnTheWire) {
  // Builds the same 20-byte preamble and E8 frame as the standard preset, but announcing 0x39
  // instead of 0x43.
  auto speedChange = [](Bytes& wire) {
    wire.insert(wire.end(), 20, 0xFE);
    for (int b : {0xEE, 0xEF, 0xE8, 0x29, 0x89, 0x00, 0x00, 0x01, 0x30, 0x39, 0xFD})
      wire.push_back(static_cast<std::uint8_t>(b));
  };
  {
    Rig rig;
    ApplyPreset(rig.engine, CloneSpeed::High, 3, 0x2989);
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::Ok);
    ASSERT_EQ(rig.line.openLines.size(), 2u);
    EXPECT_EQ(rig.line.openLines[0].baud, 9600);
    EXPECT_EQ(rig.line.openLines[1].baud, 38400);
    EXPECT_EQ(rig.line.openLines[1].byteSize, 8);
    Bytes wire;
    speedChange(wire);
    wire.insert(wire.end(), 48, 0xFE);
    for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x29, 0x89, 0x00, 0x00, 0xFD})
      wire.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(rig.line.sent, wire);
  }
  {
    Rig rig;
    ApplyPreset(rig.engine, CloneSpeed::High, 3, 0x2989);
    EepromImage image(EepromImage::kModelSize);
    // The range 0x000 to 0x01F spans two 16-byte records, which gives the count of 2 checked
    // below.
    const CloneRangeList twoBlocks{{0x000, 0x01F}, {1, 0}};
    ASSERT_TRUE(rig.engine.StartWrite(image, twoBlocks, rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::Ok);
    EXPECT_EQ(rig.writeRecords, 2);
    Bytes wire;
    speedChange(wire);
    wire.insert(wire.end(), 48, 0xFE);
    for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE3, 0x29, 0x89, 0x00, 0x00, 0xFD})
      wire.push_back(static_cast<std::uint8_t>(b));
    // Each of the two data records gets its own 12 preamble bytes here; the E3 request got 48.
    for (int a : {0x000, 0x010}) {
      wire.insert(wire.end(), 12, 0xFE);
      for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE4}) wire.push_back(static_cast<std::uint8_t>(b));
      const Bytes zero(16, 0);
      const std::string text = RecordText(a, zero.data(), 16);
      wire.insert(wire.end(), text.begin(), text.end());
      wire.push_back(0xFD);
    }
    // The E5 end frame has no preamble, and its text ends in "02", the record count.
    const Bytes end = HexTextToBytes("FEFE EE EF E5 5A 65 6C 74 20 49 6E 63 2E");
    wire.insert(wire.end(), end.begin(), end.end());
    for (int b : {0x30, 0x32, 0xFD}) wire.push_back(static_cast<std::uint8_t>(b));  // "02"
    EXPECT_EQ(rig.line.sent, wire);
  }
}

// Reads the whole 0x1000-byte range as 256 records of 16 bytes, and every byte must match Pattern.
TEST(CloneEngine, ReadFillsTheResultImageFromTheRecords) {
  Rig rig;
  EepromImage document(EepromImage::kModelSize);
  document.Fill(0x55);
  ASSERT_TRUE(rig.engine.StartRead(ReadRangeList(), rig.Done()));
  ASSERT_TRUE(rig.Run());
  ASSERT_EQ(rig.result.code, CloneCode::Ok);
  EXPECT_EQ(rig.engine.Records(), 256);
  EXPECT_EQ(rig.engine.DataBytes(), 4096);
  // ASSERT stops at the first wrong byte, so one bad record does not produce thousands of
  // failures.
  for (int a = 0; a < 0x1000; ++a) ASSERT_EQ(rig.result.image.GetByte(a), Pattern(a)) << a;
  // The first byte past the read range stays 0.
  EXPECT_EQ(rig.result.image.GetByte(0x1000), 0);
  rig.ExpectIdleAndClosed();
}

// Each case changes the radio's read answer; the result code must follow.
TEST(CloneEngine, ReadFailuresEndWithTheirResultCode) {
  struct Case {
    const char* name;
    std::function<Bytes()> answer;
    CloneCode code;
  } cases[] = {
      {"lower-case hex",
       [] {
         // Only the record at 0x0A0 is lowered, so one lower-case frame in a valid stream is
         // enough for FrameError.
         return MemoryDump([](int a, Bytes& f) {
           if (a == 0x0A0)
             for (auto& b : f) b = static_cast<std::uint8_t>(std::tolower(b));
         });
       },
       CloneCode::FrameError},
      {"checksum off by one",
       [] {
         return MemoryDump([](int a, Bytes& f) {
           // f[size - 2] is the last checksum digit, the byte just before the closing FD; flipping
           // it between '0' and '1' breaks the sum.
           if (a == 0x050) f[f.size() - 2] = f[f.size() - 2] == '0' ? '1' : '0';
         });
       },
       CloneCode::FrameError},
      {"odd record text",
       [] {
         return MemoryDump([](int a, Bytes& f) {
           // An extra '0' before FD gives the record text an odd number of hex digits.
           if (a == 0x020) f.insert(f.end() - 1, '0');
         });
       },
       CloneCode::FrameError},
      {"wrong header",
       [] {
         return MemoryDump([](int a, Bytes& f) {
           // Changes header byte 2 of one reply record only.
           if (a == 0x030) f[2] = 0xEE;
         });
       },
       CloneCode::FrameError},
      {"E5 count one too high", [] { return MemoryDump(nullptr, 257); }, CloneCode::CountError},
      {"wrong maker name",
       [] {
         Bytes b = MemoryDump(nullptr, -1);
         // The end text differs from a valid one only in its punctuation, and that alone gives
         // FrameError.
         Bytes e = Frame(0xE5, Text("Zelt Inc,00"));
         b.insert(b.end(), e.begin(), e.end());
         return b;
       },
       CloneCode::FrameError},
      {"a block skipped",
       [] {
         return MemoryDump(
             [](int a, Bytes& f) {
               // Dropping the record at 0x070 and announcing 255 records gives MissingData, not
               // CountError, so the count matches and only the hole is detected.
               if (a == 0x070) f.clear();
             },
             255);
       },
       CloneCode::MissingData},
      {"record past the image",
       [] {
         return MemoryDump([](int a, Bytes& f) {
           // A 16-byte record at 0xFF8 reaches 0x1007, past the 0x1000-byte range.
           if (a == 0xFF0) f = Record(0xFF8, Bytes(16, 1));
         });
       },
       CloneCode::AddressError},
      {"record outside the range",
       [] {
         Bytes b = MemoryDump(nullptr, -1);
         // One byte at 0x1000 lies just outside the range, even with a matching count of 257.
         Bytes r = Record(0x1000, {7});
         Bytes e = End(257);
         b.insert(b.end(), r.begin(), r.end());
         b.insert(b.end(), e.begin(), e.end());
         return b;
       },
       CloneCode::AddressError},
      {"522-byte frame",
       [] {
         Bytes b = {0xFE, 0xEF, 0xEE, 0xE4};
         // 4 header bytes plus 518 text bytes make 522 bytes, one over the limit; no FD is sent.
         b.insert(b.end(), 518, '0');
         return b;
       },
       CloneCode::FrameError},
      {"no answer", [] { return Bytes{}; }, CloneCode::NoAnswer},
  };
  // After each failure the rig must be idle, and a second read on the same rig with the standard
  // dump must pass, so no state from the failure survives.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const Bytes answer = c.answer();
    // The lambda holds `answer` by reference; the read finishes within this iteration, while
    // `answer` still exists.
    rig.onRead = [&](const Bytes&) { return answer; };
    ASSERT_TRUE(rig.engine.StartRead(ReadRangeList(), rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, c.code);
    rig.ExpectIdleAndClosed();
    // Ready again: the next transfer runs normally.
    rig.done = false;
    rig.onRead = nullptr;
    ASSERT_TRUE(rig.engine.StartRead(ReadRangeList(), rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::Ok);
  }
}

TEST(CloneEngine, ReplyFramesHoldAtMost521Bytes) {
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    Rig rig;
    rig.engine.SetTransferPort(3, "9600,N,8,1");
    // 4 header bytes, 4 code bytes and 513 block bytes make 521 bytes before the FD, which is
    // accepted. With 514 block bytes the frame becomes 522 bytes and gives FrameError.
    rig.line.radio = [&](const Bytes& f) -> Bytes {
      if (f[3] != 0xE0) return {};
      // FE EF EE E1 + 4 code bytes + block: 521 bytes kept, or one more.
      Bytes body = {0x29, 0x89, 0x00, 0x01};
      body.insert(body.end(), 513 + extra, 0x11);
      Bytes frame = {0xFE, 0xEF, 0xEE, 0xE1};
      frame.insert(frame.end(), body.begin(), body.end());
      frame.push_back(0xFD);
      return frame;
    };
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, extra ? CloneCode::FrameError : CloneCode::Ok);
    if (!extra) {
      EXPECT_EQ(rig.result.idBlock.size(), 513u);
    }
  }
}

// Code bytes must be BCD (0x2A has the nibble A), at least four code bytes are needed, and the
// reply command must be E1. Four codes with no block pass. On failure idBlock stays empty.
TEST(CloneEngine, IdentificationChecksTheReplyFrame) {
  struct Case {
    const char* name;
    Bytes reply;
    CloneCode code;
  } cases[] = {
      {"codes not BCD", Frame(0xE1, {0x2A, 0x89, 0x00, 0x01, 1}), CloneCode::FrameError},
      {"too short", Frame(0xE1, {0x29, 0x89, 0x00}), CloneCode::FrameError},
      {"wrong command", Frame(0xE3, {0x29, 0x89, 0x00, 0x01}), CloneCode::FrameError},
      {"codes only", Frame(0xE1, {0x29, 0x89, 0x00, 0x02}), CloneCode::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.line.radio = [&](const Bytes& f) { return f[3] == 0xE0 ? c.reply : Bytes{}; };
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, c.code);
    if (c.code != CloneCode::Ok) {
      EXPECT_TRUE(rig.result.idBlock.empty());
    }
  }
}

// Each step has its own deadline measured on the manual clock. The bounds allow a 100 to 200 ms
// tick slack above the one-second limit.
TEST(CloneEngine, StepDeadlinesGiveEchoAndNoAnswerCodes) {
  {
    SCOPED_TRACE("no echo: code 4 one second after the speed change");
    Rig rig;
    rig.line.echo = false;
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::EchoError);
    EXPECT_GE(rig.clock.Now(), 1000);
    EXPECT_LT(rig.clock.Now(), 1100);
    // The engine gives up before reopening at 9600, so the port was opened only once.
    EXPECT_EQ(rig.line.opens, 1);  // never reached the 9600-baud open
    rig.ExpectIdleAndClosed();
  }
  {
    SCOPED_TRACE("an echo byte changed: code 4 at once");
    Rig rig;
    rig.line.echo = false;
    // With echo off, this three-byte reply is all that comes back, and it fails at once instead of
    // waiting out the deadline.
    rig.line.radio = [&](const Bytes&) { return Bytes{0xFE, 0xFE, 0xEE}; };  // "echo" of E8 gone wrong
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::EchoError);
    EXPECT_LT(rig.clock.Now(), 200);
  }
  {
    SCOPED_TRACE("no answer to E0: code 5 one second after its echo");
    Rig rig;
    // Echo stays on, so the requests are echoed but nothing answers E0.
    rig.line.radio = nullptr;
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::NoAnswer);
    EXPECT_GE(rig.clock.Now(), 1000);
    EXPECT_LT(rig.clock.Now(), 1200);
  }
  {
    SCOPED_TRACE("port does not open: code 2");
    Rig rig;
    rig.line.openOk = false;
    ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::PortError);
    rig.ExpectIdleAndClosed();
  }
}

TEST(CloneEngine, BytesLeftFromTheSpeedChangeAreDroppedWithTheReopen) {
  Rig rig;
  auto radio = rig.line.radio;
  // Line noise right behind the E8 echo, read together with it at 4800 baud.
  rig.line.radio = [&](const Bytes& f) { return f[3] == 0xE8 ? Bytes{0x00, 0x80} : radio(f); };
  ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(rig.result.code, CloneCode::Ok);
}

TEST(CloneEngine, WriteSendsTheRangeListAndEndsWithTheE6Status) {
  struct Case {
    bool maker;
    int records;
    const char* count;
  } cases[] = {{false, 255, "FF"}, {true, 256, "00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maker);
    Rig rig;
    EepromImage image(EepromImage::kModelSize);
    for (int a = 0; a < image.Size(); ++a) image.SetByte(a, Pattern(a));
    ASSERT_TRUE(rig.engine.StartWrite(image, WriteRangeList(c.maker), rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::Ok);
    EXPECT_EQ(rig.writeRecords, c.records);
    EXPECT_EQ(rig.engine.DataBytes(), c.maker ? 4096 : 0xFEC);
    ASSERT_EQ(rig.writeEnd.size(), 15u);
    EXPECT_EQ(std::string(rig.writeEnd.begin() + 4, rig.writeEnd.end()), std::string("Zelt Inc.") + c.count);
    // The whole wire, byte by byte: speed change, E3, the records, E5.
    Bytes wire(20, 0xFE);
    for (int b : {0xEE, 0xEF, 0xE8, 0x29, 0x89, 0x00, 0x00, 0x01, 0x30, 0x43, 0xFD})
      wire.push_back(static_cast<std::uint8_t>(b));
    wire.insert(wire.end(), 12, 0xFE);
    for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE3, 0x29, 0x89, 0x00, 0x00, 0xFD})
      wire.push_back(static_cast<std::uint8_t>(b));
    // 0xFEC bytes end at 0xFEB. The last record starts at 0xFE0 and holds min(16, 0xFEB - 0xFE0 +
    // 1) = 12 bytes, so the total is 254 * 16 + 12 = 0xFEC.
    const int last = c.maker ? 0xFFF : 0xFEB;
    for (int a = 0; a <= last; a += 16) {
      const int n = std::min(16, last - a + 1);
      char text[16];
      // Record text is a 4-digit address, a 2-digit count, the data as hex and a checksum. The
      // checksum is the two's complement of the sum of the address high byte, the address low
      // byte, the count and the data.
      std::snprintf(text, sizeof text, "%04X%02X", a, n);
      int sum = (a >> 8) + (a & 0xFF) + n;
      std::string record = text;
      for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "%02X", Pattern(a + i));
        record += text;
        sum += Pattern(a + i);
      }
      // The outer % 256 turns a sum that is a multiple of 256 into 00 instead of 100.
      std::snprintf(text, sizeof text, "%02X", (256 - sum % 256) % 256);
      record += text;
      for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE4}) wire.push_back(static_cast<std::uint8_t>(b));
      wire.insert(wire.end(), record.begin(), record.end());
      wire.push_back(0xFD);
    }
    // In the standard preset only E3 has a preamble; the records and E5 go out bare.
    for (int b : {0xFE, 0xFE, 0xEE, 0xEF, 0xE5}) wire.push_back(static_cast<std::uint8_t>(b));
    const std::string end = std::string("Zelt Inc.") + c.count;
    wire.insert(wire.end(), end.begin(), end.end());
    wire.push_back(0xFD);
    EXPECT_EQ(rig.line.sent, wire);
    rig.ExpectIdleAndClosed();
  }
}

TEST(CloneEngine, WriteResultDeadlineAndStatus) {
  {
    SCOPED_TRACE("status 01: code 10");
    Rig rig;
    // Status 01 in the E6 reply gives WriteRejected (10).
    rig.e6 = Frame(0xE6, {0x01});
    EepromImage image(EepromImage::kModelSize);
    ASSERT_TRUE(rig.engine.StartWrite(image, WriteRangeList(false), rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::WriteRejected);
  }
  {
    SCOPED_TRACE("no E6 within 2 s: code 5");
    Rig rig;
    rig.e6.clear();
    std::int64_t endSent = -1;
    auto radio = rig.line.radio;
    rig.line.radio = [&](const Bytes& f) {
      // Records the clock time at which E5 reaches the radio, so the wait can be measured from
      // there.
      if (f[3] == 0xE5) endSent = rig.clock.Now();
      return radio(f);
    };
    EepromImage image(EepromImage::kModelSize);
    ASSERT_TRUE(rig.engine.StartWrite(image, WriteRangeList(false), rig.Done()));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.result.code, CloneCode::NoAnswer);
    ASSERT_GE(endSent, 0);
    const std::int64_t waited = rig.clock.Now() - endSent;
    // The wait for E6 runs 2000 ms from the moment E5 is sent.
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 2100);
    rig.ExpectIdleAndClosed();
  }
}

// Once in kSendData with echoes held, the first step already sends more than 128 bytes. No step
// sends more until at most 128 echo bytes are outstanding: 129 still blocks, and 128 lets sending
// resume.
TEST(CloneEngine, DataRecordsStreamWithAtMost128BytesOfEchoOutstanding) {
  Rig rig;
  EepromImage image(EepromImage::kModelSize);
  ASSERT_TRUE(rig.engine.StartWrite(image, WriteRangeList(true), rig.Done()));
  // Let the speed change, the reopen and E3 go through with a prompt echo.
  ASSERT_TRUE(
      rig.clock.RunUntil([&] { return rig.engine.CurrentState() == cmcCloneEngine::kSendData; }, 5000));
  rig.line.holdEcho = true;
  const std::size_t before = rig.line.sent.size();
  rig.clock.Advance(10);  // the first data step
  const std::size_t firstStep = rig.line.sent.size() - before;
  ASSERT_GT(firstStep, 128u);
  rig.clock.Advance(200);  // echo held: no step may send more
  EXPECT_EQ(rig.line.sent.size() - before, firstStep);
  // Release echo until at most 128 bytes are outstanding: sending resumes.
  rig.line.Release(static_cast<int>(firstStep) - 129);
  rig.clock.Advance(30);
  EXPECT_EQ(rig.line.sent.size() - before, firstStep);  // 129 outstanding: still held
  rig.line.Release(1);
  rig.clock.Advance(10);
  EXPECT_GT(rig.line.sent.size() - before, firstStep);
  rig.line.holdEcho = false;
  rig.line.Release(100000);
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(rig.result.code, CloneCode::Ok);
}

TEST(CloneEngine, RecordsStagedWhileThePortIsBusyGoOutOnceItDrains) {
  Rig rig;
  EepromImage image(EepromImage::kModelSize);
  const CloneRangeList oneBlock{{0x000, 0x00F}, {1, 0}};
  ASSERT_TRUE(rig.engine.StartWrite(image, oneBlock, rig.Done()));
  ASSERT_TRUE(
      rig.clock.RunUntil([&] { return rig.engine.CurrentState() == cmcCloneEngine::kSendData; }, 5000));
  // A non-zero output queue keeps the record staged, so the radio has seen no E4 after 50 ms.
  rig.line.outq = 1000;  // the driver is busy: the record is only staged
  rig.clock.Advance(50);
  EXPECT_EQ(rig.writeRecords, 0);
  rig.line.outq = 0;
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(rig.result.code, CloneCode::Ok);
  EXPECT_EQ(rig.writeRecords, 1);
  ASSERT_EQ(rig.writeEnd.size(), 15u);
  // The end frame counts the single staged record as "01".
  EXPECT_EQ(std::string(rig.writeEnd.begin() + 4, rig.writeEnd.end()), "Zelt Inc.01");
}

TEST(CloneEngine, ShortPortWriteEndsWithCode17) {
  Rig rig;
  // The first port write comes up short, which ends the transfer with ShortWrite (17) and a clean
  // shutdown.
  rig.line.shortWriteAt = 0;
  ASSERT_TRUE(rig.engine.StartIdentification(rig.Done()));
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(rig.result.code, CloneCode::ShortWrite);
  rig.ExpectIdleAndClosed();
}

TEST(CloneEngine, HexTextAndRecordText) {
  // Case does not matter, spaces and the non-hex 'x' are skipped, and the lone final digit 2
  // becomes the high nibble, giving 0x20.
  EXPECT_EQ(HexTextToBytes("FEFE ee EF E0 x 2"), (Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x20}));
  const Bytes zero(16, 0);
  // Sum 0x00 + 0x10 + 0x10 = 0x20; (256 - 32) % 256 = 0xE0.
  EXPECT_EQ(RecordText(0x0010, zero.data(), 16), "001010" + std::string(32, '0') + "E0");
  const Bytes abc = {0x41, 0x42, 0x43};
  // Sum 0x01 + 0x23 + 0x03 + 0x41 + 0x42 + 0x43 = 237; 256 - 237 = 19 = 0x13.
  EXPECT_EQ(RecordText(0x0123, abc.data(), 3),
            "012303414243"
            "13");
  // The write list without the maker range covers 0xFEC bytes; the read list covers the full
  // 0x1000.
  EXPECT_EQ(RangeListBytes(WriteRangeList(false)), 0xFEC);
  EXPECT_EQ(RangeListBytes(ReadRangeList()), 0x1000);
}

}  // namespace
}  // namespace twk
