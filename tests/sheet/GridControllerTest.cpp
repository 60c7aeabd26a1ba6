// The grid controller on real sheets built headless, a recording widget and
// a scripted label handler: which cell each key goes to, how the multiple
// selection grows and collapses, and what the handler is given and what the
// controller does with its answers.
#include "sheet/GridController.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SheetTestSupport.h"
#include "sheet/Labels.h"
#include "sheet/RecordingCanvas.h"
#include "sheet/Sheet.h"

namespace twk {
namespace {

using test::ResourceScope;

// Column 0: the channel number (fixed, never selectable); 1 and 3
// selectable; 2 never. Rows: 0 heading; 1-12 channels 0-11; 13 a rule
// with nothing selectable; 14-15 channels 20-21; 16 a row outside the
// multiple selection (SelectOFF) with only column 1 selectable.
const std::vector<std::string> kChannelSheet = {
    "#G_Style",
    "(MultiSelect=Line)(FixedCols=1)(FixedRows=1)",
    "#G_BasicCell",
    "{(Font=,,clBlack,-10,,,)}",
    "#G_Cells",
    "No|Name|Mode|Power",
    ":(LoopFrom 12)",
    "{(%CL_Misc_ChNo_0Base[0])}n|{S(%Flex0[0])}a|{(%CL_Sel_Mode_U[0])}b|{S(%CL_FBits[0])}c",
    ":(LoopTo)",
    "-|-|-|-",
    ":(LoopFrom 2)",
    "{(%CL_Misc_ChNo_0Base[20])}n|{S(%Flex0[20])}a|{(%CL_Sel_Mode_U[20])}b|{S(%CL_FBits[20])}c",
    ":(LoopTo)",
    ":(SelectOFF)",
    "x|{S(%Flex0[99])}tail|y|z",
    "#",
    // A popup list of three entries.
    "#P_Style",
    "",
    "#P_BasicCell",
    "{(Font=,,clBlack,-10,,,)}",
    "#P_Cells",
    ":(LoopFrom 3)",
    "{S(%Flex0[0])}entry",
    ":(LoopTo)",
    "#",
};

// The widget side, recorded.
struct FakeWidget : GridWidget {
  GridController* controller = nullptr;
  bool extending = false;  // Shift held
  struct Editor {
    int col, row;
    Rect rect;
    std::string text;
    int selStart, selLength;
  };
  std::vector<Editor> editors;
  std::vector<bool> closes;  // CloseEditor's commit flags
  std::vector<int> pauses;   // repeated key steps

  GridController& Controller() override { return *controller; }
  void ShowEditor(int col, int row, const Rect& rect, const std::string& text, int selStart,
                  int selLength) override {
    editors.push_back({col, row, rect, text, selStart, selLength});
  }
  void CloseEditor(bool commit) override { closes.push_back(commit); }
  void RefreshPopupMenu(bool) override {}
  bool SelectionExtending() const override { return extending; }
  void ShowRepeatStep(int pauseMs) override { pauses.push_back(pauseMs); }
};

// What the handler saw in action mode (copied: the context lives only
// during the call), and the script of its answers.
struct Call {
  int label = 0, index = 0, key = 0, command = 0, inputKind = 0;
  std::string inputText;
  bool interactive = false;
  GridView* grid = nullptr;
  Rect cellRect;
  std::uint8_t state = 0, selectionFlags = 0;
  int rangeLow = 0, rangeHigh = 0;
  int parentLabel = -1, parentIndex = -1;  // the popup list's chosen cell
  bool ownerBusy = false;
};

struct ScriptedHandler {
  std::vector<Call> calls;
  // Answers the call (after it is recorded); the result is the handler's.
  std::function<int(CellAccessContext&)> answer = [](CellAccessContext&) { return kActionNothing; };
  GridController* watched = nullptr;  // whose Busy() each call notes

