// The manual page of twk208-cli keeps up with the tool: every command
// `--help` lists, and every option of its usage line, is in the page.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"

namespace twk {
namespace {

TEST(ManualPage, NamesEveryCommandAndOption) {
  test::TempDir dir;
  const test::ProgramRun help = test::RunCli("--help", dir.path());
  ASSERT_EQ(help.status, 0);
  const std::string page = test::ReadFileBytes(test::SourceDir() / "packaging" / "twk208-cli.1");
  ASSERT_FALSE(page.empty());
  // In the page, "-" is written "\-".
  auto roff = [](const std::string& word) {
    std::string out;
    for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  std::istringstream lines(help.out.substr(help.out.find("commands:")));
  std::string line;
  std::getline(lines, line);
  int commands = 0;
  const std::regex option("--[a-z][a-z-]*[a-z]");
  while (std::getline(lines, line)) {
    if (line.empty()) break;                          // the end of the command list
    if (line.size() > 2 && line[2] == ' ') continue;  // a summary under a long usage line
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    ++commands;
    const bool listed = page.find(".BI \"" + roff(name) + " ") != std::string::npos ||
                        page.find(".BI \"" + roff(name) + "\"") != std::string::npos;
    EXPECT_TRUE(listed) << "command " << name << " is not in the manual page";
    for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
      EXPECT_NE(page.find(roff(m->str())), std::string::npos)
          << "option " << m->str() << " of " << name << " is not in the manual page";
  }
  EXPECT_GE(commands, 10);
}

}  // namespace
}  // namespace twk
