/*
 * Maps EEPROM addresses to cells of the EEPROM debug window's grid and back, and turns bus
 * messages into that window's reactions. DebugTextFeed objects share one counter, so the serial
 * trace's line listener is installed when the first feed appears and removed when the last one
 * goes.
 */
#include "tools/DebugWindows.h"

#include "clone/SerialTrace.h"
#include "sheet/MessageBus.h"

namespace twk {

namespace {
constexpr int kBytesPerRow = 16;
constexpr int kHeaderCols = 3;
constexpr int kHeaderRows = 3;

// Live DebugTextFeed count shared by every feed; the listener changes only on the 0 to 1 and 1 to
// 0 transitions.
int g_feeds = 0;

// Each trace line goes out as kDebugText with both values 0; with no bus the line is dropped.
void SendTraceLine(void*, const std::string& line) {
  if (MessageBus* bus = BusOrNull()) bus->SendText(msg::kDebugText, 0, 0, line);
}
}  // namespace

// Example: address 291 (0x123) gives col (291 mod 16 = 3) * 2 + 3 = 9 and row 18 + 3 = 21.
EeDebugCell EeDebugCellOf(int address) {
  return {(address % kBytesPerRow) * 2 + kHeaderCols, address / kBytesPerRow + kHeaderRows};
}

// Header cells, odd spacer columns, columns past 15 and addresses at or beyond kEeDebugAddresses
// give -1. Example: (9, 21) gives column 3 and address 18 * 16 + 3 = 291.
int EeDebugAddressAt(int col, int row) {
  if (col < kHeaderCols || row < kHeaderRows || (col - kHeaderCols) % 2 != 0) return -1;
  const int column = (col - kHeaderCols) / 2;
  const int address = (row - kHeaderRows) * kBytesPerRow + column;
  if (column >= kBytesPerRow || address >= kEeDebugAddresses) return -1;
  return address;
}

EeDebugReaction EeDebugReactionTo(const Message& m) {
  EeDebugReaction r;
  switch (m.type) {
    case msg::kEeDebugRefresh:
    case msg::kPlanOptionsChanged: r.kind = EeDebugReaction::Kind::RepaintAll; break;
    case msg::kEeDebugFocus:
      // Focus only for addresses the window shows; any other address leaves the reaction None.
      if (m.value2 >= 0 && m.value2 < kEeDebugAddresses) {
        r.kind = EeDebugReaction::Kind::Focus;
        r.cell = EeDebugCellOf(m.value2);
      }
      break;
    default: break;
  }
  return r;
}

std::optional<std::string> DebugWindowLineOf(const Message& m) {
  if (m.type != msg::kDebugText) return std::nullopt;
  return m.Text();
}

DebugTextFeed::DebugTextFeed() {
  // Only the first feed installs the listener.
  if (g_feeds++ == 0) SetTraceLineListener(&SendTraceLine, nullptr);
}

DebugTextFeed::~DebugTextFeed() {
  // Only the last feed to go removes it.
  if (--g_feeds == 0) SetTraceLineListener(nullptr, nullptr);
}

int DebugTextFeed::Count() { return g_feeds; }

std::vector<KeyUse> DebugWindowKeys() {
  return {
      {"GI_AppInd_Button_OkCancel", ResourceFile::Main, 1},  // the EEPROM window's OK
      {"GI_Sheet_EeDebugWin_Style", ResourceFile::Main, 1},
      {"GI_Sheet_EeDebugWin_BasicCell", ResourceFile::Main, 1},
      {"GI_Sheet_EeDebugWin_Cells", ResourceFile::Main, 1},
  };
}

}  // namespace twk