  static int Run(void* self, CellAccessContext& ctx, int mode) {
    auto* h = static_cast<ScriptedHandler*>(self);
    if (mode != kModeAction) return 0;
    Call c;
    c.label = ctx.cell->label;
    c.index = ctx.cell->index;
    c.key = ctx.key;
    c.command = ctx.command;
    c.inputKind = ctx.inputKind;
    c.inputText = ctx.inputText;
    c.interactive = ctx.interactive;
    c.grid = ctx.grid;
    c.cellRect = ctx.cellRect;
    c.state = ctx.state;
    c.selectionFlags = ctx.selectionFlags;
    c.rangeLow = ctx.rangeLow;
    c.rangeHigh = ctx.rangeHigh;
    if (ctx.parent != nullptr && ctx.parent->cell != nullptr) {
      c.parentLabel = ctx.parent->cell->label;
      c.parentIndex = ctx.parent->cell->index;
    }
    c.ownerBusy = h->watched != nullptr && h->watched->Busy();
    h->calls.push_back(c);
    return h->answer(ctx);
  }
};

// A sheet built headless with its controller, the widget and the handler.
struct Grid {
  ResourceScope res{kChannelSheet};
  RecordingCanvas canvas;
  ScriptedHandler handler;
  FakeWidget widget;
  std::unique_ptr<Sheet> sheet;
  std::unique_ptr<GridController> ctl;

  explicit Grid(const std::string& key = "G", bool popup = false, const CellAccessContext* parent = nullptr) {
    sheet = std::make_unique<Sheet>(nullptr, parent, 0, 0, res.store(), key, nullptr);
    sheet->SetScreenCanvas(&canvas);
    sheet->SetHandler(&ScriptedHandler::Run, &handler);
    sheet->SetPopupMode(popup);
    sheet->Build();
    // Room for an editor in every cell, all of them in view.
    for (int c = 0; c < sheet->ColCount(); ++c) sheet->Grid().SetColWidth(c, 40);
    for (int r = 0; r < sheet->RowCount(); ++r) sheet->Grid().SetRowHeight(r, 12);
    sheet->Grid().SetClientSize(2000, 2000);
    ctl = std::make_unique<GridController>(*sheet, widget);
    widget.controller = ctl.get();
  }
  GridModel& M() { return sheet->Grid(); }
  void At(int col, int row) { ctl->FocusTo(col, row, true); }
  std::pair<int, int> Current() { return {M().Col(), M().Row()}; }
  bool Selected(int col, int row) { return (sheet->SlotAt(col, row).state & slotstate::kSelected) != 0; }
  bool Marked(int col, int row) { return (sheet->SlotAt(col, row).state & slotstate::kRowMarked) != 0; }
  // The rows whose column-1 cell is selected.
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int r = 0; r < sheet->RowCount(); ++r)
      if (Selected(1, r)) rows.push_back(r);
    return rows;
  }
};

TEST(GridController, TheTestSheetIsAsDescribed) {
  Grid g;
  ASSERT_EQ(g.sheet->RowCount(), 17);
  ASSERT_EQ(g.sheet->ColCount(), 4);
  EXPECT_EQ(g.Current(), std::make_pair(1, 1));  // the first selectable cell
  EXPECT_EQ(g.sheet->CellAt(1, 14).index, 20);
  EXPECT_FALSE(g.sheet->IsSelectable(1, 13));
  EXPECT_FALSE(g.sheet->IsSelectable(2, 5));
  EXPECT_EQ(g.sheet->SlotAt(0, 16).state & slotstate::kMultiSelectable, 0);
}

