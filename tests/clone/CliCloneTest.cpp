// twk208-cli info, read and write against the simulator: exit statuses,
// the saved file, the failure message and the trace path on stderr.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <vector>

#include "SimProcess.h"
#include "clone/SerialDevice.h"
#include "common/TestSupport.h"
#include "data/EepromImage.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

using CliRun = test::ProgramRun;

CliRun RunCli(const test::TempDir& dir, const std::string& args) { return test::RunCli(args, dir.path()); }

TEST(CliClone, ReadWriteAndInfoAgainstTheSimulator) {
  test::TempDir dir;
  const auto received = dir / "radio.cln";
  test::SimProcess sim({"--out", received.string()});
  ASSERT_TRUE(sim.Ok());
  const std::string port = " --port '" + sim.Path() + "'";

  CliRun info = RunCli(dir, "info" + port);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("2989 0001"), std::string::npos);

  const auto file = dir / "read.cln";
  CliRun read = RunCli(dir, "read" + port + " --out '" + file.string() + "'");
  ASSERT_EQ(read.status, 0) << read.err;
  EepromImage image;
  ASSERT_EQ(LoadCloneFile(file.string(), EepromImage::kModelSize, image, nullptr), 0);

  CliRun write = RunCli(dir, "write" + port + " '" + file.string() + "'");
  ASSERT_EQ(write.status, 0) << write.err;
  EepromImage back;
  ASSERT_EQ(LoadCloneFile(received.string(), EepromImage::kModelSize, back, nullptr), 0);
  for (int a = 0; a < 0xFEC; ++a) ASSERT_EQ(back.GetByte(a), image.GetByte(a)) << a;
}

// A radio whose image names another model index (byte 0x3D9) is read as the
// editor reads it, with the program's model index 0: its own DSC ID (valid,
// with a right check byte) and its display bits are kept, not replaced by
// the template's.
TEST(CliClone, ReadKeepsTheRadiosOwnIdWhateverTheModelIndexByte) {
  test::TempDir dir;
  EepromImage radio;
  ASSERT_EQ(LoadCloneFile((test::BinDir() / "TWK208_Initial.cln").string(), EepromImage::kModelSize, radio,
                          nullptr),
            0);
  const std::uint8_t id[mem::kPackedIdSize] = {21, 12, 34, 56, 70};  // 211234567
  ASSERT_TRUE(IsValidPackedId(id));
  for (int i = 0; i < mem::kPackedIdSize; ++i) radio.SetByte(mem::kSelfId + i, id[i]);
  radio.SetByte(mem::kSelfIdCheck, PackedIdCheckByte(id));
  radio.SetByte(mem::kSelfIdState, 0);
  radio.SetByte(mem::kDisplayHigh, radio.GetByte(mem::kDisplayHigh) ^ mem::kDisplayHighPlanBits);
  const EepromImage served(radio);
  for (int model : {0, 1}) {
    SCOPED_TRACE("model index byte " + std::to_string(model));
    radio.SetByte(mem::kModelIndex, static_cast<std::uint8_t>(model));
    const auto in = dir / "radio.cln";
    ASSERT_EQ(WriteCloneFile(in.string(), radio, nullptr), 0);
    test::SimProcess sim({"--in", in.string()});
    ASSERT_TRUE(sim.Ok());
    const auto file = dir / "read.cln";
    CliRun read = RunCli(dir, "read --port '" + sim.Path() + "' --out '" + file.string() + "'");
    ASSERT_EQ(read.status, 0) << read.err;
    EepromImage image;
    ASSERT_EQ(LoadCloneFile(file.string(), EepromImage::kModelSize, image, nullptr), 0);
    for (int i = 0; i < mem::kPackedIdSize + 2; ++i)
      EXPECT_EQ(image.GetByte(mem::kSelfId + i), served.GetByte(mem::kSelfId + i)) << i;
    EXPECT_EQ(image.GetByte(mem::kDisplayHigh) & mem::kDisplayHighPlanBits,
              served.GetByte(mem::kDisplayHigh) & mem::kDisplayHighPlanBits);
  }
}

