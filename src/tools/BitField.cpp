/*
 * Implements the bit-field edit's core: converting between a byte and its value shifted by
 * kBitFieldShift, mapping bit cells 1..8 onto bits of that value, generating the window's OVL
 * sheet text, and ending the edit only once. HandleBitFieldLabel joins these: the sheet's CL_FBits
 * cells read and toggle the BitFieldEdit passed as handler object, while End decides, only on its
 * first call, whether the window applies or discards.
 */
#include "tools/BitField.h"

#include <cstdio>

#include "sheet/Labels.h"
#include "sheet/MessageBus.h"

namespace twk {

namespace {
// Character code of the space key, compared with ctx.key in action mode.
constexpr int kKeySpace = ' ';
constexpr std::uint8_t kRepaintSameCell = 0x01;

// Rejecting m outside 1..8 keeps BitOfCell within bits 18..25, so the shifts below stay in range.
bool ValidCell(int m) { return m >= 1 && m <= kBitFieldCells; }
}  // namespace

// Example: byte 0xA5 gives 0xA5 << 18 = 0x2940000.
int BitFieldValueOf(std::uint8_t byte) { return static_cast<int>(byte) << kBitFieldShift; }

// Masking after the shift keeps bits 18..25 only; higher bits of the value are dropped, so
// 0x2940000 gives back 0xA5.
std::uint8_t ByteOfBitFieldValue(int value) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(value) >> kBitFieldShift) & 0xFFu);
}

// No range check here, callers go through ValidCell. Example: m = 1 gives 18 + 8 - 1 = 25 (byte
// bit 7), m = 8 gives 18 (byte bit 0).
int BitOfCell(int m) { return kBitFieldShift + kBitFieldCells - m; }

// An invalid m reads as a clear bit.
bool BitFieldCellSet(int value, int m) {
  return ValidCell(m) && ((static_cast<unsigned>(value) >> BitOfCell(m)) & 1u) != 0;
}

// XOR flips just that bit; an invalid m returns the value unchanged. Example: value 0, m = 1 gives
// 1 << 25, byte 0x80.
int ToggleBitFieldCell(int value, int m) {
  if (!ValidCell(m)) return value;
  return static_cast<int>(static_cast<unsigned>(value) ^ (1u << BitOfCell(m)));
}

std::string BitFieldCellText(int value, int m) { return BitFieldCellSet(value, m) ? "o" : ""; }

// The header holds eight cells labelled B7 down to B0; the bit row holds cells naming
// CL_FBits[1..8] with a pillar cell before every one but the first, giving the layout
// BitFieldCellColumn describes. The %% in the format yields a literal %.
std::vector<std::string> BitFieldSheetLines() {
  std::string header;
  for (int k = 7; k >= 0; --k) {
    char cell[40];
    std::snprintf(cell, sizeof cell, "|{($iChI)}B%d|", k);
    header += cell;
  }
  std::string bits;
  for (int m = 1; m <= kBitFieldCells; ++m) {
    if (m > 1) bits += "{($iQp)}";
    char cell[64];
    std::snprintf(cell, sizeof cell, "|{($eWh)^(%%CL_FBits[%d])}9|", m);
    bits += cell;
  }
  const std::string tab = "\t";
  return {
      "#GI_Sheet_FBitsR_Style",
      "(FixedCols=1)(FixedRows=1)",
      "#GI_Sheet_FBitsR_BasicCell",
      "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
      "#GI_Sheet_FBitsR_Cells",
      "",
      header,
      "",
      bits,
      "",
      "",
      "#",
      "#CellModel_iChI",
      "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
      "#CellModel_eWh",
      "S<_WHB",
      "#CellModel_iQp",
      "(%CT_Null.CL_Misc_QuarterPillar)",
      "#CellModel_Basic",
      "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
      "#GI_PMenu_NoItem_BasicCell",
      "{($Basic)}",
      "#GI_PMenu_NoItem_Body",
      "+No item" + tab + "{(%CT_PopupMenu.CL_PMenu_NoItem)}",
      "#",
      "#GI_PMenu_Edit_BasicCell",
      "{($Basic)(%CT_PopupMenu.)}",
      "#GI_PMenu_Edit_Body",
      "+Edit..." + tab + "{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "#",
      "#End_Of_Ovl",
      "",
  };
}

// After the edit has ended the value is frozen, so what was applied cannot change later.
void BitFieldEdit::Toggle(int m) {
  if (!ended_) value_ = ToggleBitFieldCell(value_, m);
}

// The first call marks the edit ended and returns its way; every later call returns None, so Ok,
// FocusLost, Cancel and OnMessage together produce at most one Apply or Discard.
BitFieldEnd BitFieldEdit::End(BitFieldEnd how) {
  if (ended_) return BitFieldEnd::None;
  ended_ = true;
  return how;
}

// value1 of kSheetDestroyed is compared as a pointer with ownerGrid_; with a null owner it never
// matches.
BitFieldEnd BitFieldEdit::OnMessage(const Message& m) {
  if (m.type == msg::kCommitEditors) return End(BitFieldEnd::Apply);
  if (m.type == msg::kSheetDestroyed && ownerGrid_ != nullptr &&
      reinterpret_cast<const void*>(m.value1) == ownerGrid_)
    return End(BitFieldEnd::Discard);
  return BitFieldEnd::None;
}

// Without a cell nothing is done; cells other than CL_FBits, or a missing edit, go to the standard
// handler. On a bit cell, Space in action mode toggles, clears ctx.key so the key is consumed, and
// repaints; in every mode the cell text then comes from the current value.
int HandleBitFieldLabel(void* handlerObject, CellAccessContext& ctx, int mode) {
  auto* edit = static_cast<BitFieldEdit*>(handlerObject);
  if (ctx.cell == nullptr) return 0;
  if (ctx.cell->label != CL_FBits || edit == nullptr) return StandardLabelHandler()(ctx, mode);
  const int m = ctx.cell->index;
  if (mode == kModeAction && ctx.key == kKeySpace) {
    edit->Toggle(m);
    ctx.key = 0;
    ctx.Repaint(kRepaintSameCell);
  }
  ctx.outputText = BitFieldCellText(edit->Value(), m);
  return kActionNothing;
}

// Two lines of the OK/Cancel key are read (OK and Cancel); each cell model named by the generated
// text is read once.
std::vector<KeyUse> BitFieldKeys() {
  return {
      {"GI_AppInd_Button_OkCancel", ResourceFile::Main, 2},  // OK, Cancel
      {"CellModel_iChI", ResourceFile::Main, 1},
      {"CellModel_eWh", ResourceFile::Main, 1},
      {"CellModel_iQp", ResourceFile::Main, 1},
      {"CellModel_Basic", ResourceFile::Main, 1},
  };
}

}  // namespace twk
