// twk208-cli as a new user meets it: every command explains itself with
// --help and `help CMD`, the command list and the exit statuses are in
// --help, a wrong option is named, and `sheets` lists what export and
// import take.
#include <gtest/gtest.h>

#include <sstream>

#include "common/TestSupport.h"

namespace twk {
namespace {

using CliRun = test::ProgramRun;

// Runs the built program in a temporary folder and captures its status and output.
class CliHelp : public ::testing::Test {
 protected:
  test::TempDir dir;
  CliRun Cli(const std::string& args) { return test::RunCli(args, dir.path()); }
  // The command names of the --help list.
  std::vector<std::string> Commands() {
    std::vector<std::string> names;
    std::istringstream in(Cli("--help").out);
    bool inList = false;
    // The list starts at the line "commands:" and ends at the next empty line. A command line is
    // indented two spaces and its name runs to the next space, so "  check FILE" gives check,
    // while lines indented further are skipped.
    for (std::string line; std::getline(in, line);) {
      if (line == "commands:")
        inList = true;
      else if (line.empty())
        inList = false;
      else if (inList && line.size() > 2 && line[2] != ' ')
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
  }
};

TEST_F(CliHelp, EveryCommandExplainsItself) {
  const std::vector<std::string> commands = Commands();
  // A floor on the count, so that a list the parsing failed to find cannot pass the loop with
  // nothing in it.
  ASSERT_GE(commands.size(), 12u);
  for (const std::string& cmd : commands) {
    SCOPED_TRACE(cmd);
    // Four ways to ask. The last has a stray argument before --help, which must still give help
    // rather than an error.
    for (const std::string& ask : {cmd + " --help", "help " + cmd, cmd + " -h", cmd + " x --help"}) {
      CliRun r = Cli(ask);
      EXPECT_EQ(r.status, 0) << ask << ": " << r.err;
      // rfind at position 0 tests that the output begins with the usage line.
      EXPECT_EQ(r.out.rfind("usage: twk208-cli " + cmd, 0), 0u) << ask << ": " << r.out;
      EXPECT_NE(r.out.find("exit status:"), std::string::npos) << ask;
      EXPECT_EQ(r.err, "");
    }
  }
  CliRun nothing = Cli("help nothing");
  // 64 is the status of a usage error, as for a wrong option below.
  EXPECT_EQ(nothing.status, 64);
  EXPECT_NE(nothing.err.find("there is no command 'nothing'"), std::string::npos);
}

TEST_F(CliHelp, TheCommandListNamesEveryExitStatus) {
  const std::string help = Cli("--help").out;
  // Each status is looked for between two leading spaces and a trailing space, so "  3 " cannot
  // match within "  30 " or "  31 ".
  for (const char* status :
       {"  0 ", "  1 ", "  2-17 ", "  3 ", "  10 ", "  21-29 ", "  30 ", "  31 ", "  64 "})
    EXPECT_NE(help.find(status), std::string::npos) << status;
  EXPECT_EQ(Cli("").status, 64);  // no command: the list, on stderr
}

TEST_F(CliHelp, AWrongOptionOrArgumentIsNamed) {
  struct Case {
    const char* args;
    const char* words;
  } cases[] = {
      {"check --verbose x.cln", "unknown option '--verbose'"},
      {"export x.cln --out", "'--out' needs a value"},
      {"diff a.cln", "an argument is missing"},
      {"diff a b c", "too many arguments (from 'c' on)"},
      {"validate", "arguments are missing"},
      {"import x.cln --sheet GI_Sheet_WxCh", "name the CSV file with --csv IN"},
      {"read --out x.cln", "name the port with --port PORT"},
      {"write --port 1 --quiet x.cln", "unknown option '--quiet'"},
      {"text --bogus KEY", "unknown option '--bogus'"},
      {"lint a b", "too many arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    // Each such error also shows a usage line on stderr.
    EXPECT_NE(r.err.find("usage: twk208-cli "), std::string::npos) << r.err;
  }
}

TEST_F(CliHelp, SheetsListsEveryKeyAndWhetherItImports) {
  CliRun r = Cli("sheets");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line : {"GI_Sheet_IntCh         INT channels", "GI_Sheet_DscIndId", "GI_Sheet_Display",
                           "GI_Sheet_MakerAdj", "GI_Sheet_EeDebugWin", "GI_Sheet_CloneInfo"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_NE(r.out.find("Maker adjustment - service only      with --maker"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no (what the radio reports)"), std::string::npos);
}

}  // namespace
}  // namespace twk