// --verify reads the memory back: a radio that stores what it was sent
// passes; one that keeps a changed byte is reported byte by byte (sent ->
// read) with exit 31, even though the write itself reported success.
TEST(CliClone, WriteVerifyReadsBackAndReportsEveryDifferingByte) {
  test::TempDir dir;
  const std::string initial = test::Quoted(test::SourceDir() / "resources" / "TWK208_Initial.cln");
  {
    test::SimProcess sim({});
    ASSERT_TRUE(sim.Ok());
    CliRun r = RunCli(dir, "write --verify --port '" + sim.Path() + "' " + initial);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Verified"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  {
    test::SimProcess sim({"--store-flip"});
    ASSERT_TRUE(sim.Ok());
    CliRun plain = RunCli(dir, "write --port '" + sim.Path() + "' " + initial);
    EXPECT_EQ(plain.status, 0) << plain.err;  // the radio reports success
    CliRun r = RunCli(dir, "write --verify --port '" + sim.Path() + "' " + initial);
    EXPECT_EQ(r.status, 31) << r.err;
    EXPECT_EQ(r.out.substr(0, 7), "05EC : ");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.err.find("VERIFY FAILED: 1 byte(s)"), std::string::npos) << r.err;
    // Like every failed transfer, it names its serial traces.
    EXPECT_NE(r.err.find("Serial trace (read-back): " + (dir / "cache" / "twk208").string()),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Serial trace (write): "), std::string::npos) << r.err;
  }
}

std::vector<std::filesystem::path> Backups(const test::TempDir& dir) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "twk208" / "backups", ec))
    found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Every read leaves one backup equal to the image read (as the radio holds
// it); every write one equal to what was sent; --no-backup leaves none.
TEST(CliClone, ReadAndWriteLeaveBackups) {
  test::TempDir dir;
  // The radio holds the initial image with two bytes changed.
  EepromImage radio;
  ASSERT_EQ(LoadCloneFile((test::SourceDir() / "resources" / "TWK208_Initial.cln").string(),
                          EepromImage::kModelSize, radio, nullptr),
            0);
  radio.SetByte(0x3E2, static_cast<std::uint8_t>(radio.GetByte(0x3E2) ^ 0x01));
  radio.SetByte(0x123, radio.GetByte(0x123) ^ 0x5A);
  const auto served = dir / "radio.cln";
  ASSERT_EQ(WriteCloneFile(served.string(), radio, nullptr), 0);
  const auto received = dir / "received.cln";
  test::SimProcess sim({"--in", served.string(), "--out", received.string()});
  ASSERT_TRUE(sim.Ok());
  const std::string port = " --port '" + sim.Path() + "'";

  const auto file = dir / "read.cln";
  CliRun read = RunCli(dir, "read" + port + " --out '" + file.string() + "'");
  ASSERT_EQ(read.status, 0) << read.err;
  auto backups = Backups(dir);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(backups[0].filename().string().find("_read_"), std::string::npos);
  EXPECT_NE(read.err.find("Backup saved: " + backups[0].string()), std::string::npos) << read.err;
  EepromImage backup;
  ASSERT_EQ(LoadCloneFile(backups[0].string(), EepromImage::kModelSize, backup, nullptr), 0);
  for (int a = 0; a < 0x1000; ++a) ASSERT_EQ(backup.GetByte(a), radio.GetByte(a)) << a;

  CliRun write = RunCli(dir, "write" + port + " '" + file.string() + "'");
  ASSERT_EQ(write.status, 0) << write.err;
  backups = Backups(dir);
  ASSERT_EQ(backups.size(), 2u);
  ASSERT_EQ(
      std::count_if(backups.begin(), backups.end(),
                    [](const auto& p) { return p.filename().string().find("_write_") != std::string::npos; }),
      1);
  const auto written = *std::find_if(backups.begin(), backups.end(), [](const auto& p) {
    return p.filename().string().find("_write_") != std::string::npos;
  });
  EepromImage sent, got;
  ASSERT_EQ(LoadCloneFile(written.string(), EepromImage::kModelSize, sent, nullptr), 0);
  ASSERT_EQ(LoadCloneFile(received.string(), EepromImage::kModelSize, got, nullptr), 0);
  for (int a = 0; a <= 0xFEB; ++a) ASSERT_EQ(sent.GetByte(a), got.GetByte(a)) << a;

  EXPECT_EQ(RunCli(dir, "read --no-backup" + port + " --out '" + file.string() + "'").status, 0);
  EXPECT_EQ(RunCli(dir, "write --no-backup" + port + " '" + file.string() + "'").status, 0);
  EXPECT_EQ(Backups(dir).size(), 2u);
}

// --speed high against the simulator paced at the rate the program set: the
// read and the write carry exactly what the standard ones do. The standard
// runs are the reference and need no pacing; the two paced high-speed runs
// go side by side (each has its own simulator and scratch folder).
TEST(CliClone, HighSpeedReadAndWriteMatchTheStandardOnes) {
  test::TempDir dir;
  const std::string initial = test::Quoted(test::SourceDir() / "resources" / "TWK208_Initial.cln");
  // Returns the file the command produced: the read file, or what the
  // radio stored after the write.
  auto run = [&](bool high, bool write) -> std::string {
    const auto scratch = dir / ((high ? "high-" : "standard-") + std::string(write ? "write" : "read"));
    std::filesystem::create_directories(scratch);
    const auto file = scratch / "result.cln";
    std::vector<std::string> flags;
    if (write) flags = {"--out", file.string()};
    if (high) flags.insert(flags.end(), {"--baud", "auto"});
    test::SimProcess sim(flags);
    if (!sim.Ok()) return "simulator did not start";
    const std::string args = " --port '" + sim.Path() + "'" + (high ? " --speed high" : "");
    CliRun r = test::RunCli(
        write ? "write" + args + " " + initial : "read" + args + " --out " + test::Quoted(file), scratch);
    if (r.status != 0 || r.err.find("high speed") != std::string::npos)  // no fallback either
      return "status " + std::to_string(r.status) + ": " + r.err;
    return test::ReadFileBytes(file);
  };
  auto highRead = std::async(std::launch::async, run, true, false);
  auto highWrite = std::async(std::launch::async, run, true, true);
  const std::string standardRead = run(false, false), standardWrite = run(false, true);
  EXPECT_EQ(standardRead.rfind("2989", 0), 0u) << standardRead;  // a clone file
  EXPECT_EQ(standardWrite.rfind("2989", 0), 0u) << standardWrite;
  EXPECT_EQ(highRead.get(), standardRead);
  EXPECT_EQ(highWrite.get(), standardWrite);
}

// A radio that stays at 9600 baud: the command runs again at the standard
// speed and says so. Line noise at high speed after data records crossed
// the line: the failure is reported and nothing runs again (the read would
// have passed at 9600), and the radio's memory is not written.
TEST(CliClone, HighSpeedFallsBackBeforeDataRecordsButNeverAfter) {
  test::TempDir dir;
  const std::string notice = "did not manage high speed";
  {
    test::SimProcess sim({"--refuse-high-speed"});
    ASSERT_TRUE(sim.Ok());
    const auto file = dir / "fallback.cln";
    CliRun r = RunCli(dir, "read --speed high --port '" + sim.Path() + "' --out '" + file.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(notice), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(error 5)"), std::string::npos) << r.err;
    EepromImage image;
    EXPECT_EQ(LoadCloneFile(file.string(), EepromImage::kModelSize, image, nullptr), 0);
  }
  const auto stored = dir / "radio.cln";
  test::SimProcess sim({"--high-speed-noise", "--out", stored.string()});
  ASSERT_TRUE(sim.Ok());
  const std::string port = " --speed high --port '" + sim.Path() + "'";
  const auto file = dir / "never.cln";
  CliRun r = RunCli(dir, "read" + port + " --out '" + file.string() + "'");
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_EQ(r.err.find(notice), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));
  const std::string initial = test::Quoted(test::SourceDir() / "resources" / "TWK208_Initial.cln");
  CliRun w = RunCli(dir, "write" + port + " " + initial);
  EXPECT_EQ(w.status, 4) << w.err;
  EXPECT_EQ(w.err.find(notice), std::string::npos) << w.err;
  EXPECT_FALSE(std::filesystem::exists(stored));
}

// A port another program holds (its lock taken): refused with code 2, and
// the advice names the program holding it.
TEST(CliClone, BusyPortNamesTheProgramHoldingIt) {
  test::TempDir dir;
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok());
  const int fd = open(sim.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  CliRun r = RunCli(dir, "info --port '" + sim.Path() + "'");
  close(fd);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Another program is using " + sim.Path() + ": "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(process " + std::to_string(getpid()) + ")"), std::string::npos) << r.err;
}

