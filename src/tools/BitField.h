// The bit-field window's core: one byte of the EEPROM debug window shown as
// eight bit cells B7 ... B0 that the user toggles, then handed back to the
// byte cell exactly once (OK, focus loss or kCommitEditors) or dropped (Cancel,
// or the end of the byte cell's sheet).
//
// The byte travels as a value shifted left by 18 bits, as the hex byte codec
// hands it over (bit n of the byte is bit n + 18 of the value). Bit cell m
// (1..8) stands for bit 26 - m of the value: cell 1 is bit 7 of the byte,
// cell 8 bit 0. The window's sheet is generated as OVL text into a private
// text store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/CellAccess.h"
#include "text/ResourceKeys.h"

namespace twk {

struct Message;

inline constexpr int kBitFieldShift = 18;
inline constexpr int kBitFieldCells = 8;
inline constexpr const char* kBitFieldSheetKey = "GI_Sheet_FBitsR";

// The value of a byte (byte << 18) and the byte of a value.
int BitFieldValueOf(std::uint8_t byte);
std::uint8_t ByteOfBitFieldValue(int value);
// Bit of the value that bit cell m (1..8) stands for: 26 - m.
int BitOfCell(int m);
bool BitFieldCellSet(int value, int m);
int ToggleBitFieldCell(int value, int m);
// What bit cell m shows: "o" when its bit is set, nothing when clear.
std::string BitFieldCellText(int value, int m);
// Where bit cell m sits in the generated sheet: column 2m - 1 of row 3, a
// pillar between two bit cells, the header B7 ... B0 above them in row 1
// (the empty lines of the text are rows of one pixel).
inline constexpr int BitFieldCellColumn(int m) { return 2 * m - 1; }
inline constexpr int kBitFieldCellRow = 3;
inline constexpr int kBitFieldHeaderRow = 1;

// The OVL text of the window's sheet "GI_Sheet_FBitsR" (style, base cell,
// the header row and the bit row, the cell models and popup menus it
// names, "#End_Of_Ovl"), one line each, to be loaded into a private store.
std::vector<std::string> BitFieldSheetLines();

// How the window ends.
enum class BitFieldEnd {
  None,     // nothing to do (still open, or ended already)
  Apply,    // hand the value to the byte cell, then release the window
  Discard,  // release the window without applying
};

// One bit-field edit: the value being edited and the window's ending, which
// happens once whichever way comes first.
class BitFieldEdit {
 public:
  // `ownerGrid` names the byte cell's sheet as kSheetDestroyed names it (its
  // grid).
  BitFieldEdit(int value, const void* ownerGrid) : value_(value), ownerGrid_(ownerGrid) {}

  int Value() const { return value_; }
  bool CellSet(int m) const { return BitFieldCellSet(value_, m); }
  // Toggles bit cell m (ignored once the edit has ended or for another m).
  void Toggle(int m);
  bool Ended() const { return ended_; }
  const void* OwnerGrid() const { return ownerGrid_; }

  // The ways the window ends. Only the first counts; later ones give None.
  BitFieldEnd Ok() { return End(BitFieldEnd::Apply); }
  BitFieldEnd FocusLost() { return End(BitFieldEnd::Apply); }
  BitFieldEnd Cancel() { return End(BitFieldEnd::Discard); }
  // kCommitEditors applies; kSheetDestroyed for the owner's
  // grid (its sheet is being destroyed) discards; others change nothing.
  BitFieldEnd OnMessage(const Message& m);

 private:
  BitFieldEnd End(BitFieldEnd how);

  int value_;
  const void* ownerGrid_;
  bool ended_ = false;
};

// The label handler of the window's sheet; `handlerObject` is the
// BitFieldEdit. Bit cells (CL_FBits, index m) show "o" for a set bit; the
// space key toggles the bit (in action mode) and repaints the cell. Every
// other cell (the pillars) goes to the standard label handler.
int HandleBitFieldLabel(void* handlerObject, CellAccessContext& ctx, int mode);

// The resource keys the window reads (its buttons' texts and the cell models
// its generated cells name: models always come from the main resource).
std::vector<KeyUse> BitFieldKeys();

}  // namespace twk
