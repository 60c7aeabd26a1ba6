// The document commands of the main frame over the shipped resources: New,
// Open, Save, Save As, the recent files, the save confirmation and the title.
#include <gtest/gtest.h>

#include <string>

#include "app/MainFrame.h"
#include "common/HeadlessEditor.h"
#include "common/TestSupport.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// Every test edits and checks this one byte, so its value shows which version of the document is
// loaded.
constexpr int kByte = 0x3E0;  // first byte of the clone comment

// The editor's frame over the resources beside the binaries, its window
// built, with scripted boxes and file dialogs.
struct Doc : test::HeadlessEditor<> {
  // Changes the document as a cell edit does.
  void Edit(std::uint8_t value = 'Z') {
    // The byte is set directly. CellActionDone then marks the document changed, as a real edit
    // would; without it Dirty() stays false.
    frame->Current().SetByte(kByte, value);
    frame->CellActionDone();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // The caption under test is the file name, a dash and the application title.
  std::string Title(const std::string& name) const { return name + " - TW-K208 Memory Editor"; }
};

TEST(DocumentCommands, NewOnACleanDocumentAsksNothingAndAChangedOneAsks) {
  Doc d;
  // New on a clean document shows no question and no file dialog.
  d.frame->RunCommand(CL_Menu_File_New, 0, "");
  EXPECT_TRUE(d.dialogs.shown.empty());
  EXPECT_EQ(d.rec.Count(msg::kCommitEditors), 1) << "open editors commit first";
  EXPECT_EQ(d.rec.Count(msg::kPlanOptionsChanged), 1);

  // Changed; No: the template comes back without saving.
  d.Edit();
  EXPECT_TRUE(d.frame->Dirty());
  // The scripted boxes take their answers in order, one for each question shown.
  d.dialogs.answers = {MsgAnswer::No};
  d.frame->RunCommand(CL_Menu_File_New, 0, "");
  ASSERT_EQ(d.dialogs.shown.size(), 1u);
  EXPECT_EQ(d.dialogs.shown[0].text, "Save the changes to Untitled?");
  EXPECT_EQ(d.dialogs.shown[0].caption, "TW-K208 Memory Editor");
  EXPECT_EQ(d.dialogs.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(d.dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
  // No discards the edit: the current image is reset to the template and the document is clean
  // again.
  EXPECT_TRUE(d.frame->Current().Equals(d.frame->Template()));
  EXPECT_FALSE(d.frame->Dirty());
  EXPECT_TRUE(d.files.asked.empty());
  EXPECT_EQ(d.window.caption, d.Title("Untitled"));
}

TEST(DocumentCommands, YesOnAnUntitledDocumentOffersUntitledAndCancellingKeepsIt) {
  Doc d;
  d.Edit();
  d.dialogs.answers = {MsgAnswer::Yes};
  // An empty file answer stands for a cancelled file dialog. The untitled document therefore stays
  // unsaved and New does not go on.
  d.files.answers = {""};  // the save dialog is cancelled
  d.frame->RunCommand(CL_Menu_File_New, 0, "");
  ASSERT_EQ(d.files.asked.size(), 1u);
  EXPECT_TRUE(d.files.asked[0].save);
  EXPECT_EQ(d.files.asked[0].request.initialName, "Untitled");
  EXPECT_EQ(d.files.asked[0].request.initialFolder, d.frame->LastFolder());
  EXPECT_EQ(d.files.asked[0].request.defaultExtension, "cln");
  EXPECT_EQ(d.frame->Current().GetByte(kByte), 'Z') << "New was cancelled";
  EXPECT_TRUE(d.frame->Dirty());
  // Cancel in the box: nothing happens either.
  d.dialogs.answers = {MsgAnswer::Cancel};
  // Cancel in the save question returns false, telling the caller not to go on. No file dialog is
  // opened.
  EXPECT_FALSE(d.frame->ConfirmSave(false));
  EXPECT_EQ(d.files.asked.size(), 1u);
}

TEST(DocumentCommands, SaveAsNamesTheDocumentAndSaveThenWritesWithoutADialog) {
  Doc d;
  d.Edit('A');
  const std::string a = d.Path("a.cln");
  d.files.answers = {a};
  d.frame->RunCommand(CL_Menu_File_SaveAs, 0, "");
  EXPECT_EQ(d.frame->FileName(), a);
  EXPECT_EQ(d.window.caption, d.Title("a.cln"));
  EXPECT_FALSE(d.frame->Dirty());
  EXPECT_EQ(d.settings.recent.Entry(0), a);
  // The last folder is the file's directory with a trailing separator, the form that RecentFile
  // compares against.
  EXPECT_EQ(d.frame->LastFolder(), (d.dir.path() / "").string());
  EXPECT_EQ(d.frame->RecentFile(0), "a.cln") << "a file in the last folder shows its name";
  // Every wait cursor shown during the save has been taken down again.
  EXPECT_EQ(d.window.waitCursor, 0);

  d.Edit('B');
  d.frame->RunCommand(CL_Menu_File_Save, 0, "");
  // The count still includes the earlier Save As dialog.
  EXPECT_EQ(d.files.asked.size(), 1u) << "Save writes to the file name";
  EXPECT_FALSE(d.frame->Dirty());
  EepromImage back;
  // The saved file is read back from disk to confirm that Save wrote the second edit.
  ASSERT_EQ(LoadCloneFile(a, EepromImage::kModelSize, back, nullptr), 0);
  EXPECT_EQ(back.GetByte(kByte), 'B');

  // Open it again as a fresh document: what was saved comes back.
  d.frame->RunCommand(CL_Menu_File_New, 0, "");
  // New restores the template, which does not hold the 'B' that was saved.
  EXPECT_NE(d.frame->Current().GetByte(kByte), 'B');
  d.files.answers = {a};
  d.frame->RunCommand(CL_Menu_File_Open, 0, "");
  EXPECT_EQ(d.frame->Current().GetByte(kByte), 'B');
  EXPECT_EQ(d.frame->FileName(), a);
  EXPECT_FALSE(d.frame->Dirty());
  EXPECT_TRUE(d.dialogs.shown.empty());
}

TEST(DocumentCommands, ReopeningTheOpenFileAsksForAnotherFileAndNeverWritesIt) {
  Doc d;
  const std::string a = d.Path("A.cln");
  d.files.answers = {a};
  // This writes A.cln so that a file exists on disk before the edit.
  ASSERT_FALSE(d.frame->SaveAsDialog());
  const std::string before = test::ReadFileBytes(a);
  d.Edit();
  d.dialogs.answers = {MsgAnswer::Yes};
  d.files.answers = {""};
  // a.CLN differs from A.cln only in case and counts as the open file. Yes to the write-another
  // question leads to Save As, which is cancelled here, so both the file and the edit stay as they
  // were.
  EXPECT_TRUE(d.frame->OpenFile(d.Path("a.CLN"))) << "same path in another case";
  ASSERT_EQ(d.dialogs.shown.size(), 1u);
  EXPECT_EQ(d.dialogs.shown[0].text, d.mainText.GetFirstLine("GI_Mess_Confirm_WriteAnother"));
  ASSERT_EQ(d.files.asked.size(), 2u);
  EXPECT_TRUE(d.files.asked[1].save) << "Yes goes to Save As";
  EXPECT_EQ(test::ReadFileBytes(a), before);
  EXPECT_EQ(d.frame->Current().GetByte(kByte), 'Z');
}

TEST(DocumentCommands, AFileThatCannotBeUsedLeavesTheDocumentAsItWas) {
  Doc d;
  const std::string a = d.Path("a.cln");
  d.files.answers = {a};
  ASSERT_FALSE(d.frame->SaveAsDialog());
  d.Edit();
  const struct {
    const char* name;
    const char* bytes;  // nullptr: no file
  } cases[] = {{"missing.cln", nullptr}, {"garbage.cln", "not a clone file\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes) test::WriteFileBytes(d.dir / c.name, c.bytes);
    d.dialogs.shown.clear();
    // No means the changes are not saved before the open is tried.
    d.dialogs.answers = {MsgAnswer::No};  // don't save the changes
    EXPECT_TRUE(d.frame->OpenFile(d.Path(c.name)));
    ASSERT_EQ(d.dialogs.shown.size(), 2u) << "the question, then the file's error";
    EXPECT_EQ(d.frame->FileName(), a);
    EXPECT_TRUE(d.frame->Dirty());
    EXPECT_EQ(d.frame->Current().GetByte(kByte), 'Z');
    // A failed open adds nothing to the recent list.
    EXPECT_EQ(d.settings.recent.Count(), 1);
    EXPECT_EQ(d.window.waitCursor, 0);
  }
}

TEST(DocumentCommands, RecentCommandOpensItsEntry) {
  Doc d;
  const std::string a = d.Path("a.cln"), b = d.Path("b.cln");
  d.Edit('A');
  d.files.answers = {a};
  ASSERT_FALSE(d.frame->SaveAsDialog());
  d.Edit('B');
  d.files.answers = {b};
  ASSERT_FALSE(d.frame->SaveAsDialog());
  EXPECT_EQ(d.settings.recent.Entry(0), b);
  EXPECT_EQ(d.settings.recent.Entry(1), a);
  // Position 1 is the second entry, a.cln, because saving b.cln moved it to the top.
  d.frame->RunCommand(CL_Menu_File_Recent, 1, "");
  EXPECT_EQ(d.frame->FileName(), a);
  EXPECT_EQ(d.frame->Current().GetByte(kByte), 'A');
  EXPECT_EQ(d.settings.recent.Entry(0), a) << "opened files move to the top";
  // A position without an entry does nothing.
  d.frame->RunCommand(CL_Menu_File_Recent, 5, "");
  EXPECT_EQ(d.frame->FileName(), a);
}

TEST(DocumentCommands, CloseQueryFollowsTheAnswer) {
  Doc d;
  EXPECT_TRUE(d.frame->CloseQuery()) << "clean: no question";
  EXPECT_TRUE(d.dialogs.shown.empty());
  d.Edit();
  // The stored left position is remembered to show that a cancelled close stores no placement.
  const int leftBefore = d.settings.left;
  d.dialogs.answers = {MsgAnswer::Cancel};
  EXPECT_FALSE(d.frame->CloseQuery());
  EXPECT_EQ(d.settings.left, leftBefore);
  // Yes on an untitled document whose save dialog is cancelled refuses too.
  d.dialogs.answers = {MsgAnswer::Yes};
  d.files.answers = {""};
  // Yes with a cancelled save dialog refuses the close just as Cancel does.
  EXPECT_FALSE(d.frame->CloseQuery());
  d.dialogs.answers = {MsgAnswer::No};
  EXPECT_TRUE(d.frame->CloseQuery());
}

}  // namespace
}  // namespace twk
