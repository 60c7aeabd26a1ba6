// Undo and redo of the document's changes, over the shipped resources: each
// kind of change made as the grid makes it (through the label handler on a
// sheet's cell), undone and redone byte for byte, with the step's name; the
// dirty flag at the saved point; Open and New starting a fresh history.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "common/HeadlessEditor.h"
#include "common/TestSupport.h"
#include "data/ChangeSteps.h"
#include "data/LabelHandler.h"
#include "data/RowOperation.h"
#include "data/SheetCsv.h"
#include "file/CloneOpen.h"
#include "sheet/CellActions.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// A frame that remembers what its window was asked to show after a move.
class Frame : public ModelFrame {
 public:
  using ModelFrame::ModelFrame;
  void HistoryMoved(const EepromImage& previous) override {
    ++moves;
    lastPrevious = previous;
  }
  int moves = 0;
  EepromImage lastPrevious;
};

// The editor's frame over the resources beside the binaries, with scripted
// boxes (every question answered OK) and file dialogs.
struct Doc : test::HeadlessEditor<Frame> {
  Doc() { window.markModified = true; }
  ~Doc() override { sheet.reset(); }

  Sheet& Open(const std::string& key) {
    sheet = BuildHeadlessSheet(key);
    return *sheet->sheet;
  }
  // The cell of `label` and record `index` of the open sheet.
  CellDescriptor& Cell(int label, int index) {
    Sheet& s = *sheet->sheet;
    int col = 0, row = 0;
    EXPECT_TRUE(s.FindSelectable(-1, label, index, col, row)) << LabelName(label) << " " << index;
    return s.CellAt(col, row);
  }
  // Actions on the open sheet as a person at the grid makes them.
  CellActions Grid() { return CellActions({&HandleLabel, frame.get()}, true).InSheet(sheet->sheet.get()); }
  void Type(int label, int index, const std::string& text) { Grid().Commit(Cell(label, index), text); }
  void Key(int label, int index, int key) { Grid().Key(Cell(label, index), key); }
  // The popup selection window's choice of entry `value`.
  void Choose(int label, int index, int value) { Grid().Choose(Cell(label, index), value); }
  void RowCommand(int command, int index, int low = -1, int high = -1) {
    dialogs.answers = {MsgAnswer::Ok};  // overwrite, delete: yes
    Grid().Command(Cell(CL_ChList_Comment, index), command, low, high);
  }
  std::vector<std::string> TreeSheets() const { return TreeSheetKeys(frame->Current(), false); }

  std::unique_ptr<HeadlessSheet> sheet;
};

// INT channel 16 is slot 32, channel 20 slot 40.
constexpr int kCh16 = 32, kCh20 = 40, kCh24 = 48;  // (channels 29-59 are not INT channels)

struct Kind {
  const char* what;
  const char* sheet;
  std::function<void(Doc&)> change;
  std::string name;
  bool treeFollows = false;                   // the tree's sheets differ after the change
  std::function<void(Doc&)> setup = nullptr;  // before the change, saved
};

// Slots 48 to 52 (channels 24 to 26) with names of their own, to copy from.
void NameChannels24To26(Doc& d) {
  for (int slot = kCh24; slot < kCh24 + 5; ++slot)
    d.Type(CL_ChList_Comment, slot, "ROW" + std::to_string(slot));
}

