// twk208-cli validate with the advice of the marine rules: the examples of
// MMSI forms as the own MMSI and in the DSC directory, and user channel
// frequencies, each put in by a CSV import as a user would. Advice lines
// follow the check list's lines and never change the exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestSupport.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

class MarineAdviceCli : public ::testing::Test {
 protected:
  test::TempDir dir;
  const fs::path initial = test::SourceDir() / "resources" / "TWK208_Initial.cln";

  test::ProgramRun Cli(const std::string& args) { return test::RunCli(args, dir.path()); }
  static std::string Q(const fs::path& p) { return test::Quoted(p); }

  // The initial file with the lines of one sheet's CSV replaced: each pair
  // is (start of the line to replace, new line).
  fs::path Edited(const std::string& sheet, const std::vector<std::pair<std::string, std::string>>& lines) {
    test::ProgramRun e = Cli("export " + Q(initial) + " --sheet " + sheet + " --out -");
    EXPECT_EQ(e.status, 0) << e.err;
    std::string csv = e.out;
    for (const auto& [prefix, line] : lines) {
      const std::size_t at = csv.find("\r\n" + prefix);
      EXPECT_NE(at, std::string::npos) << prefix;
      if (at == std::string::npos) continue;
      const std::size_t end = csv.find("\r\n", at + 2);
      csv.replace(at + 2, end - at - 2, line);
    }
    const fs::path in = dir / "in.csv", out = dir / "edited.cln";
    test::WriteFileBytes(in, csv);
    test::ProgramRun i =
        Cli("import " + Q(initial) + " --sheet " + sheet + " --csv " + Q(in) + " --out " + Q(out));
    // Saved either way; 30 when the check list finds an error in it.
    EXPECT_TRUE(i.status == 0 || i.status == 30) << i.err;
    EXPECT_TRUE(fs::exists(out));
    return out;
  }
  static std::vector<std::string> LinesOf(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }
};

TEST_F(MarineAdviceCli, InitialFileHasNoAdvice) {
  const test::ProgramRun v = Cli("validate " + Q(initial));
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out, "");
}

TEST_F(MarineAdviceCli, OwnMmsiExamples) {
  struct Case {
    const char* digits;
    int status;          // 30 only for the own MMSI check's error (a leading 0)
    const char* advice;  // the start of the ADVICE line; "" for none
  };
  const std::string own = "ADVICE: Own MMSI and ATIS: own MMSI ";
  const Case cases[] = {
      {"366123456", 0, ""},
      {"023208591", 30, "023208591 is a group call identity (0 + MID), not a ship station"},
      {"002320017", 30, "002320017 is a coast station identity (00 + MID), not a ship station"},
      {"111366770", 0, "111366770 is a SAR aircraft identity (111 + MID), not a ship station"},
      {"970123456", 0, "970123456 is an AIS-SART identity (970), not a ship station"},
      {"812345678", 0, "812345678 is a handheld VHF or diver's radio identity (8 + MID), not a ship station"},
      {"199999999", 0, "199999999 is an identity of no known MMSI form, not a ship station"},
  };
  for (const Case& c : cases) {
    const fs::path file = Edited(
        "GI_Sheet_SelfId", {{"Own MMSI (DSC self ID),", std::string("Own MMSI (DSC self ID),") + c.digits}});
    const test::ProgramRun v = Cli("validate " + Q(file));
    EXPECT_EQ(v.status, c.status) << c.digits << ": " << v.out << v.err;
    const std::vector<std::string> lines = LinesOf(v.out);
    ASSERT_FALSE(lines.empty()) << c.digits;
    // The check list's error comes first; advice and information follow.
    if (c.status == 30) {
      EXPECT_EQ(lines[0].rfind("ERROR: ", 0), 0u) << lines[0];
    }
    const bool advised = v.out.find(own + c.advice) != std::string::npos;
    EXPECT_TRUE(*c.advice ? advised : v.out.find("ADVICE") == std::string::npos) << c.digits << ":\n"
                                                                                 << v.out;
  }
  // The administration of the own MMSI's MID is named.
  const fs::path us =
      Edited("GI_Sheet_SelfId", {{"Own MMSI (DSC self ID),", "Own MMSI (DSC self ID),366123456"}});
  EXPECT_EQ(
      Cli("validate " + Q(us)).out,
      "INFO: Own MMSI and ATIS: own MMSI 366123456: MID 366 is allocated to United States of America\n");
}

TEST_F(MarineAdviceCli, DirectoryAndUserChannelExamples) {
  const fs::path dsc = Edited("GI_Sheet_DscIndId", {{"1,", "1,366123456,SHIP"},
                                                    {"2,", "2,023208591,GROUP"},
                                                    {"3,", "3,002320017,COAST"},
                                                    {"4,", "4,970123456,SART"}});
  test::ProgramRun v = Cli("validate " + Q(dsc));
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(LinesOf(v.out),
            (std::vector<std::string>{
                "ADVICE: DSC directory - individual MMSI: row 4: 970123456 is an AIS-SART identity "
                "(970): directory entries are normally ships, coast stations or groups"}));

  const fs::path user = Edited("GI_Sheet_FreeCh", {{"1,", "1,100.00000,100.00000,U1"},
                                                   {"2,", "2,162.00000,157.40000,U2"},
                                                   {"3,", "3,156.80000,156.80000,U3"},
                                                   {"4,", "4,157.10000,157.10000,U4"}});
  v = Cli("validate " + Q(user));
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(
      LinesOf(v.out),
      (std::vector<std::string>{
          "ADVICE: User channels: row 1: receive 100.00000 MHz is outside the marine VHF band "
          "156.000-163.275 MHz",
          "ADVICE: User channels: row 1: transmit 100.00000 MHz is outside the ship transmit band "
          "156.000-157.425 MHz",
          "ADVICE: User channels: row 4: 157.10000 MHz simplex is the ship side of the international duplex "
          "channel 22 (simplex use: channel 1022)"}));
}

}  // namespace
}  // namespace twk
