// The print commands' steps with an in-memory main frame and toolkit: the
// no-printer message and the PDF choice, the printer setup, the preview and
// its Print, print current inside the command, print all one sheet per
// tick, "NoPrint" sheets, the cancel button and a printer that fails.
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "print/PrintObject.h"
#include "sheet/SheetTestSupport.h"

namespace twk {
namespace {

using test::kFrameSpace;

struct FakeHost : PrintHost {
  void CommitEditors() override { log.push_back("commit"); }
  std::string OpenSheetKey() const override { return open; }
  void SaveOpenSheetColumnWidths() override { log.push_back("widths"); }
  std::vector<std::string> TreeSheetKeys() const override { return tree; }
  void SetMainWindowEnabled(bool on) override {
    enabled = on;
    log.push_back(on ? "enable" : "disable");
  }
  void FocusMainWindow() override { log.push_back("focus"); }
  int PrintFontSize() const override { return fontSize; }
  void SetPrintFontSize(int points) override { fontSize = points; }
  void ShowError(const std::string& text, const std::string& caption) override {
    errors.push_back(caption + ": " + text);
    log.push_back("error");
  }
  std::string open = "A";
  std::vector<std::string> tree = {"A", "N", "B"};
  int fontSize = 10;
  bool enabled = true;
  std::vector<std::string> errors, log;
};

struct FakePlatform : PrintPlatform {
  explicit FakePlatform(Size page) : printer(page) {}
  bool PrinterInstalled() override { return installed; }
  bool ChoosePdfFile() override {
    log.push_back("pdf?");
    return choosePdf;
  }
  bool PrinterSetup() override {
    log.push_back("setup");
    return setupOk;
  }
  PrintDevice& Printer() override { return printer; }
  void CreatePrintingDialog(const std::string& caption, const std::string& message, const std::string& button,
                            std::function<void()> cancel) override {
    log.push_back("dialog " + caption + "/" + message + "/" + button);
    cancelButton = std::move(cancel);
  }
  void ShowPrintingDialog() override { log.push_back("show dialog"); }
  void DestroyPrintingDialog() override { log.push_back("destroy dialog"); }
  void Pause(int) override {}
  bool ShowPreview(PrintPreview& preview, const std::string& caption) override {
    log.push_back("preview " + caption + " " + std::to_string(preview.PageCount()));
    previewPages = preview.PageCount();
    if (whilePreview) whilePreview(preview);
    return pressPrint;
  }
  int ScreenPixelsPerInch() const override { return 96; }

  test::RecordingPrinter printer;
  bool installed = true, choosePdf = true, setupOk = true, pressPrint = true;
  int previewPages = -1;
  std::function<void()> cancelButton;
  std::function<void(PrintPreview&)> whilePreview;
  std::vector<std::string> log;
};

class PrintObjectTest : public ::testing::Test {
 protected:
  PrintObjectTest()
      : res_(test::PrintResources({test::DataSheet("A", 2, {"{W}Name"}, {"{W}M"}),
                                   test::DataSheet("N", 2, {"{W}Name"}, {"{W}M"}, "(NoPrint)"),
                                   test::DataSheet("B", 6, {"{W}Name"}, {"{W}M"})})),
        // One page holds the fixed row and two rows: A is 1 page, B 3.
        platform_(Size{300, 90 + 2 * kFrameSpace}),
        object_(res_.store(), host_, platform_, nullptr) {}