std::vector<Kind> Kinds() {
  return {
      {"cell text", "GI_Sheet_IntCh", [](Doc& d) { d.Type(CL_ChList_Comment, kCh16, "HARBOUR"); },
       "Channel name 16"},
      {"list choice", "GI_Sheet_IntCh",
       [](Doc& d) {
         ItemRecord r(&d.frame->Current());
         r.Load(RecordKind::IntChannel, kCh16);
         d.Choose(CL_ChList_Tag, kCh16, (r.flags & ItemRecord::kFlagTag) ? 0 : 1);
       },
       "Scan tag 16"},
      {"P/C", "GI_Sheet_IntCh", [](Doc& d) { d.Choose(CL_ChList_Atr, kCh20, 1); }, "P/C 20"},
      {"row paste", "GI_Sheet_IntCh",
       [](Doc& d) {
         d.RowCommand(CL_PMenu_Copy, kCh24);
         d.RowCommand(CL_PMenu_Paste, kCh20);
       },
       "Paste row 20", false, NameChannels24To26},
      {"rows paste", "GI_Sheet_IntCh",
       [](Doc& d) {
         d.RowCommand(CL_PMenu_Copy, kCh24, kCh24, kCh24 + 4);
         d.RowCommand(CL_PMenu_Paste, kCh16);
       },
       "Paste 5 rows", false, NameChannels24To26},
      {"row delete", "GI_Sheet_IntCh", [](Doc& d) { d.RowCommand(CL_PMenu_Delete, kCh20); }, "Delete row 20"},
      {"plan switch", "GI_Sheet_Option",
       [](Doc& d) {
         const auto keys = d.TreeSheets();
         const bool usaShown = std::find(keys.begin(), keys.end(), "GI_Sheet_UsaCh") != keys.end();
         d.Choose(CL_ComExp_Usa, 0, usaShown ? 0 : 1);
       },
       "USA channel plan", true},
      {"maker byte", "GI_Sheet_EeDebugWin",
       [](Doc& d) {
         const int now = d.frame->Current().GetByte(0x2A3);
         d.Type(CL_EeDebugWin_3, 0x2A, now == 0x5C ? "5D" : "5C");
       },
       "Byte 0x2A3"},
      {"CSV import", "GI_Sheet_IntCh",
       [](Doc& d) {
         HeadlessHooks hooks(d.frame->Current());
         CsvParseResult csv;
         csv.rows = ExportSheet(*d.sheet->sheet, hooks);
         for (CsvRow& row : csv.rows)
           if (row[0] == "16" || row[0] == "17") row.back() = "IMPORTED";
         d.frame->ChangeAsOneStep(ImportStepName("/tmp/csv/INT channels.csv"), [&](EepromImage&) {
           const CsvImportResult result = ImportSheet(*d.sheet->sheet, hooks, csv);
           EXPECT_EQ(result.changedCells, 2);
         });
       },
       "Import INT channels.csv"},
  };
}

TEST(Undo, EveryKindOfChangeIsUndoneAndRedoneByteForByte) {
  SetRowEditingPermitted(true);  // the program permits row deletion for no kind yet
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.what);
    Doc d;
    d.Open(k.sheet);
    if (k.setup) {
      k.setup(d);
      d.frame->MarkClean();
    }
    const std::size_t steps = d.frame->Changes().UndoCount();
    const EepromImage before = d.frame->Current();
    const auto treeBefore = d.TreeSheets();
    k.change(d);
    const EepromImage after = d.frame->Current();
    ASSERT_TRUE(after.NotEquals(before)) << "the change changed the image";
    EXPECT_EQ(d.frame->Changes().UndoCount(), steps + 1) << "one action, one step";
    EXPECT_EQ(d.frame->UndoStepName(), k.name);
    EXPECT_TRUE(d.frame->Dirty());
    EXPECT_EQ(d.TreeSheets() != treeBefore, k.treeFollows);

    d.rec.types.clear();
    ASSERT_TRUE(d.frame->Undo());
    EXPECT_TRUE(d.frame->Current().Equals(before));
    EXPECT_FALSE(d.frame->Dirty()) << "back at the state opened";
    EXPECT_FALSE(d.window.modified);
    EXPECT_EQ(d.frame->RedoStepName(), k.name);
    EXPECT_EQ(d.frame->moves, 1);
    EXPECT_TRUE(d.frame->lastPrevious.Equals(after)) << "the window sees what changed";
    EXPECT_EQ(d.TreeSheets(), treeBefore);
    EXPECT_EQ(d.rec.Count(msg::kPlanOptionsChanged), k.treeFollows ? 1 : 0)
        << "the tree follows the plan switches";
    EXPECT_FALSE(d.frame->SettleTimerActive()) << "validation ran at once";

    ASSERT_TRUE(d.frame->Redo());
    EXPECT_TRUE(d.frame->Current().Equals(after));
    EXPECT_TRUE(d.frame->Dirty());
    EXPECT_TRUE(d.window.modified);
    EXPECT_EQ(d.frame->UndoStepName(), k.name);
    EXPECT_FALSE(d.frame->CanRedo());
  }
  SetRowEditingPermitted(false);
}

