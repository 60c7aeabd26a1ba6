// The maker tools' core: the Debug compare listing and the comparison base,
// the main frame's reactions to kMakerTool5 to kEeDebugToMain over the shipped resources and
// the maker menu items that send them, the EEPROM debug window's cells and
// messages, the bit-field window's value, sheet and single ending, and the
// live feed of serial trace lines to the free debug windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "clone/SerialTrace.h"
#include "common/HeadlessEditor.h"
#include "common/TestSupport.h"
#include "data/EepromImage.h"
#include "data/LabelHandler.h"
#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/RecordingCanvas.h"
#include "sheet/Sheet.h"
#include "text/TextStore.h"
#include "tools/BitField.h"
#include "tools/DebugCompare.h"
#include "tools/DebugWindows.h"

namespace twk {
namespace {

using Lines = std::vector<std::string>;

EepromImage ImageOf(int size, std::uint8_t fill) {
  EepromImage image(size);
  for (int a = 0; a < size; ++a) image.SetByte(a, fill);
  return image;
}

// ---- Debug compare --------------------------------------------------------------

TEST(DebugCompare, ListsEveryChangedByteInAddressOrder) {
  EepromImage reference = ImageOf(EepromImage::kModelSize, 0x20);
  EepromImage current = ImageOf(EepromImage::kModelSize, 0x20);
  EXPECT_EQ(CompareListing(reference, current), Lines{});
  current.SetByte(0xFFF, 0x00);
  current.SetByte(0x5EC, 'A');
  current.SetByte(0x000, 0xFF);
  current.SetByte(0x1000, 0x07);  // the byte beyond the cloned range counts too
  EXPECT_EQ(CompareListing(reference, current),
            (Lines{"0000 : 20 -> FF", "05EC : 20 -> 41", "0FFF : 20 -> 00", "1000 : 20 -> 07"}));
}

TEST(DebugCompare, RunMovesTheReferenceSoTheNextRunListsOnlyLaterChanges) {
  EepromImage reference = ImageOf(EepromImage::kModelSize, 0x20);
  EepromImage current = ImageOf(EepromImage::kModelSize, 0x20);
  current.SetByte(0x5EC, 'A');
  EXPECT_EQ(RunDebugCompare(reference, current), Lines{"05EC : 20 -> 41"});
  EXPECT_EQ(RunDebugCompare(reference, current), Lines{});
  current.SetByte(0x5ED, 'B');
  SetComparisonBase(reference, current);
  EXPECT_EQ(RunDebugCompare(reference, current), Lines{});
}

TEST(DebugCompare, ImagesOfDifferentSizesSaySoOnceThenCompareAgain) {
  EepromImage reference = ImageOf(16, 0);
  EepromImage current = ImageOf(EepromImage::kModelSize, 0x20);
  EXPECT_EQ(RunDebugCompare(reference, current), Lines{"Not match size !"});
  EXPECT_EQ(reference.Size(), current.Size());
  EXPECT_EQ(RunDebugCompare(reference, current), Lines{});
  EXPECT_EQ(JoinLines({"a", "b"}), "a\nb");
  EXPECT_EQ(JoinLines({}), "");
}

// ---- the main frame's reactions and the maker menu items -------------------------

// The model frame with what it opens recorded.
class Frame : public ModelFrame {
 public:
  using ModelFrame::ModelFrame;
  void OpenMakerTool(int type) override { opened.push_back(type); }
  void ShowDebugCompare(const Lines& lines) override { listings.push_back(lines); }
  std::vector<int> opened;
  std::vector<Lines> listings;
};

// The shipped program folder, a frame over it with its window built.
struct Program : test::HeadlessEditor<Frame> {
  Program() : HeadlessEditor(Options{false, 0}) {}
  // The latest listing of Debug compare (kMakerTool7).
  Lines Compare() {
    bus.Send(msg::kMakerTool7, 0, 0);
    return frame->listings.empty() ? Lines{"(no listing)"} : frame->listings.back();
  }
  // A maker menu item as the main menu runs it: display mode for its state,
  // then the Enter key of a click. Returns whether it is shown.
  bool MenuItem(int label, int index = 0, bool click = false) {
    CellDescriptor cell = CellActions::CellOf(CT_None, label, index);
    CellActions({&HandleLabel, frame.get()}, true).Show(cell, click ? kKeyEnter : kKeyNone);
    return !cell.UserFlag(kMenuHidden);
  }
};

TEST(MakerMessages, DebugCompareListsChangesSinceTheTemplateThenSinceTheLastCompare) {
  Program p;
  // Right after start-up the reference is the template and the document a copy.
  EXPECT_EQ(p.Compare(), Lines{});
  ASSERT_EQ(p.frame->Current().GetByte(0x5EC), 0x20);  // a blank of a channel name
  p.frame->Current().SetByte(0x5EC, 'A');
  EXPECT_EQ(p.Compare(), Lines{"05EC : 20 -> 41"});
  EXPECT_EQ(p.Compare(), Lines{});
  EXPECT_TRUE(p.frame->Reference().Equals(p.frame->Current()));
  EXPECT_EQ(p.frame->opened, std::vector<int>{});
}

TEST(MakerMessages, SetComparisonBaseTakesTheCurrentImageAndRepaintsTheDebugWindows) {
  Program p;
  p.frame->Current().SetByte(0x123, 0x77);
  p.bus.Send(msg::kEeDebugToMain, 0, 0);  // "Set Comp", or the menu's set comparison base
  EXPECT_TRUE(p.frame->listings.empty()) << "set comparison base lists nothing";
  EXPECT_TRUE(p.frame->Reference().Equals(p.frame->Current()));
  p.clock.Advance(MessageBus::kTickMs);
  EXPECT_EQ(p.rec.Count(msg::kEeDebugRefresh), 1);  // the red differences go
  EXPECT_EQ(p.Compare(), Lines{});
}

TEST(MakerMessages, MessagesFiveAndSixOpenTheDebugWindows) {
  Program p;
  p.bus.Send(msg::kMakerTool5, 0, 0);
  p.bus.Send(msg::kMakerTool6, 0, 0);
  EXPECT_EQ(p.frame->opened, (std::vector<int>{msg::kMakerTool5, msg::kMakerTool6}));
  EXPECT_TRUE(p.frame->listings.empty());
}

// The four maker menu items (and the maker menu's title, index 1) show only
// in maker mode, and only then does a click send their message.
TEST(MakerMessages, MenuItemsAreShownAndWorkOnlyInMakerMode) {
  struct Item {
    int label;
    int message;
  };
  const Item items[] = {{CL_Menu_Debug_Window, msg::kMakerTool5},
                        {CL_Menu_Debug_EeWindow, msg::kMakerTool6},
                        {CL_Menu_Debug_Compare, msg::kMakerTool7},
                        {CL_Menu_Debug_CorrectComp, msg::kEeDebugToMain}};
  Program p;
  p.frame->Current().SetByte(0x200, p.frame->Current().GetByte(0x200) ^ 0x01);
  char changed[32];
  std::snprintf(changed, sizeof changed, "0200 : %02X -> %02X", p.frame->Reference().GetByte(0x200),
                p.frame->Current().GetByte(0x200));
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    EXPECT_FALSE(p.MenuItem(item.label));
    EXPECT_FALSE(p.MenuItem(item.label, 0, true));
    EXPECT_EQ(p.rec.Count(item.message), 0);
  }
  EXPECT_FALSE(p.MenuItem(CL_Menu_Debug_Window, 1));
  EXPECT_TRUE(p.frame->listings.empty());
  EXPECT_FALSE(p.frame->Reference().Equals(p.frame->Current()));