TEST(GridController, KeysStepToTheNextSelectableCell) {
  struct Case {
    const char* what;
    int col, row;
    NavKey key;
    bool ctrlAlone;
    int toCol, toRow;
    bool consumed;
    int handlerKey;  // the key the cell's handler gets; 0: not called
  } cases[] = {
      {"right skips a column of no selectable cells", 1, 1, NavKey::Right, false, 3, 1, true, 0},
      {"left skips it back", 3, 1, NavKey::Left, false, 1, 1, true, 0},
      {"right at the last column goes to the cell", 3, 4, NavKey::Right, false, 3, 4, true,
       VirtualKey(kVkRight)},
      {"left before the fixed column goes to the cell", 1, 4, NavKey::Left, false, 1, 4, true,
       VirtualKey(kVkLeft)},
      {"down", 1, 1, NavKey::Down, false, 1, 2, true, 0},
      {"down skips a row of no selectable cells", 3, 12, NavKey::Down, false, 3, 14, true, 0},
      {"up skips it back", 3, 14, NavKey::Up, false, 3, 12, true, 0},
      {"up at the first row stays", 1, 1, NavKey::Up, false, 1, 1, true, 0},
      {"down at the last row stays", 1, 16, NavKey::Down, false, 1, 16, true, 0},
      {"down to a row without this column: the nearest cell of the next row", 3, 15, NavKey::Down, false, 1,
       16, true, 0},
      {"page down: ten selectable rows", 1, 1, NavKey::PageDown, false, 1, 11, true, 0},
      {"page down stops at the last row", 1, 12, NavKey::PageDown, false, 1, 16, true, 0},
      {"page up counts selectable rows only", 1, 16, NavKey::PageUp, false, 1, 5, true, 0},
      {"page up stops at the first row", 3, 3, NavKey::PageUp, false, 3, 1, true, 0},
      {"home is taken and moves nothing", 3, 6, NavKey::Home, false, 3, 6, true, 0},
      {"end is taken and moves nothing", 1, 6, NavKey::End, false, 1, 6, true, 0},
      {"ctrl+down moves nothing", 1, 6, NavKey::Down, true, 1, 6, true, 0},
      {"ctrl+up moves nothing", 1, 6, NavKey::Up, true, 1, 6, true, 0},
      {"ctrl does not stop right", 1, 6, NavKey::Right, true, 3, 6, true, 0},
      {"tab is the window's", 1, 6, NavKey::Tab, false, 1, 6, false, 0},
      {"shift+tab is the window's", 3, 6, NavKey::Backtab, false, 3, 6, false, 0},
  };
  for (const Case& c : cases) {
    Grid g;
    g.At(c.col, c.row);
    ASSERT_EQ(g.Current(), std::make_pair(c.col, c.row)) << c.what;
    EXPECT_EQ(g.ctl->NavigationKey(c.key, c.ctrlAlone), c.consumed) << c.what;
    EXPECT_EQ(g.Current(), std::make_pair(c.toCol, c.toRow)) << c.what;
    if (c.handlerKey == 0) {
      EXPECT_TRUE(g.handler.calls.empty()) << c.what;
    } else {
      ASSERT_EQ(g.handler.calls.size(), 1u) << c.what;
      EXPECT_EQ(g.handler.calls[0].key, c.handlerKey) << c.what;
    }
  }
}

TEST(GridController, APopupListWrapsAroundUnlessItScrolls) {
  struct Case {
    const char* what;
    int row;
    NavKey key;
    bool scrollBars;
    int toRow;
  } cases[] = {
      {"down from the last entry to the first", 2, NavKey::Down, false, 0},
      {"up from the first entry to the last", 0, NavKey::Up, false, 2},
      {"page down steps round the list", 0, NavKey::PageDown, false, 1},
      {"a list with scroll bars stops at the end", 2, NavKey::Down, true, 2},
      {"and at the start", 0, NavKey::Up, true, 0},
  };
  for (const Case& c : cases) {
    Grid g("P", true);
    g.M().SetScrollBars(c.scrollBars ? ScrollBars::Both : ScrollBars::None);
    g.At(0, c.row);
    g.ctl->NavigationKey(c.key);
    EXPECT_EQ(g.Current(), std::make_pair(0, c.toRow)) << c.what;
  }
}