TEST(Undo, ANewChangeClearsTheRedoStepsAndNoOpsRecordNothing) {
  Doc d;
  d.Open("GI_Sheet_IntCh");
  d.Type(CL_ChList_Comment, kCh16, "ONE");
  d.Type(CL_ChList_Comment, kCh16, "ONE");  // the same text again
  d.Type(CL_ChList_Comment, kCh20, "TWO");
  EXPECT_EQ(d.frame->Changes().UndoCount(), 2u);
  d.frame->Undo();
  EXPECT_EQ(d.frame->RedoStepName(), "Channel name 20");
  d.Type(CL_ChList_Comment, kCh24, "THREE");
  EXPECT_FALSE(d.frame->CanRedo());
  EXPECT_EQ(d.frame->UndoStepName(), "Channel name 24");
  // Keys that only move or open an editor are no steps.
  d.Key(CL_ChList_Comment, kCh16, kKeyEnter);
  EXPECT_EQ(d.frame->UndoStepName(), "Channel name 24");
  EXPECT_FALSE(d.frame->Redo()) << "nothing to redo";
}

TEST(Undo, TheDirtyFlagFollowsTheSavedPoint) {
  Doc d;
  d.Open("GI_Sheet_IntCh");
  const std::string path = (d.dir / "plan.cln").string();
  d.Type(CL_ChList_Comment, kCh16, "ONE");
  d.files.answers = {path};
  ASSERT_FALSE(d.frame->Save());
  EXPECT_FALSE(d.frame->Dirty());
  d.Type(CL_ChList_Comment, kCh20, "TWO");
  EXPECT_TRUE(d.frame->Dirty());
  d.frame->Undo();  // back to the save
  EXPECT_FALSE(d.frame->Dirty());
  EXPECT_EQ(d.window.caption, "plan.cln - TW-K208 Memory Editor");
  d.frame->Undo();  // one step beyond it
  EXPECT_TRUE(d.frame->Dirty());
  EXPECT_EQ(d.window.caption, "plan.cln* - TW-K208 Memory Editor");
  // The save question follows the flag: none at the saved point.
  d.frame->Redo();
  d.dialogs.shown.clear();
  EXPECT_TRUE(d.frame->ConfirmSave(false));
  EXPECT_TRUE(d.dialogs.shown.empty());
  d.frame->Redo();
  EXPECT_TRUE(d.frame->Dirty());
  d.dialogs.answers = {MsgAnswer::Cancel};
  EXPECT_FALSE(d.frame->ConfirmSave(false));
  EXPECT_EQ(d.dialogs.shown.size(), 1u);
}