  p.dialogs.answers.push_back(MsgAnswer::Ok);  // the caution
  p.frame->MakerModeOn();
  ASSERT_TRUE(p.frame->MakerMode());
  EXPECT_TRUE(p.MenuItem(CL_Menu_Debug_Window, 1));
  p.MenuItem(CL_Menu_Debug_Window, 1, true);  // the title opens nothing
  EXPECT_EQ(p.rec.Count(msg::kMakerTool5), 0);
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    EXPECT_TRUE(p.MenuItem(item.label));
    EXPECT_EQ(p.rec.Count(item.message), 0) << "showing an item sends nothing";
    EXPECT_TRUE(p.MenuItem(item.label, 0, true));
    EXPECT_EQ(p.rec.Count(item.message), 1);
  }
  EXPECT_EQ(p.frame->opened, (std::vector<int>{msg::kMakerTool5, msg::kMakerTool6}));
  ASSERT_EQ(p.frame->listings.size(), 1u);
  EXPECT_EQ(p.frame->listings[0], Lines{changed});
}

// ---- the EEPROM debug window -----------------------------------------------------

TEST(EeDebugWindow, ByteCellsSitTwoColumnsApartAfterThreeHeaderColumnsAndRows) {
  struct Case {
    int address, col, row;
  };
  for (const Case& c : {Case{0x000, 3, 3}, Case{0x001, 5, 3}, Case{0x00F, 33, 3}, Case{0x010, 3, 4},
                        Case{0x123, 9, 21}, Case{0xFFF, 33, 258}}) {
    SCOPED_TRACE(c.address);
    const EeDebugCell cell = EeDebugCellOf(c.address);
    EXPECT_EQ(cell.col, c.col);
    EXPECT_EQ(cell.row, c.row);
    EXPECT_EQ(EeDebugAddressAt(c.col, c.row), c.address);
  }
  // Header cells, spacers and the column beyond the last byte show no byte.
  for (auto [col, row] : {std::pair{0, 3}, {2, 3}, {3, 2}, {4, 3}, {34, 3}, {35, 3}, {3, 259}})
    EXPECT_EQ(EeDebugAddressAt(col, row), -1) << col << "," << row;
}

