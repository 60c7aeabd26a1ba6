// The help commands over the shipped resources: a cell label's topic, the
// texts of the help window and the about box.
#include <gtest/gtest.h>

#include "app/HelpCommands.h"
#include "common/TestSupport.h"
#include "sheet/Labels.h"
#include "text/TextStore.h"

namespace twk {
namespace {

struct Shipped {
  Shipped() {
    mainText.SetFile(MainResourceName(test::BinDir().string() + "/", kShortCode));
    helpText.SetFile(HelpResourceName(test::BinDir().string() + "/", kShortCode));
    previous = SetTextStores(&mainText, &helpText);
  }
  ~Shipped() { SetTextStores(previous.first, previous.second); }
  TextStore mainText, helpText;
  std::pair<TextStore*, TextStore*> previous;
};

TEST(HelpCommands, CellLabelsGiveTheirTopicsAndOtherLabelsTheContents) {
  Shipped s;
  test::FatalCatcher fatal;
  EXPECT_EQ(HelpContextOfLabel(CL_ChList_Comment), 1170);  // channel name column
  EXPECT_EQ(HelpContextOfLabel(CL_Fch_ChName), 1330);      // user channel short name
  EXPECT_EQ(HelpContextOfLabel(CL_USA_ChNo), 1115);        // two labels, one topic
  EXPECT_EQ(HelpContextOfLabel(CL_CANADA_ChNo), 1115);
  EXPECT_EQ(HelpContextOfLabel(CL_Menu_File_New), 0);  // not a cell: the contents
  EXPECT_TRUE(fatal.texts.empty());
}

// The about box shows the version the program is built as.
TEST(HelpCommands, AboutTextNamesTheProgramsVersion) {
  Shipped s;
  EXPECT_NE(AboutText().find(std::string("Version ") + TWK208_VERSION + "\n"), std::string::npos)
      << AboutText();
}

}  // namespace
}  // namespace twk