TEST(CliClone, ExitStatusesOfFailures) {
  test::TempDir dir;
  {
    test::SimProcess sim({"--no-answer"});
    ASSERT_TRUE(sim.Ok());
    CliRun r = RunCli(dir, "info --port '" + sim.Path() + "'");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("(error 5)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Serial trace: " + (dir / "cache" / "twk208").string()), std::string::npos) << r.err;
  }
  {
    test::SimProcess sim({"--bad-marker"});
    ASSERT_TRUE(sim.Ok());
    const auto file = dir / "never.cln";
    CliRun r = RunCli(dir, "read --port '" + sim.Path() + "' --out '" + file.string() + "'");
    EXPECT_EQ(r.status, 15);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  CliRun missing = RunCli(dir, "write --port 1 '" + (dir / "missing.cln").string() + "'");
  EXPECT_EQ(missing.status, 21);  // 20 + the clone file's "cannot open"
  CliRun port = RunCli(dir, "info --port '" + (dir / "nothing").string() + "'");
  EXPECT_EQ(port.status, 2);
  EXPECT_NE(port.err.find("could not be opened"), std::string::npos) << port.err;
  // The advice for a missing device: it says so and lists what is there.
  EXPECT_NE(port.err.find("There is no device " + (dir / "nothing").string()), std::string::npos) << port.err;
  EXPECT_NE(port.err.find("present now"), std::string::npos) << port.err;
  EXPECT_EQ(RunCli(dir, "info --port 0").status, 64);  // usage
  EXPECT_EQ(RunCli(dir, "info --port 1 --speed fast").status, 64);
}