TEST(EeDebugWindow, AnswersRefreshFocusAndRebuildMessages) {
  auto reaction = [](int type, std::int32_t value2) {
    Message m;
    m.type = type;
    m.value2 = value2;
    return EeDebugReactionTo(m);
  };
  using Kind = EeDebugReaction::Kind;
  EXPECT_EQ(reaction(msg::kEeDebugRefresh, 0).kind, Kind::RepaintAll);
  EXPECT_EQ(reaction(msg::kPlanOptionsChanged, 0).kind, Kind::RepaintAll);
  const EeDebugReaction focus = reaction(msg::kEeDebugFocus, 0x123);
  EXPECT_EQ(focus.kind, Kind::Focus);
  EXPECT_EQ(focus.cell.col, 9);
  EXPECT_EQ(focus.cell.row, 21);
  EXPECT_EQ(reaction(msg::kEeDebugFocus, -1).kind, Kind::None);
  EXPECT_EQ(reaction(msg::kEeDebugFocus, 0x1000).kind, Kind::None);
  EXPECT_EQ(reaction(msg::kRepaintAll, 0).kind, Kind::None);  // the sheet answers 13 itself
}

// ---- the bit-field window --------------------------------------------------------

TEST(BitField, CellOneIsBitSevenAndCellEightBitZeroOfTheShiftedByte) {
  const int value = BitFieldValueOf(0x81);
  EXPECT_EQ(value, 0x81 << 18);
  EXPECT_EQ(ByteOfBitFieldValue(value), 0x81);
  EXPECT_EQ(BitOfCell(1), 25);
  EXPECT_EQ(BitOfCell(8), 18);
  std::string shown;
  for (int m = 1; m <= 8; ++m) shown += BitFieldCellText(value, m).empty() ? '.' : 'o';
  EXPECT_EQ(shown, "o......o");
  EXPECT_EQ(ByteOfBitFieldValue(ToggleBitFieldCell(value, 8)), 0x80);
  EXPECT_EQ(ByteOfBitFieldValue(ToggleBitFieldCell(value, 2)), 0xC1);
  EXPECT_EQ(ToggleBitFieldCell(value, 0), value);
  EXPECT_EQ(ToggleBitFieldCell(value, 9), value);
  for (int byte : {0x00, 0x5A, 0xFF}) {
    EXPECT_EQ(ByteOfBitFieldValue(BitFieldValueOf(static_cast<std::uint8_t>(byte))), byte);
    EXPECT_EQ(std::to_string(BitFieldValueOf(static_cast<std::uint8_t>(byte)) >> 18), std::to_string(byte));
  }
}