TEST(GridController, ShiftedMovesExtendARowRangeFromItsAnchor) {
  Grid g;
  g.At(1, 3);
  g.widget.extending = true;
  g.ctl->NavigationKey(NavKey::Down);
  g.ctl->NavigationKey(NavKey::Down);
  EXPECT_TRUE(g.ctl->MultiSelectionActive());
  EXPECT_EQ(g.SelectedRows(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(g.ctl->AnchorRow(), 3);
  // Line mode marks the rows beyond the fixed column.
  for (int r : {3, 4, 5}) {
    EXPECT_FALSE(g.Marked(0, r));
    EXPECT_TRUE(g.Marked(1, r) && g.Marked(2, r) && g.Marked(3, r)) << r;
  }
  EXPECT_FALSE(g.Marked(1, 6));

  // Back over the anchor: the range turns round it.
  for (int i = 0; i < 4; ++i) g.ctl->NavigationKey(NavKey::Up);
  EXPECT_EQ(g.Current(), std::make_pair(1, 1));
  EXPECT_EQ(g.SelectedRows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.ctl->AnchorRow(), 3);
  EXPECT_FALSE(g.Marked(1, 4));

  // The handler is told the range as the rows' indexes.
  g.ctl->CharKey('x');
  ASSERT_EQ(g.handler.calls.size(), 1u);
  EXPECT_EQ(g.handler.calls[0].selectionFlags, selection::kMultiActive);
  EXPECT_EQ(g.handler.calls[0].rangeLow, 0);
  EXPECT_EQ(g.handler.calls[0].rangeHigh, 2);
}

TEST(GridController, APlainMoveCollapsesTheSelection) {
  struct Case {
    const char* what;
    std::function<void(Grid&)> move;
    std::pair<int, int> to;
  } cases[] = {
      {"a plain arrow",
       [](Grid& g) {
         g.widget.extending = false;
         g.ctl->NavigationKey(NavKey::Down);
       },
       {1, 6}},
      {"a plain click",
       [](Grid& g) {
         g.widget.extending = false;
         EXPECT_TRUE(g.ctl->SelectCell(3, 9));
       },
       {3, 9}},
      {"a shifted move into a row outside multiple selection",
       [](Grid& g) {
         g.At(1, 15);
         g.widget.extending = true;
         g.ctl->NavigationKey(NavKey::Down);
       },
       {1, 16}},
  };
  for (const Case& c : cases) {
    Grid g;
    g.At(1, 3);
    g.widget.extending = true;
    g.ctl->NavigationKey(NavKey::Down);
    g.ctl->NavigationKey(NavKey::Down);
    ASSERT_TRUE(g.ctl->MultiSelectionActive()) << c.what;
    c.move(g);
    EXPECT_EQ(g.Current(), c.to) << c.what;
    EXPECT_FALSE(g.ctl->MultiSelectionActive()) << c.what;
    EXPECT_EQ(g.SelectedRows().size(), c.to.first == 1 ? 1u : 0u) << c.what;
    EXPECT_TRUE(g.Selected(c.to.first, c.to.second)) << c.what;
    EXPECT_EQ(g.ctl->AnchorRow(), c.to.second) << c.what;
    for (int r = 0; r < g.sheet->RowCount(); ++r) EXPECT_FALSE(g.Marked(2, r)) << c.what << " row " << r;
  }
}

TEST(GridController, AClickOutsideTheSelectableRowsIsRefusedWhileSelecting) {
  Grid g;
  g.At(1, 14);
  g.widget.extending = true;
  g.ctl->NavigationKey(NavKey::Down);
  ASSERT_TRUE(g.ctl->MultiSelectionActive());
  EXPECT_FALSE(g.ctl->SelectCell(1, 16));  // outside multiple selection
  EXPECT_FALSE(g.ctl->SelectCell(2, 3));   // not selectable
  EXPECT_EQ(g.Current(), std::make_pair(1, 15));
  EXPECT_TRUE(g.widget.closes.empty());
  g.widget.extending = false;
  EXPECT_TRUE(g.ctl->SelectCell(3, 2));
  EXPECT_EQ(g.widget.closes, std::vector<bool>{true});  // the editor's text is committed first
}

TEST(GridController, TypingAndCommittingRunTheHandlerInteractively) {
  Grid g;
  g.At(3, 5);
  // A typed character: the handler asks for the editor with its text.
  g.handler.answer = [](CellAccessContext& ctx) {
    ctx.outputText = "Hi";
    ctx.selStart = 1;
    ctx.selLength = 1;
    return kActionOpenEditor;
  };
  g.ctl->CharKey('H');
  ASSERT_EQ(g.handler.calls.size(), 1u);
  const Call& typed = g.handler.calls[0];
  EXPECT_EQ(typed.key, 'H');
  EXPECT_EQ(typed.label, CL_FBits);
  EXPECT_EQ(typed.index, 4);
  EXPECT_EQ(typed.inputKind, kInputNone);
  EXPECT_TRUE(typed.interactive);
  EXPECT_EQ(typed.grid, static_cast<GridView*>(&g.widget));  // where a popup window opens
  EXPECT_EQ(typed.state & cellstate::kCurrent, cellstate::kCurrent);
  const Rect rect = g.M().CellRect(3, 5);
  EXPECT_EQ(typed.cellRect.left, rect.left);
  EXPECT_EQ(typed.cellRect.top, rect.top);
  ASSERT_EQ(g.widget.editors.size(), 1u);
  EXPECT_EQ(g.widget.editors[0].col, 3);
  EXPECT_EQ(g.widget.editors[0].row, 5);
  EXPECT_EQ(g.widget.editors[0].rect.right, rect.right);
  EXPECT_EQ(g.widget.editors[0].text, "Hi");
  EXPECT_EQ(g.widget.editors[0].selStart, 1);
  EXPECT_EQ(g.widget.editors[0].selLength, 1);

  // The editor's text committed: the cell's handler gets it, no key.
  g.handler.answer = [](CellAccessContext&) { return kActionNothing; };
  g.ctl->CommitEdit(3, 5, "High");
  ASSERT_EQ(g.handler.calls.size(), 2u);
  const Call& committed = g.handler.calls[1];
  EXPECT_EQ(committed.inputKind, kInputCommitted);
  EXPECT_EQ(committed.inputText, "High");
  EXPECT_EQ(committed.key, kKeyNone);
  EXPECT_TRUE(committed.interactive);
  EXPECT_EQ(g.widget.editors.size(), 1u);

  // Function keys reach the cell as virtual keys.
  g.ctl->FunctionKey(5);
  EXPECT_EQ(g.handler.calls.back().key, FunctionKey(5));
}

TEST(GridController, TheHandlersAnswersMoveRepeatAndRebuildTheSelection) {
  // A jump: the cell named by the handler becomes current.
  {
    Grid g;
    g.handler.answer = [](CellAccessContext& ctx) {
      ctx.jumpRequest = true;
      ctx.jumpCategory = -1;
      ctx.jumpLabel = Flex0;
      ctx.jumpIndex = 21;
      return kActionNothing;
    };
    g.ctl->CharKey(kKeyEnter);
    EXPECT_EQ(g.Current(), std::make_pair(1, 15));
  }
  // A repeated key: called again with it, the widget painting between the
  // steps, each pause shorter.
  {
    Grid g;
    g.handler.answer = [&g](CellAccessContext& ctx) {
      if (g.handler.calls.size() < 3) ctx.repeatKey = 'r';
      return kActionNothing;
    };
    g.ctl->CharKey('+');
    ASSERT_EQ(g.handler.calls.size(), 3u);
    EXPECT_EQ(g.handler.calls[1].key, 'r');
    EXPECT_EQ(g.widget.pauses, (std::vector<int>{30, 24}));
  }
  // The range the handler worked on becomes the selection, anchored at its
  // far end from the acting cell.
  {
    Grid g;
    g.At(1, 3);  // channel 2
    g.handler.answer = [](CellAccessContext& ctx) {
      ctx.selectionFlags |= selection::kApplyRange;
      ctx.rangeLow = 2;
      ctx.rangeHigh = 5;
      return kActionNothing;
    };
    g.ctl->RunPopupCommand(CL_FBits, g.ctl->CurrentOffer());
    EXPECT_EQ(g.handler.calls.back().command, CL_FBits);
    EXPECT_TRUE(g.ctl->MultiSelectionActive());
    EXPECT_EQ(g.SelectedRows(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(g.ctl->AnchorRow(), 6);
    EXPECT_TRUE(g.Marked(3, 6));
    // And the handler's "end the selection" ends it.
    g.handler.answer = [](CellAccessContext&) { return kActionEndMultiSelection; };
    g.ctl->CharKey('x');
    EXPECT_FALSE(g.ctl->MultiSelectionActive());
    EXPECT_EQ(g.SelectedRows(), std::vector<int>{3});
  }
}

TEST(GridController, APopupCommandRunsOnlyWhereItWasOffered) {
  Grid g;
  g.At(1, 3);
  const GridController::PopupOffer offer = g.ctl->CurrentOffer();
  g.ctl->NavigationKey(NavKey::Down);
  g.ctl->RunPopupCommand(CL_FBits, offer);  // the cell has moved since
  EXPECT_TRUE(g.handler.calls.empty());
  g.ctl->NavigationKey(NavKey::Up);
  g.ctl->RunPopupCommand(CL_FBits, offer);
  ASSERT_EQ(g.handler.calls.size(), 1u);
  EXPECT_EQ(g.handler.calls[0].command, CL_FBits);
  EXPECT_EQ(g.handler.calls[0].index, 2);
}

TEST(GridController, EnterInAPopupListHandsTheChoiceToTheOwnerCell) {
  Grid owner;
  owner.At(3, 5);
  CellAccessContext opened;  // the owner cell's context when it opened the list
  owner.handler.answer = [&opened](CellAccessContext& ctx) {
    opened = ctx;
    return kActionNothing;
  };
  owner.ctl->CharKey(kKeyEnter);
  ASSERT_EQ(owner.handler.calls.size(), 1u);
  EXPECT_EQ(owner.handler.calls[0].key, kKeyEnter);
  opened.parent = nullptr;  // pointed into the call

  Grid list("P", true, &opened);
  list.sheet->SetHandler(&ScriptedHandler::Run, &owner.handler);  // the owner sheet's handler
  owner.handler.answer = [](CellAccessContext&) { return kActionNothing; };
  owner.handler.watched = owner.ctl.get();
  int done = 0;
  list.ctl->SetPopupDone([&done] { ++done; });
  list.ctl->NavigationKey(NavKey::Down);
  list.ctl->CharKey(kKeyEnter);
  ASSERT_EQ(owner.handler.calls.size(), 2u);
  const Call& choice = owner.handler.calls[1];
  EXPECT_EQ(choice.label, CL_FBits);  // the owner's cell
  EXPECT_EQ(choice.index, 4);
  EXPECT_EQ(choice.inputKind, kInputPopupEnter);
  EXPECT_EQ(choice.key, kKeyNone);
  EXPECT_EQ(choice.parentLabel, Flex0);  // the chosen entry
  EXPECT_EQ(choice.parentIndex, 1);
  EXPECT_TRUE(choice.interactive);
  EXPECT_TRUE(choice.ownerBusy);  // the owner's cell may not be freed meanwhile
  EXPECT_FALSE(owner.ctl->Busy());
  EXPECT_EQ(done, 1);

  // Another key in the list reaches no handler; a detached owner takes no
  // choice.
  list.ctl->CharKey('a');
  owner.ctl->Detach();
  list.ctl->CharKey(kKeyEnter);
  EXPECT_EQ(owner.handler.calls.size(), 2u);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace twk