  test::ResourceScope res_;
  FakeHost host_;
  FakePlatform platform_;
  PrintObject object_;
};

TEST_F(PrintObjectTest, PrintCurrentGoesThroughThePreviewAndPrintsInsideTheCommand) {
  object_.PrintCurrent();
  const std::vector<std::string> platformLog = {"setup", "dialog Printing/Sending the pages/Stop",
                                                "preview Test Editor 1", "show dialog", "destroy dialog"};
  EXPECT_EQ(platform_.log, platformLog);
  const std::vector<std::string> hostLog = {"commit", "widths", "disable", "enable", "focus"};
  EXPECT_EQ(host_.log, hostLog);
  EXPECT_EQ(platform_.printer.steps, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(platform_.printer.copies, 1);
  EXPECT_TRUE(host_.enabled);
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(PrintObjectTest, NothingHappensWithoutAnOpenSheetOrWhenTheSetupIsCancelled) {
  host_.open.clear();
  object_.PrintAll();
  EXPECT_TRUE(platform_.log.empty());
  host_.open = "A";
  platform_.setupOk = false;
  object_.PrintCurrent();
  EXPECT_EQ(platform_.log, std::vector<std::string>{"setup"});
  EXPECT_TRUE(host_.enabled);
}

TEST_F(PrintObjectTest, ANoPrintSheetGivesNoPreviewAndPrintsNothing) {
  host_.open = "N";
  object_.PrintCurrent();
  EXPECT_EQ(platform_.previewPages, -1);
  EXPECT_TRUE(platform_.printer.steps.empty());
  EXPECT_TRUE(host_.enabled);
  EXPECT_EQ(platform_.log.back(), "destroy dialog");
}

TEST_F(PrintObjectTest, ClosingThePreviewWithoutPrintPrintsNothing) {
  platform_.pressPrint = false;
  object_.PrintCurrent();
  EXPECT_EQ(platform_.previewPages, 1);
  EXPECT_TRUE(platform_.printer.steps.empty());
  EXPECT_TRUE(host_.enabled);
}

TEST_F(PrintObjectTest, WithoutAPrinterTheMessageIsFollowedByThePdfChoice) {
  platform_.installed = false;
  platform_.choosePdf = false;
  object_.PrintCurrent();
  EXPECT_EQ(host_.errors, std::vector<std::string>{"Test Editor: No printer is installed."});
  EXPECT_EQ(platform_.log, std::vector<std::string>{"pdf?"});
  EXPECT_TRUE(host_.enabled);

  platform_.choosePdf = true;
  object_.PrintCurrent();
  EXPECT_EQ(platform_.printer.steps, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(platform_.log[1], "pdf?");  // no printer setup
  EXPECT_EQ(platform_.log[2].rfind("dialog", 0), 0u);
}

TEST_F(PrintObjectTest, PrintAllPrintsOneSheetPerTickAndSkipsNoPrintSheets) {
  object_.PrintAll();
  EXPECT_EQ(platform_.previewPages, 1 + 3);
  EXPECT_TRUE(object_.JobActive());
  EXPECT_FALSE(host_.enabled);
  EXPECT_TRUE(platform_.printer.steps.empty());
  object_.Tick();  // A: the document begins
  EXPECT_EQ(platform_.printer.steps, std::vector<std::string>{"begin"});
  object_.Tick();  // N: nothing
  EXPECT_EQ(platform_.printer.steps.size(), 1u);
  EXPECT_FALSE(host_.enabled);
  object_.Tick();  // B: three pages, then the end
  EXPECT_EQ(platform_.printer.steps, (std::vector<std::string>{"begin", "page", "page", "page", "end"}));
  EXPECT_FALSE(object_.JobActive());
  EXPECT_TRUE(host_.enabled);
  EXPECT_TRUE(object_.SheetKeys().empty());
  object_.Tick();
  EXPECT_EQ(platform_.printer.steps.size(), 5u);
}

TEST_F(PrintObjectTest, TheCancelButtonStopsFurtherPagesButTheDocumentEnds) {
  object_.PrintAll();
  object_.Tick();
  platform_.cancelButton();
  object_.Tick();
  object_.Tick();
  EXPECT_EQ(platform_.printer.steps, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(host_.enabled);

  // Stopped before its first page, a job prints no empty page.
  platform_.printer.steps.clear();
  object_.PrintAll();
  platform_.cancelButton();
  for (int i = 0; i < 3; ++i) object_.Tick();
  EXPECT_EQ(platform_.printer.steps, (std::vector<std::string>{"begin", "abort"}));
  EXPECT_FALSE(object_.JobActive());
  EXPECT_TRUE(host_.enabled);
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(PrintObjectTest, TheSettingFontSizeIsKept) {
  platform_.whilePreview = [](PrintPreview& p) { p.Repaginate(8); };
  platform_.pressPrint = false;
  object_.PrintCurrent();
  EXPECT_EQ(host_.fontSize, 8);
}

TEST_F(PrintObjectTest, APrinterThatFailsIsReportedOnceTheWindowWorksAgain) {
  platform_.printer.endOk = false;
  object_.PrintCurrent();
  EXPECT_EQ(host_.errors, std::vector<std::string>{"Test Editor: Could not print to TestPrinter."});
  const auto error = std::find(host_.log.begin(), host_.log.end(), "error");
  const auto enable = std::find(host_.log.begin(), host_.log.end(), "enable");
  EXPECT_LT(enable, error);

  platform_.printer.beginOk = false;
  platform_.printer.steps.clear();
  object_.PrintAll();
  object_.Tick();
  EXPECT_FALSE(object_.JobActive());
  EXPECT_EQ(platform_.printer.steps, std::vector<std::string>{"begin"});
  EXPECT_EQ(host_.errors.size(), 2u);
  EXPECT_TRUE(host_.enabled);
}

}  // namespace
}  // namespace twk