TEST(BitField, TheWindowEndsOnceWhicheverWayComesFirst) {
  int grid = 0, otherGrid = 0;
  auto message = [](int type, const void* grid) {
    Message m;
    m.type = type;
    m.value1 = reinterpret_cast<std::intptr_t>(grid);
    return m;
  };
  {
    BitFieldEdit e(BitFieldValueOf(0x81), &grid);
    e.Toggle(8);
    EXPECT_EQ(e.Ok(), BitFieldEnd::Apply);
    EXPECT_EQ(e.FocusLost(), BitFieldEnd::None) << "OK then the focus loss of closing applies once";
    e.Toggle(1);
    EXPECT_EQ(ByteOfBitFieldValue(e.Value()), 0x80);
  }
  {
    BitFieldEdit e(BitFieldValueOf(0x81), &grid);
    e.Toggle(8);
    EXPECT_EQ(e.Cancel(), BitFieldEnd::Discard);
    EXPECT_EQ(e.FocusLost(), BitFieldEnd::None);
    EXPECT_EQ(e.OnMessage(message(msg::kCommitEditors, nullptr)), BitFieldEnd::None);
  }
  {
    BitFieldEdit e(BitFieldValueOf(0x01), &grid);
    EXPECT_EQ(e.FocusLost(), BitFieldEnd::Apply);
    EXPECT_EQ(e.Ok(), BitFieldEnd::None);
  }
  {
    BitFieldEdit e(BitFieldValueOf(0x01), &grid);
    EXPECT_EQ(e.OnMessage(message(msg::kSheetDestroyed, &otherGrid)), BitFieldEnd::None);
    EXPECT_EQ(e.OnMessage(message(msg::kRepaintAll, &grid)), BitFieldEnd::None);
    EXPECT_EQ(e.OnMessage(message(msg::kCommitEditors, nullptr)), BitFieldEnd::Apply);
  }
  {
    BitFieldEdit e(BitFieldValueOf(0x01), &grid);
    EXPECT_EQ(e.OnMessage(message(msg::kSheetDestroyed, &grid)), BitFieldEnd::Discard);
    EXPECT_EQ(e.Ok(), BitFieldEnd::None);
  }
}

TEST(BitField, TheGeneratedSheetTextIsExact) {
  const Lines lines = BitFieldSheetLines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], "#GI_Sheet_FBitsR_Style");
  EXPECT_EQ(lines[1], "(FixedCols=1)(FixedRows=1)");
  EXPECT_EQ(lines[6],
            "|{($iChI)}B7||{($iChI)}B6||{($iChI)}B5||{($iChI)}B4||{($iChI)}B3||{($iChI)}B2|"
            "|{($iChI)}B1||{($iChI)}B0|");
  EXPECT_EQ(lines[8].substr(0, 48), "|{($eWh)^(%CL_FBits[1])}9|{($iQp)}|{($eWh)^(%CL_");
  EXPECT_EQ(lines[8].substr(lines[8].size() - 26), "|{($eWh)^(%CL_FBits[8])}9|");
  EXPECT_EQ(lines[23], "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}");
  EXPECT_EQ(lines[28], "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}");
  EXPECT_EQ(lines[30], "#End_Of_Ovl");
  EXPECT_EQ(lines[31], "");
  for (int i : {5, 7, 9, 10}) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "") << i;
}

