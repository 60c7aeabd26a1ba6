// The core of the maker tools' two debug windows: where the EEPROM debug
// window shows a byte and how it answers the message bus, what the free
// debug window collects, and the feed that puts the serial trace's lines on
// the bus while a free debug window is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/MemoryMap.h"
#include "text/ResourceKeys.h"

namespace twk {

struct Message;

inline constexpr const char* kEeDebugSheetKey = "GI_Sheet_EeDebugWin";
// The window shows (and F3 / F4 search) addresses 0x000-0xFFF.
inline constexpr int kEeDebugAddresses = mem::kClonedLast + 1;

// The grid cell of a byte in the EEPROM debug window's sheet: column
// (a mod 16) x 2 + 3, row a div 16 + 3 (a spacer column between two bytes,
// three header columns and rows).
struct EeDebugCell {
  int col = 0;
  int row = 0;
};
EeDebugCell EeDebugCellOf(int address);
// The address shown in a cell; -1 for every cell that shows no byte.
int EeDebugAddressAt(int col, int row);

// What the EEPROM debug window does with a message of the bus.
struct EeDebugReaction {
  enum class Kind {
    None,
    RepaintAll,  // 23 (refresh), and 27 (the document was replaced or rebuilt)
    Focus,       // 24 with an address of the window: focus and show its cell
  };
  Kind kind = Kind::None;
  EeDebugCell cell;
};
EeDebugReaction EeDebugReactionTo(const Message& m);

// The line a free debug window appends for a message (type 22: its text).
std::optional<std::string> DebugWindowLineOf(const Message& m);

// While at least one feed exists (one per open free debug window), every
// line of a serial trace is also sent on the message bus as kDebugText, so
// that a technician watches the exchange with the radio live.
class DebugTextFeed {
 public:
  DebugTextFeed();
  ~DebugTextFeed();
  DebugTextFeed(const DebugTextFeed&) = delete;
  DebugTextFeed& operator=(const DebugTextFeed&) = delete;
  // Feeds in existence (for tests).
  static int Count();
};

// The texts of the maker tools that are not in the resources: the captions
// and buttons the windows carry.
inline constexpr const char* kFreeDebugWindowCaption = "Free Debug Window";
inline constexpr const char* kDebugCompareCaption = "Debug compare";
inline constexpr const char* kDebugCompareClose = "Close";
inline constexpr const char* kEeDebugSetComp = "Set Comp";
inline constexpr const char* kEeDebugRedraw = "Redraw";

// The resource keys the debug windows read.
std::vector<KeyUse> DebugWindowKeys();

}  // namespace twk