// read checks that its file can be saved before it reads the whole radio.
TEST(CliClone, ReadChecksTheDestinationBeforeTheTransfer) {
  test::TempDir dir;
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok());
  const auto file = dir / "nodir" / "x.cln";
  CliRun r = RunCli(dir, "read --port '" + sim.Path() + "' --out " + test::Quoted(file));
  EXPECT_EQ(r.status, 21) << r.err;
  EXPECT_NE(r.err.find("does not exist; nothing was read from the radio"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "cache" / "twk208")) << "no transfer, so no serial trace";
  EXPECT_EQ(RunCli(dir, "read --port '" + sim.Path() + "' --out -").status, 64);
}

// A write outside maker mode does not send 0xFEC-0xFFF: it names the maker
// cells of the file that differ from the initial values and how to send
// them.
TEST(CliClone, WriteNamesTheMakerCellsItDoesNotSend) {
  test::TempDir dir;
  const std::string initial = test::Quoted(test::SourceDir() / "resources" / "TWK208_Initial.cln");
  CliRun e =
      RunCli(dir, "export " + initial + " --sheet GI_Sheet_MakerAdj --out " + test::Quoted(dir / "m.csv"));
  ASSERT_EQ(e.status, 0) << e.err;
  std::string csv = test::ReadFileBytes(dir / "m.csv");
  const std::size_t at = csv.find("\"DSC modulation level, 1300 Hz\",");
  ASSERT_NE(at, std::string::npos) << csv;
  const std::size_t value = csv.find("\",", at) + 2;
  const std::string before = csv.substr(value, csv.find(',', value) - value);
  csv.replace(value, before.size(), before == "77" ? "78" : "77");
  test::WriteFileBytes(dir / "m.csv", csv);
  const auto file = dir / "maker.cln";
  CliRun i = RunCli(dir, "import " + initial + " --maker --sheet GI_Sheet_MakerAdj --csv " +
                             test::Quoted(dir / "m.csv") + " --out " + test::Quoted(file));
  ASSERT_EQ(i.status, 0) << i.err;
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok());
  CliRun w = RunCli(dir, "write --port '" + sim.Path() + "' " + test::Quoted(file));
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_NE(w.err.find("Not sent: maker adjustments"), std::string::npos) << w.err;
  EXPECT_NE(w.err.find("  DSC modulation level, 1300 Hz: " + std::string(before == "77" ? "78" : "77") +
                       " (initially " + before + ")"),
            std::string::npos)
      << w.err;
  EXPECT_NE(w.err.find("--maker"), std::string::npos);
  CliRun plain = RunCli(dir, "write --port '" + sim.Path() + "' " + initial);
  EXPECT_EQ(plain.err.find("Not sent"), std::string::npos) << plain.err;
  CliRun maker = RunCli(dir, "write --maker --port '" + sim.Path() + "' " + test::Quoted(file));
  EXPECT_EQ(maker.err.find("Not sent"), std::string::npos) << maker.err;
}

// A port that another program holds (here: this test, which takes the same
// lock as every user of the port) is refused at once with code 2 and says
// why, also for root, whom the tty's exclusive mode does not stop. The
// holder's line is left alone: after the holder closes, the port works.
TEST(CliClone, APortInUseByAnotherProgramIsRefusedWithCode2) {
  // As root (CI runs so) only the lock stops the second user; any other
  // user is already stopped by the tty's exclusive mode, with its own text.
  const bool root = geteuid() == 0;
  test::TempDir dir;
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok());
  const std::string port = " --port '" + sim.Path() + "'";
  {
    std::unique_ptr<SerialDevice> holder = MakeSystemSerialDevice();
    ASSERT_TRUE(holder->Open(sim.Path(), LineSettings{})) << holder->ErrorText();
    const auto file = dir / "never.cln";
    for (const std::string& cmd : {std::string("info"), "read --out " + test::Quoted(file)}) {
      CliRun r = RunCli(dir, cmd + port);
      EXPECT_EQ(r.status, 2) << cmd << ": " << r.err;
      if (root) {
        EXPECT_NE(r.err.find("is in use by another program"), std::string::npos) << r.err;
      }
      EXPECT_FALSE(std::filesystem::exists(file));
    }
    // A second device in this process is refused the same way.
    std::unique_ptr<SerialDevice> second = MakeSystemSerialDevice();
    EXPECT_FALSE(second->Open(sim.Path(), LineSettings{}));
    EXPECT_TRUE(holder->IsOpen());
  }
  CliRun after = RunCli(dir, "info" + port);
  EXPECT_EQ(after.status, 0) << after.err;
}

}  // namespace
}  // namespace twk
