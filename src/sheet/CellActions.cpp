#include "sheet/CellActions.h"

#include "sheet/Labels.h"

namespace twk {

CellDescriptor CellActions::CellOf(int category, int label, int index) {
  CellDescriptor cell;
  cell.category = category;
  cell.label = label;
  cell.index = index;
  return cell;
}

int CellActions::Call(CellAccessContext& ctx, int mode) const {
  ctx.interactive = interactive_;
  return handler_(ctx, mode);
}

CellActionResult CellActions::Act(CellDescriptor& cell, CellAccessContext ctx, int mode) const {
  ctx.cell = &cell;
  ctx.ownerSheet = sheet_;
  if (mode == kModeDisplay) ctx.canvas = canvas_;
  CellActionResult r;
  r.result = Call(ctx, mode);
  r.ctx = ctx;
  r.ctx.cell = nullptr;
  r.ctx.parent = nullptr;
  r.ctx.canvas = nullptr;
  return r;
}

CellActionResult CellActions::Show(CellDescriptor& cell, int value) const {
  CellAccessContext ctx;
  ctx.key = value;
  return Act(cell, ctx, kModeDisplay);
}

CellActionResult CellActions::ShowItem(CellDescriptor& item, const CellDescriptor& owner, int key) const {
  CellDescriptor ownerCell = owner;
  CellAccessContext ownerCtx;
  ownerCtx.cell = &ownerCell;
  ownerCtx.ownerSheet = sheet_;
  CellAccessContext ctx;
  ctx.parent = &ownerCtx;
  ctx.key = key;
  return Act(item, ctx, kModeDisplay);
}

CellActionResult CellActions::Key(CellDescriptor& cell, int key) const {
  CellAccessContext ctx;
  ctx.key = key;
  return Act(cell, ctx, kModeAction);
}

CellActionResult CellActions::Commit(CellDescriptor& cell, const std::string& text) const {
  CellAccessContext ctx;
  ctx.inputKind = kInputCommitted;
  ctx.inputText = text;
  return Act(cell, ctx, kModeAction);
}

CellActionResult CellActions::Choose(CellDescriptor& cell, int value) const {
  CellDescriptor chosen = CellOf(CT_Null, Flex0, value);
  CellAccessContext chosenCtx;
  chosenCtx.cell = &chosen;
  CellAccessContext ctx;
  ctx.parent = &chosenCtx;
  ctx.inputKind = kInputPopupEnter;
  return Act(cell, ctx, kModeAction);
}

CellActionResult CellActions::Command(CellDescriptor& cell, int command, int low, int high) const {
  CellAccessContext ctx;
  ctx.command = command;
  if (low >= 0) {
    ctx.selectionFlags = selection::kMultiActive;
    ctx.rangeLow = low;
    ctx.rangeHigh = high;
  }
  return Act(cell, ctx, kModeAction);
}

}  // namespace twk
