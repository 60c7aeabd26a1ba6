// The one way to act on a cell: each action fills the context as the grid
// does, says whether a person acts, and hands back what the handler left.
#include "sheet/CellActions.h"

#include <gtest/gtest.h>

#include "sheet/Labels.h"
#include "sheet/RecordingCanvas.h"

namespace twk {
namespace {

// Records what the handler was given (the parent's cell is copied: it lives
// only during the call) and answers with an output and a result.
struct Seen {
  int calls = 0;
  int mode = -1;
  CellAccessContext ctx;
  bool hadParent = false;
  CellDescriptor parentCell;
  static int Run(void* self, CellAccessContext& ctx, int mode) {
    auto* s = static_cast<Seen*>(self);
    ++s->calls;
    s->mode = mode;
    s->ctx = ctx;
    s->hadParent = ctx.parent != nullptr && ctx.parent->cell != nullptr;
    if (s->hadParent) s->parentCell = *ctx.parent->cell;
    ctx.outputText = "out";
    ctx.jumpRequest = true;
    return mode == kModeAction ? kActionOpenEditor : 7;
  }
};

TEST(CellActions, EachActionFillsTheContextAsTheGridDoes) {
  Seen seen;
  const CellActions grid({&Seen::Run, &seen}, true);
  CellDescriptor cell = CellActions::CellOf(CT_IntCh, CL_ChList_Tag, 12);
  EXPECT_EQ(cell.category, CT_IntCh);
  EXPECT_EQ(cell.label, CL_ChList_Tag);
  EXPECT_EQ(cell.index, 12);

  CellActionResult r = grid.Key(cell, 'A');
  EXPECT_EQ(seen.mode, kModeAction);
  EXPECT_EQ(seen.ctx.cell, &cell);
  EXPECT_EQ(seen.ctx.key, 'A');
  EXPECT_EQ(seen.ctx.inputKind, kInputNone);
  EXPECT_TRUE(seen.ctx.interactive);
  EXPECT_EQ(r.result, kActionOpenEditor);
  EXPECT_EQ(r.Output(), "out");
  EXPECT_TRUE(r.ctx.jumpRequest);
  EXPECT_EQ(r.ctx.cell, nullptr);  // pointed into the call

  grid.Commit(cell, "156.800");
  EXPECT_EQ(seen.ctx.inputKind, kInputCommitted);
  EXPECT_EQ(seen.ctx.inputText, "156.800");
  EXPECT_EQ(seen.ctx.key, kKeyNone);

  grid.Choose(cell, 3);
  EXPECT_EQ(seen.ctx.inputKind, kInputPopupEnter);
  ASSERT_TRUE(seen.hadParent);  // the popup's chosen list cell
  EXPECT_EQ(seen.parentCell.label, Flex0);
  EXPECT_EQ(seen.parentCell.index, 3);

  grid.Command(cell, CL_Null, 4, 9);
  EXPECT_EQ(seen.ctx.command, CL_Null);
  EXPECT_EQ(seen.ctx.selectionFlags, selection::kMultiActive);
  EXPECT_EQ(seen.ctx.rangeLow, 4);
  EXPECT_EQ(seen.ctx.rangeHigh, 9);
  grid.Command(cell, CL_Null);
  EXPECT_EQ(seen.ctx.selectionFlags, 0);

  r = grid.Show(cell, 5);
  EXPECT_EQ(seen.mode, kModeDisplay);
  EXPECT_EQ(seen.ctx.key, 5);  // list cells take the value to show here
  EXPECT_EQ(r.result, 7);
  EXPECT_EQ(seen.calls, 6);
}

TEST(CellActions, TheSheetTheCanvasAndAMenusOwnerCellReachTheHandler) {
  Seen seen;
  RecordingCanvas canvas;
  Sheet* sheet = reinterpret_cast<Sheet*>(&seen);  // only compared, never used
  CellActions actions({&Seen::Run, &seen}, true);
  actions.InSheet(sheet).Painting(&canvas);
  CellDescriptor cell = CellActions::CellOf(CT_IntCh, CL_ChList_Comment, 40);
  actions.Show(cell);
  EXPECT_EQ(seen.ctx.ownerSheet, sheet);
  EXPECT_EQ(seen.ctx.canvas, &canvas);
  const CellActionResult r = actions.Key(cell, 'A');
  EXPECT_EQ(seen.ctx.canvas, nullptr) << "a canvas only while painting";
  EXPECT_EQ(r.ctx.canvas, nullptr);
  CellDescriptor item = CellActions::CellOf(CT_PopupMenu, CL_PMenu_Paste, 0);
  actions.ShowItem(item, cell, kKeyEnter);
  EXPECT_EQ(seen.mode, kModeDisplay);
  EXPECT_EQ(seen.ctx.cell, &item);
  EXPECT_EQ(seen.ctx.key, kKeyEnter);
  ASSERT_TRUE(seen.hadParent);
  EXPECT_EQ(seen.parentCell.category, CT_IntCh);
  EXPECT_EQ(seen.parentCell.index, 40);
}

TEST(CellActions, TheInteractiveFlagIsTheCallersNeverInferred) {
  Seen seen;
  CellDescriptor cell = CellActions::CellOf(CT_IntCh, CL_ChList_Tag, 0);
  int window = 0;
  CellAccessContext ctx;
  ctx.cell = &cell;
  ctx.sender = &window;  // a sender alone makes nothing interactive
  CellActions({&Seen::Run, &seen}, false).Call(ctx, kModeAction);
  EXPECT_FALSE(seen.ctx.interactive);
  ctx.sender = nullptr;
  CellActions({&Seen::Run, &seen}, true).Call(ctx, kModeAction);
  EXPECT_TRUE(seen.ctx.interactive);
  CellActions({&Seen::Run, &seen}, false).Key(cell, 'A');
  EXPECT_FALSE(seen.ctx.interactive);
}

TEST(CellActions, UnboundCellsNeverReachTheHandler) {
  Seen seen;
  CellDescriptor none;  // label CL_None
  const CellActionResult r = CellActions({&Seen::Run, &seen}, true).Key(none, kKeyEnter);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.Output().empty());
}

}  // namespace
}  // namespace twk
