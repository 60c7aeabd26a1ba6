/*
 * Decides which channel slots count as shown in the used-channels view, and builds channel list
 * sheets that follow that view. The constructor takes the view flag, the model and the image from
 * the document hooks. ApplyControlAttribute then sizes the template's repeat to the shown-slot
 * count. While the base sheet fills cells, BeginRow and FillCells move each finished channel row
 * onto the next shown slot at or after the index it carries. CreateSheetFor chooses this class
 * only for the three channel list keys.
 */
#include "data/ChannelSheet.h"

#include <algorithm>
#include <cstdlib>

#include "data/DocumentHooks.h"
#include "data/MemoryMap.h"
#include "sheet/Fonts.h"
#include "sheet/Labels.h"
#include "text/TextStore.h"

namespace twk {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

int ChannelSheetCategory(const std::string& key) {
  if (key == "GI_Sheet_IntCh") return CT_IntCh;
  if (key == "GI_Sheet_UsaCh") return CT_UsaCh;
  if (key == "GI_Sheet_CanCh") return CT_CanCh;
  return -1;
}

bool SlotShown(EepromImage& image, RecordKind kind, int slot) {
  ItemRecord r(&image);
  r.Load(kind, slot);
  // A slot that fails to load is never shown; a slot marked not in use still shows when either of
  // the two low plan-mark bits is set.
  return r.IsLoaded() && (!(r.flags & ItemRecord::kFlagNotInUse) || (r.planMarks & 0x03));
}

int ShownSlotCount(EepromImage& image, RecordKind kind) {
  int n = 0;
  for (int s = 0; s < mem::kSlotCount; ++s) n += SlotShown(image, kind, s) ? 1 : 0;
  return n;
}

// A negative slot skips the loop and comes back unchanged, as does any slot with no shown slot at
// or after it.
int NextShownSlot(EepromImage& image, RecordKind kind, int slot) {
  for (int s = slot; s >= 0 && s < mem::kSlotCount; ++s)
    if (SlotShown(image, kind, s)) return s;
  return slot;
}

int ChannelListTargetSlot(EepromImage& image, RecordKind kind, int slot) {
  // Uses plan-mark mask 0x07, wider than SlotShown's 0x03, so this can stop on a slot the
  // used-channels view hides.
  auto stops = [&](int s) {
    ItemRecord r(&image);
    r.Load(kind, s);
    return r.IsLoaded() && (!(r.flags & ItemRecord::kFlagNotInUse) || (r.planMarks & 0x07) != 0);
  };
  for (int s = std::max(slot, 0); s < mem::kSlotCount; ++s)
    if (stops(s)) return s;
  // The backward pass never tests slot 0; that case falls to the final return of 0.
  for (int s = mem::kSlotCount - 1; s > 0; --s)
    if (stops(s)) return s;
  return 0;
}

ChannelSheet::ChannelSheet(void* parentWindow, const CellAccessContext* parentContext, int requestedLabel,
                           int requestedIndex, TextStore& store, std::string key, ImageList* images)
    : Sheet(parentWindow, parentContext, requestedLabel, requestedIndex, store, key, images),
      category_(ChannelSheetCategory(key)) {
  if (DocumentHooks* hooks = CurrentDocumentHooks()) {
    usedView_ = hooks->UsedChannelsView();
    model_ = hooks->ModelIndex();
    image_ = &hooks->CurrentImage();
  }
}

void ChannelSheet::ApplyStyleAttribute(const std::string& text) {
  // The option is consumed even outside the used-channels view, so the base sheet never sees it.
  if (StartsWith(text, "WithUsable")) {
    if (usedView_) {
      title_ = title_.value_or(std::string()) + " " + Store().GetFirstLine("GI_AppInd_chSheet_Usable_Title");
      Font f;
      ApplyFontSpec(Store().GetFirstLine("GI_AppInd_chSheet_Usable_Font"), f);
      titleFont_ = f;
    }
    return;
  }
  Sheet::ApplyStyleAttribute(text);
}

void ChannelSheet::ApplyControlAttribute(const std::string& text, int line) {
  // Only the bare form is handled here; a LoopFrom followed by a count goes on to the base sheet.
  if (StartsWith(text, "LoopFrom") && text.find(' ') == std::string::npos) {
    loopStart_ = line;
    int count = mem::kSlotCount;
    if (usedView_ && image_ != nullptr && category_ >= 0)
      count = ShownSlotCount(*image_, static_cast<RecordKind>(KindOfCategory(category_)));
    // A view with no shown slot still gets one row, since the count never drops below 1.
    loopCount_ = count > 0 ? count : 1;
    return;
  }
  if (StartsWith(text, "Only_UsaModel")) {
    // With model 0 the option is read and ignored; std::atoi yields 0 for text after the space
    // that is not a number.
    if (model_ != 0) {
      const std::size_t space = text.find(' ');
      if (space != std::string::npos) skipCount_ = std::atoi(text.c_str() + space + 1);
    }
    return;
  }
  Sheet::ApplyControlAttribute(text, line);
}

bool ChannelSheet::MovesRows() const { return usedView_ && image_ != nullptr && category_ >= 0; }

void ChannelSheet::MoveRow(int row) {
  const auto kind = static_cast<RecordKind>(KindOfCategory(category_));
  // A channel row (one with a bound cell of the sheet's plan) moves as a
  // whole, cells of another category included; other rows (headers) keep
  // their indexes.
  bool channelRow = false;
  // A row is a channel row when any bound cell belongs to the sheet's own category; then every
  // cell in it, whatever its category, moves from its own index.
  for (int c = 0; c < ColCount() && !channelRow; ++c) {
    const CellDescriptor& cell = SlotAt(c, row).cell;
    channelRow = cell.Bound() && cell.category == category_;
  }
  if (!channelRow) return;
  for (int c = 0; c < ColCount(); ++c) {
    CellDescriptor& cell = SlotAt(c, row).cell;
    cell.index = NextShownSlot(*image_, kind, cell.index);
  }
}

void ChannelSheet::BeginRow(int row) {
  // The row above is complete: move it before a repeat copies it.
  if (MovesRows() && row > 0) MoveRow(row - 1);
}

void ChannelSheet::FillCells() {
  Sheet::FillCells();
  // The last row is never followed by a BeginRow, so it is moved here, after the base fill.
  if (MovesRows() && RowCount() > 0) MoveRow(RowCount() - 1);
}

std::unique_ptr<Sheet> CreateSheetFor(void* parentWindow, const CellAccessContext* parentContext,
                                      int requestedLabel, int requestedIndex, TextStore& store,
                                      const std::string& key, ImageList* images) {
  if (ChannelSheetCategory(key) >= 0)
    return std::make_unique<ChannelSheet>(parentWindow, parentContext, requestedLabel, requestedIndex, store,
                                          key, images);
  return std::make_unique<Sheet>(parentWindow, parentContext, requestedLabel, requestedIndex, store, key,
                                 images);
}

std::vector<KeyUse> ChannelSheetKeys() {
  return {{"GI_AppInd_chSheet_Usable_Title", ResourceFile::Main, 1},
          {"GI_AppInd_chSheet_Usable_Font", ResourceFile::Main, 1}};
}

}  // namespace twk