TEST(Undo, OpenAndNewStartAFreshHistory) {
  Doc d;
  const std::string path = (d.dir / "a.cln").string();
  ASSERT_EQ(WriteCloneFile(path, d.frame->Current(), &d.dialogs), 0);
  d.Open("GI_Sheet_IntCh");
  d.Type(CL_ChList_Comment, kCh16, "ONE");
  d.Type(CL_ChList_Comment, kCh20, "TWO");
  d.frame->Undo();
  d.dialogs.answers = {MsgAnswer::No};  // the changes are not saved
  ASSERT_FALSE(d.frame->OpenFile(path));
  EXPECT_FALSE(d.frame->CanUndo());
  EXPECT_FALSE(d.frame->CanRedo());
  EXPECT_FALSE(d.frame->Undo());
  d.Open("GI_Sheet_IntCh");
  d.Type(CL_ChList_Comment, kCh16, "ONE");
  d.dialogs.answers = {MsgAnswer::No};
  d.frame->RunCommand(CL_Menu_File_New, 0, "");
  EXPECT_FALSE(d.frame->CanUndo());
  // A failed open leaves the document and its history as they were.
  d.Open("GI_Sheet_IntCh");
  d.Type(CL_ChList_Comment, kCh16, "ONE");
  d.dialogs.answers = {MsgAnswer::No};
  EXPECT_TRUE(d.frame->OpenFile((d.dir / "missing.cln").string()));
  EXPECT_EQ(d.frame->UndoStepName(), "Channel name 16");
}

TEST(Undo, ACloneReadIsOneStepAndTheNormalizingPassesAreNone) {
  Doc d;
  const EepromImage opened = d.frame->Current();
  // Before a write, a clean document stays clean and nothing is a step.
  d.frame->Doc().PrepareWrite();
  EXPECT_FALSE(d.frame->CanUndo());
  EXPECT_FALSE(d.frame->Dirty());
  EepromImage read = opened;
  read.SetByte(0x3E0, 'R');  // another clone comment
  d.frame->Doc().AdoptReadImage(read, [] { return CloneReadStepName(); });
  const EepromImage adopted = d.frame->Current();
  EXPECT_EQ(d.frame->UndoStepName(), "Clone Read");
  EXPECT_EQ(d.frame->Changes().UndoCount(), 1u);
  ASSERT_TRUE(d.frame->Undo());
  EXPECT_TRUE(d.frame->Current().Equals(opened));
  EXPECT_TRUE(d.frame->Dirty()) << "the document is in no file now: never clean by undo";
  ASSERT_TRUE(d.frame->Redo());
  EXPECT_TRUE(d.frame->Current().Equals(adopted));
}

TEST(Undo, TheEditMenuNamesTheSteps) {
  Doc d;
  d.Open("GI_Sheet_IntCh");
  const CellActions menu({&HandleLabel, d.frame.get()}, true);
  auto caption = [&](int label) {
    CellDescriptor cell = CellActions::CellOf(CT_Null, label, 0);
    const std::string shown = menu.Show(cell).Output();
    return std::make_pair(shown, cell.UserFlag(kMenuDisabled));
  };
  EXPECT_EQ(caption(CL_Menu_Edit_Undo), std::make_pair(std::string("&Undo"), true));
  EXPECT_EQ(caption(CL_Menu_Edit_Redo), std::make_pair(std::string("&Redo"), true));
  d.Type(CL_ChList_Comment, kCh16, "A&B");
  d.Type(CL_ChList_Comment, kCh20, "TWO");
  d.frame->Undo();
  EXPECT_EQ(caption(CL_Menu_Edit_Undo), std::make_pair(std::string("&Undo Channel name 16"), false));
  EXPECT_EQ(caption(CL_Menu_Edit_Redo), std::make_pair(std::string("&Redo Channel name 20"), false));
  EXPECT_EQ(WithoutAccessKey(UndoCaption(false, "A&B")), "Undo A&B");
  EXPECT_EQ(UndoCaption(true, "A&B"), "&Redo A&&B");
  // Chosen from the menu (Enter on the item): the command runs.
  CellDescriptor redo = CellActions::CellOf(CT_Null, CL_Menu_Edit_Redo, 0);
  menu.Show(redo, kKeyEnter);
  EXPECT_EQ(d.frame->UndoStepName(), "Channel name 20");
}

}  // namespace
}  // namespace twk