// The sheet built from the private store over the shipped cell models: the
// header B7 ... B0 above the eight bit cells, which show "o" for set bits
// and toggle with the space key.
TEST(BitField, TheSheetShowsAndTogglesTheBits) {
  test::FatalCatcher fatal;
  TextStore mainText, helpText;
  mainText.SetFile((test::BinDir() / "TWK208.OVL").string());
  SetTextStores(&mainText, &helpText);
  TextStore store;
  store.SetLines(BitFieldSheetLines());
  BitFieldEdit edit(BitFieldValueOf(0x81), nullptr);
  RecordingCanvas canvas;
  Sheet sheet(nullptr, nullptr, 0, 0, store, kBitFieldSheetKey, nullptr);
  sheet.SetHandler(&HandleBitFieldLabel, &edit);
  sheet.SetScreenCanvas(&canvas);
  const std::string stop = test::FatalTextOf([&] { sheet.Build(); });
  ASSERT_EQ(stop, "");
  const CellActions actions(sheet.Handler(), true);
  auto shown = [&](int col, int row) {
    CellDescriptor& cell = sheet.CellAt(col, row);
    return cell.Bound() ? actions.Show(cell).Output() : DisplayTextOf(cell);
  };
  std::string header, bits;
  for (int m = 1; m <= 8; ++m) {
    const int col = BitFieldCellColumn(m);
    header += shown(col, kBitFieldHeaderRow) + " ";
    const CellDescriptor& cell = sheet.CellAt(col, kBitFieldCellRow);
    EXPECT_EQ(cell.label, CL_FBits);
    EXPECT_EQ(cell.index, m);
    bits += shown(col, kBitFieldCellRow).empty() ? '.' : 'o';
  }
  EXPECT_EQ(header, "B7 B6 B5 B4 B3 B2 B1 B0 ");
  EXPECT_EQ(bits, "o......o");
  int col = 0, row = 0;
  ASSERT_TRUE(sheet.FindSelectable(-1, CL_FBits, 8, col, row));
  actions.Key(sheet.CellAt(col, row), ' ');
  EXPECT_EQ(ByteOfBitFieldValue(edit.Value()), 0x80);
  EXPECT_EQ(shown(col, row), "");
  SetTextStores(nullptr, nullptr);
}

// ---- the free debug window's feed ------------------------------------------------

struct TextRecorder {
  Lines lines;
  static void On(void* self, const Message& m) {
    if (auto line = DebugWindowLineOf(m)) static_cast<TextRecorder*>(self)->lines.push_back(*line);
  }
};

TEST(DebugTextFeed, TraceLinesReachTheBusOnlyWhileAFreeDebugWindowIsOpen) {
  test::TempDir dir;
#ifndef _WIN32  // the traces in the temporary folder (Windows: the test's own prefix)
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_CACHE_HOME", dir.path().string().c_str(), 1);
#endif
  ManualClock clock;
  MessageBus bus(clock);
  SetBus(&bus);
  TextRecorder rec;
  bus.Subscribe(&TextRecorder::On, &rec);
  { SerialTrace quiet("read", "COM1"); }
  EXPECT_TRUE(rec.lines.empty());
  {
    DebugTextFeed first;
    {
      DebugTextFeed second;
      EXPECT_EQ(DebugTextFeed::Count(), 2);
    }
    std::string path;
    {
      SerialTrace trace("read", "COM3");
      const std::uint8_t frame[] = {0xFE, 0xE0};
      trace.OnSent(frame, 2);
      path = trace.Path();
    }
    ASSERT_EQ(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[0].rfind("# twk208 serial trace: read on COM3, started ", 0), 0u) << rec.lines[0];
    EXPECT_EQ(rec.lines[2].substr(rec.lines[2].size() - 9), " TX FE E0") << rec.lines[2];
    // The same lines as the trace file.
    std::string file = test::ReadFileBytes(path);
    std::erase(file, '\r');  // a text file (Windows ends its lines with CR LF)
    EXPECT_EQ(file, rec.lines[0] + "\n" + rec.lines[1] + "\n" + rec.lines[2] + "\n");
  }
  EXPECT_EQ(DebugTextFeed::Count(), 0);
  { SerialTrace after("write", "COM3"); }
  EXPECT_EQ(rec.lines.size(), 3u);
  bus.Unsubscribe(&TextRecorder::On, &rec);
  SetBus(nullptr);
#ifndef _WIN32
  if (before)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
#endif
}

}  // namespace
}  // namespace twk
