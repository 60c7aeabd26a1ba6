// The editor driven as a person drives it: keys through the focused window
// (each modifier its own press and release), menus opened with Alt and a
// letter, the Menu key, Shift+F10 or the mouse and closed by choosing an
// item, dialogs answered through their buttons. Every row of these tables
// went wrong in a real window before: popup commands running on freed menu
// items, typed capitals lost, device paths cut, the list toggle ignored,
// Ctrl+C/Ctrl+V doing nothing, marks over values.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/qt/EditorFrame.h"
#include "app/qt/QtDialogs.h"
#include "app/qt/TForm1.h"
#include "clone/qt/CloneCommands.h"
#include "common/qt/EditorFixture.h"
#include "data/ChannelSheet.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "data/RowOperation.h"
#include "sheet/CellAccess.h"
#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/Sheet.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SelectionPopup.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"

using namespace twk;
using test::EditorFixture;
using test::Menus;
using test::UserInput;

namespace {

// Columns of the INT channel sheet (row 0 the header, row 1 + n slot n).
constexpr int kColPC = 1, kColTag = 2, kColTxInh = 3, kColPower = 4, kColMode = 5, kColName = 6;
// Columns of the DSC directory (row 1 + n record n).
constexpr int kColId = 1;

const char* const kIntSheet = "GI_Sheet_IntCh";
const char* const kDscSheet = "GI_Sheet_DscIndId";

// The ways a popup command is reached.
enum class Route {
  PopupByMouse,     // a right click into the cell, then a click on the item
  PopupByMenuKey,   // the Menu key, the arrow keys and Return
  PopupByShiftF10,  // Shift+F10, the arrow keys and Return
  EditMenuByKeys,   // Alt+E, the arrow keys and Return
  EditMenuByMouse,  // a click on "Edit" in the menu bar, then on the item
};

// A record's contents as one comparable string.
std::string RecordText(EepromImage& image, RecordKind kind, int index) {
  ItemRecord r(&image);
  r.Load(kind, index);
  std::string out(r.name.data(), r.name.size());
  out += '|' + std::to_string(r.flags) + '|' + std::to_string(r.valid);
  for (std::uint8_t b : r.id) out += '|' + std::to_string(b);
  return out;
}

// Opens the popup menu of the current cell (or the Edit menu) by a route;
// returns the menu that opened.
QMenu* OpenCommands(EditorFixture& e, Route route, int col, int row) {
  switch (route) {
    case Route::PopupByMouse: e.ClickCell(col, row, Qt::RightButton); break;
    case Route::PopupByMenuKey: UserInput::Press(Qt::Key_Menu); break;
    case Route::PopupByShiftF10: UserInput::Press(Qt::Key_F10, Qt::ShiftModifier); break;
    case Route::EditMenuByKeys: return Menus::OpenByKeys('E');
    case Route::EditMenuByMouse: return Menus::OpenByMouse(e.window->menuBar(), "Edit");
  }
  return Menus::Open();
}

bool ByMouse(Route r) { return r == Route::PopupByMouse || r == Route::EditMenuByMouse; }

// Chooses a popup command by a route (for the cell (col, row), which is
// current or inside the selection).
bool RunCommand(EditorFixture& e, Route route, const QString& caption, int col, int row) {
  QMenu* menu = OpenCommands(e, route, col, row);
  if (menu == nullptr) return false;
  const bool chosen = Menus::Choose(menu, caption, ByMouse(route) ? Menus::How::Mouse : Menus::How::Keys);
  if (!chosen) Menus::CloseAll();
  return chosen;
}

void AddRoutes() { QTest::addColumn<int>("route"); }

const std::vector<std::pair<const char*, Route>>& Routes() {
  static const std::vector<std::pair<const char*, Route>> routes = {
      {"popup by mouse", Route::PopupByMouse},        {"popup by Menu key", Route::PopupByMenuKey},
      {"popup by Shift+F10", Route::PopupByShiftF10}, {"Edit menu by Alt+E", Route::EditMenuByKeys},
      {"Edit menu by mouse", Route::EditMenuByMouse},
  };
  return routes;
}

// The first rows of the INT sheet whose slots are in use.
std::vector<int> UsedRows(EditorFixture& e, int count) {
  std::vector<int> rows;
  for (int r = 1; r < e.CurrentSheet()->RowCount() && static_cast<int>(rows.size()) < count; ++r)
    if (e.Shown(kColTag, r) != "---") rows.push_back(r);
  return rows;
}

// The DSC IDs of directory rows 1.. as shown ("" for an empty record).
std::vector<std::string> Ids(EditorFixture& e, int rows) {
  std::vector<std::string> out;
  for (int r = 1; r <= rows; ++r) out.push_back(e.Shown(kColId, r));
  return out;
}

// The current entry of an open selection popup.
std::string PopupEntry() {
  SelectionPopup* p = SelectionPopup::Current();
  if (!p || !p->View()->Grid()) return {};
  cuiGrid* g = p->View()->Grid();
  std::string t = DisplayTextOf(g->GetSheet().CellAt(g->Model().Col(), g->Model().Row()));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Chooses an entry of the open selection popup with the arrow keys.
bool ChoosePopupEntry(const std::string& text) {
  for (int i = 0; i < 10 && PopupEntry() != text; ++i) UserInput::Press(Qt::Key_Down);
  if (PopupEntry() != text) return false;
  UserInput::Press(Qt::Key_Return);
  return UserInput::WaitFor([] { return SelectionPopup::Current() == nullptr; });
}

}  // namespace

class EditorUseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    RecordClipboard().Clear();
    SetRowEditingPermitted(false);
  }
  void cleanup() {
    if (SelectionPopup* p = SelectionPopup::Current()) p->close();
    SetRowEditingPermitted(false);
  }

  // ---- typing: keys belong to the inline editor while it is open ----------

  void typedTextKeepsEveryLetter_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("typed");  // the whole text, as meant
    // "t:" types text (capitals with their own Shift), "d:"/"u:" hold down
    // or let go of a key alone, "k:" presses a key.
    QTest::newRow("capitals, Shift for each") << QStringList{"t:HARBOUR"} << "HARBOUR";
    QTest::newRow("Shift for one letter") << QStringList{"t:port ", "t:O", "t:ps"} << "port Ops";
    QTest::newRow("a bare Ctrl") << QStringList{"t:a", "d:Ctrl", "u:Ctrl", "t:bc"} << "abc";
    QTest::newRow("Caps Lock") << QStringList{"t:ab", "d:CapsLock", "u:CapsLock", "t:c"} << "abc";
    QTest::newRow("a function key") << QStringList{"t:ab", "k:F5", "t:c"} << "abc";
  }
  void typedTextKeepsEveryLetter() {
    QFETCH(QStringList, steps);
    QFETCH(QString, typed);
    EditorFixture e;
    QVERIFY(e.Ready());
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    const int row = UsedRows(e, 1).at(0);
    QVERIFY(e.ClickCell(kColName, row));
    const std::map<QString, Qt::Key> keys = {
        {"Ctrl", Qt::Key_Control}, {"CapsLock", Qt::Key_CapsLock}, {"F5", Qt::Key_F5}};
    for (const QString& step : steps) {
      const QString arg = step.mid(2);
      if (step.startsWith("t:")) UserInput::Type(arg);
      if (step.startsWith("d:")) UserInput::KeyDown(keys.at(arg));
      if (step.startsWith("u:")) UserInput::KeyUp(keys.at(arg));
      if (step.startsWith("k:")) UserInput::Press(keys.at(arg));
      QVERIFY2(e.Grid()->EditorOpen(), qPrintable("the editor closed after " + step));
    }
    QCOMPARE(e.Grid()->Editor()->text(), typed);
    UserInput::Press(Qt::Key_Return);
    QVERIFY(!e.Grid()->EditorOpen());
    // Stored as the whole text committed at once is (names keep only the
    // radio's characters).
    const int other = UsedRows(e, 2).at(1);
    EditorFixture::Commit(CT_IntCh, CL_ChList_Comment, e.CurrentSheet()->CellAt(kColName, other).index,
                          typed.toStdString());
    QCOMPARE(e.Shown(kColName, row), e.Shown(kColName, other));
    QVERIFY(!e.Shown(kColName, row).empty());
  }

  // ---- popup commands: offered for a cell, run on that cell ---------------

  // The Edit menu lists the current cell's popup items however it is
  // opened, and the cell's own popup opens by mouse, Menu key or Shift+F10.
  void everyRouteOffersTheCellsCommands_data() {
    AddRoutes();
    for (const auto& [name, route] : Routes()) QTest::newRow(name) << int(route);
  }
  void everyRouteOffersTheCellsCommands() {
    QFETCH(int, route);
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    const int row = UsedRows(e, 2).at(1);
    QVERIFY(e.ClickCell(kColName, row));
    QMenu* menu = OpenCommands(e, Route(route), kColName, row);
    QVERIFY(menu);
    QStringList items({"Edit...", "-", "Copy rows", "Paste rows", "-", "Move up", "Move down", "Clear rows",
                       "Delete rows", "Insert empty rows", "-", "Help on this item"});
    // The Edit menu's own commands come first.
    if (Route(route) == Route::EditMenuByKeys || Route(route) == Route::EditMenuByMouse)
      items = QStringList({"Undo", "Redo", "-"}) + items;
    QCOMPARE(Menus::Captions(menu), items);
    // Offered for this cell: its row is still the current one.
    QCOMPARE(e.Grid()->Model().Row(), row);
    Menus::CloseAll();
    QVERIFY(e.Grid()->hasFocus());
  }

  // Copy and Paste of three rows: by each route, by Ctrl+C and Ctrl+V.
  void copyAndPasteThreeRows_data() {
    AddRoutes();
    for (const auto& [name, route] : Routes()) QTest::newRow(name) << int(route);
    QTest::newRow("Ctrl+C and Ctrl+V") << -1;
  }
  void copyAndPasteThreeRows() {
    QFETCH(int, route);
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    EepromImage& image = e.frame->Current();
    const std::vector<int> used = UsedRows(e, 12);
    const int from = used.at(1), to = used.at(8);
    const int slotFrom = e.CurrentSheet()->CellAt(kColName, from).index;
    const int slotTo = e.CurrentSheet()->CellAt(kColName, to).index;
    // Names that tell the rows apart.
    for (int i = 0; i < 3; ++i)
      EditorFixture::Commit(CT_IntCh, CL_ChList_Comment, slotFrom + i, "ROW" + std::to_string(i));
    std::vector<std::string> source;
    for (int i = 0; i < 3; ++i) source.push_back(RecordText(image, RecordKind::IntChannel, slotFrom + i));
    const std::string after = RecordText(image, RecordKind::IntChannel, slotTo + 3);

    QVERIFY(e.ClickCell(kColName, from));
    UserInput::Press(Qt::Key_Down, Qt::ShiftModifier);
    UserInput::Press(Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(e.Grid()->MultiSelectionActive());
    if (route < 0)
      UserInput::Press(Qt::Key_C, Qt::ControlModifier);
    else
      QVERIFY(RunCommand(e, Route(route), "Copy rows", kColName, from + 1));
    QVERIFY(UserInput::WaitFor([&] { return RecordClipboard().Count() == 3; }));
    QCOMPARE(RecordClipboard().first, slotFrom);

    QVERIFY(e.ClickCell(kColName, to));
    QVERIFY(!e.Grid()->MultiSelectionActive());
    e.dialogs.answers = {MsgAnswer::Ok};  // the rows pasted into hold data
    if (route < 0)
      UserInput::Press(Qt::Key_V, Qt::ControlModifier);
    else
      QVERIFY(RunCommand(e, Route(route), "Paste rows", kColName, to));
    QVERIFY(
        UserInput::WaitFor([&] { return RecordText(image, RecordKind::IntChannel, slotTo) == source[0]; }));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(RecordText(image, RecordKind::IntChannel, slotTo + i), source[static_cast<size_t>(i)]);
    QCOMPARE(RecordText(image, RecordKind::IntChannel, slotTo + 3), after);
    QCOMPARE(e.Shown(kColName, to + 2), std::string("ROW2"));
    QCOMPARE(e.StatusText(), MainText().GetFirstLine("GI_AppMess_S_Paste"));
    QVERIFY(e.Grid()->hasFocus());
  }

  // Every row command on the DSC directory (rows A, B, C, D), with row
  // editing permitted, runs on the rows it was offered for.
  void rowCommandsActOnTheOfferedRows_data() {
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");          // the row (and the first of the selection)
    QTest::addColumn<int>("count");        // rows selected
    QTest::addColumn<QStringList>("ids");  // rows 1-6 afterwards
    const QString A = "211000001", B = "211000002", C = "211000003", D = "211000004";
    struct Case {
      const char* name;
      const char* command;
      int row, count;
      QStringList ids;
    } cases[] = {
        {"Move up", "Move up", 3, 1, {A, C, B, D, "", ""}},
        {"Move down", "Move down", 2, 1, {A, C, B, D, "", ""}},
        {"Move down two rows", "Move down", 2, 2, {A, D, B, C, "", ""}},
        {"Clear", "Clear rows", 2, 1, {A, "", C, D, "", ""}},
        {"Delete", "Delete rows", 2, 1, {A, C, D, "", "", ""}},
        {"Insert", "Insert empty rows", 2, 1, {A, "", B, C, D, ""}},
        {"Copy, then Paste below", "Copy rows", 2, 2, {A, B, C, D, B, C}},
    };
    for (const auto& [routeName, route] : {Routes()[0], Routes()[1], Routes()[3], Routes()[4]})
      for (const Case& c : cases)
        QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, routeName)))
            << int(route) << QString(c.command) << c.row << c.count << c.ids;
  }
  void rowCommandsActOnTheOfferedRows() {
    QFETCH(int, route);
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QStringList, ids);
    SetRowEditingPermitted(true);
    EditorFixture e;
    for (int i = 0; i < 4; ++i)
      EditorFixture::Commit(CT_DscIndId, CL_DscIndId_Id, i, "21100000" + std::to_string(i + 1));
    for (int i = 0; i < 4; ++i)
      EditorFixture::Commit(CT_DscIndId, CL_DscIndId_Comment, i, "N" + std::to_string(i + 1));
    QVERIFY(e.OpenSheet("DSC directory", kDscSheet));
    QVERIFY(e.ClickCell(kColId, row));
    for (int i = 1; i < count; ++i) UserInput::Press(Qt::Key_Down, Qt::ShiftModifier);
    e.dialogs.answers = {MsgAnswer::Ok};
    QVERIFY(RunCommand(e, Route(route), command, kColId, row));
    if (command == "Copy rows") {
      QVERIFY(UserInput::WaitFor([&] { return RecordClipboard().Count() == count; }));
      QVERIFY(e.ClickCell(kColId, 5));
      QVERIFY(RunCommand(e, Route(route), "Paste rows", kColId, 5));
    }
    QStringList expected = ids;
    QVERIFY(UserInput::WaitFor([&] {
      QStringList shown;
      for (const std::string& id : Ids(e, 6)) shown << QString::fromStdString(id);
      return shown == expected;
    }));
    QVERIFY(e.Grid()->hasFocus());
  }

  // In this program the carry, clear, delete and insert commands are off:
  // shown disabled, and a click on one does nothing.
  void disabledRowCommandsDoNothing_data() {
    AddRoutes();
    QTest::newRow("popup by mouse") << int(Route::PopupByMouse);
    QTest::newRow("Edit menu by mouse") << int(Route::EditMenuByMouse);
  }
  void disabledRowCommandsDoNothing() {
    QFETCH(int, route);
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    const int row = UsedRows(e, 3).at(2);
    QVERIFY(e.ClickCell(kColName, row));
    const EepromImage before(e.frame->Current());
    for (const char* caption : {"Move up", "Move down", "Clear rows", "Delete rows", "Insert empty rows"}) {
      QMenu* menu = OpenCommands(e, Route(route), kColName, row);
      QVERIFY(menu);
      QAction* item = EditorFixture::Item(menu, caption);
      QVERIFY(item);
      QVERIFY2(!item->isEnabled(), caption);
      QVERIFY(!Menus::Choose(menu, caption, Menus::How::Keys));
      UserInput::Click(menu, menu->actionGeometry(item).center());
      Menus::CloseAll();
      UserInput::Settle();
      QVERIFY2(e.frame->Current().Equals(before), caption);
    }
  }

  // "Edit..." is the Enter key on the cell it was offered for: a selection
  // list opens on list cells, the editor on text cells (an empty MMSI too).
  void editActsAsEnter_data() {
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("list");  // the selection list that opens ("" = the editor)
    struct Cell {
      const char* name;
      const char* sheet;
      int col;
      const char* list;
    } cells[] = {
        {"P/C", kIntSheet, kColPC, "GI_Sheet_Sel_ChATRAll"},
        {"Scan tag", kIntSheet, kColTag, "GI_Sheet_Sel_ChTag"},
        {"TX inhibit", kIntSheet, kColTxInh, "GI_Sheet_Sel_ChTxInh"},
        {"Power", kIntSheet, kColPower, "GI_Sheet_Sel_ChPoc"},
        {"channel name", kIntSheet, kColName, ""},
        {"empty MMSI", kDscSheet, kColId, ""},
    };
    for (const auto& [routeName, route] : {Routes()[0], Routes()[1], Routes()[3], Routes()[4]})
      for (const Cell& c : cells)
        QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, routeName)))
            << int(route) << QString(c.sheet) << c.col << QString(c.list);
  }
  void editActsAsEnter() {
    QFETCH(int, route);
    QFETCH(QString, sheet);
    QFETCH(int, col);
    QFETCH(QString, list);
    EditorFixture e;
    const bool dsc = sheet == kDscSheet;
    QVERIFY(e.OpenSheet(dsc ? "DSC directory" : "INT channels", sheet.toStdString()));
    const int row = dsc ? 3 : UsedRows(e, 4).at(3);
    QVERIFY(e.ClickCell(col, row));
    QVERIFY(RunCommand(e, Route(route), "Edit...", col, row));
    if (list.isEmpty()) {
      QVERIFY(UserInput::WaitFor([&] { return e.Grid()->EditorOpen(); }));
      QVERIFY(e.Grid()->Editor()->hasFocus());
      QCOMPARE(e.Grid()->Editor()->text().trimmed().toStdString(), e.Shown(col, row));
      UserInput::Press(Qt::Key_Escape);
    } else {
      QVERIFY(UserInput::WaitFor([] { return SelectionPopup::Current() != nullptr; }));
      QCOMPARE(QString::fromStdString(SelectionPopup::Current()->View()->CurrentSheet()->Key()), list);
      QVERIFY(SelectionPopup::Current()->View()->Grid()->hasFocus());
      if (col == kColPC) {
        // The P/C list: the choice lands in the image.
        const int slot = e.CurrentSheet()->CellAt(col, row).index;
        QVERIFY(ChoosePopupEntry("Make this the P channel (priority)"));
        QCOMPARE(int(e.frame->Current().GetWord(mem::PChannelWord(mem::kPlanInt))), slot);
        QCOMPARE(e.Shown(kColPC, row).substr(0, 1), std::string("P"));
      } else {
        UserInput::Press(Qt::Key_Escape);
      }
    }
    QVERIFY(UserInput::WaitFor([&] { return e.Grid()->hasFocus(); }));
  }

  // ---- the channel list toggle ----------------------------------------------

  void listToggleReopensTheSheetAtTheSlot_data() {
    QTest::addColumn<bool>("fromUnused");
    QTest::newRow("from a slot in use") << false;
    QTest::newRow("from a slot not in use") << true;
  }
  void listToggleReopensTheSheetAtTheSlot() {
    QFETCH(bool, fromUnused);
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    EepromImage& image = e.frame->Current();
    const RecordKind kind = RecordKind::IntChannel;
    int slot = -1;
    for (int s = 40; s < 256 && slot < 0; ++s)
      if (SlotShown(image, kind, s) != fromUnused) slot = s;
    QVERIFY(slot >= 0);
    const int expectSlot = ChannelListTargetSlot(image, kind, slot);
    QVERIFY(e.ClickCell(kColPC, e.RowOfSlot(slot)));
    UserInput::Press(Qt::Key_Return);
    QVERIFY(SelectionPopup::Current());
    QVERIFY(ChoosePopupEntry("Show used channels only"));
    // The sheet is reopened in the used-channels view, the cursor on the slot.
    QVERIFY(
        UserInput::WaitFor([&] { return e.CurrentSheet()->RowCount() == 1 + ShownSlotCount(image, kind); }));
    QCOMPARE(e.settings.chListType, 1);
    QCOMPARE(e.frame->OpenSheetAddress(), std::string(kIntSheet));
    const GridModel& m = e.Grid()->Model();
    QCOMPARE(e.CurrentSheet()->CellAt(m.Col(), m.Row()).index, expectSlot);
    QCOMPARE(m.Col(), kColPC);
    QVERIFY(!m.CellRect(m.Col(), m.Row()).IsEmpty());  // in sight
    QVERIFY(e.Grid()->hasFocus());
    // And back: every slot, the cursor on the same slot.
    UserInput::Press(Qt::Key_Return);
    QVERIFY(ChoosePopupEntry("Show all channels"));
    QVERIFY(UserInput::WaitFor([&] { return e.CurrentSheet()->RowCount() == 257; }));
    QCOMPARE(e.settings.chListType, 0);
    QCOMPARE(e.CurrentSheet()->CellAt(e.Grid()->Model().Col(), e.Grid()->Model().Row()).index, expectSlot);
  }

  // In the used-channels view a row switched out of use goes, and the
  // cursor moves on to the next shown slot.
  void aRowTakenOutOfUseLeavesTheUsedView() {
    EditorFixture e({.settings = [](AppSettings& s) { s.chListType = 1; }});
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    EepromImage& image = e.frame->Current();
    const RecordKind kind = RecordKind::IntChannel;
    const int rows = e.CurrentSheet()->RowCount();
    // A plain channel in use (not the P or C channel, which always show).
    int row = 3, slot = -1;
    for (; row < rows && slot < 0; ++row) {
      ItemRecord r(&image);
      r.Load(kind, e.CurrentSheet()->CellAt(kColPC, row).index);
      if (r.planMarks == 0) slot = r.index;
    }
    --row;
    QVERIFY(slot >= 0);
    QVERIFY(e.ClickCell(kColPC, row));
    UserInput::Press(Qt::Key_Return);
    QVERIFY(ChoosePopupEntry("Switch in use / not in use"));
    QVERIFY(UserInput::WaitFor([&] { return e.CurrentSheet()->RowCount() == rows - 1; }));
    const int now = e.CurrentSheet()->CellAt(e.Grid()->Model().Col(), e.Grid()->Model().Row()).index;
    QCOMPARE(now, ChannelListTargetSlot(image, kind, slot));
    QVERIFY(now > slot);
  }

  // ---- the Other port dialog ------------------------------------------------

  void otherPortTakesNumbersAndDevicePaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("checkedCom");  // 0: none of COM1-4
    QTest::addColumn<bool>("otherChecked");
    QTest::newRow("a device path on a fresh dialog")
        << "/dev/ttyUSB0" << true << 1 << "/dev/ttyUSB0" << 0 << true;
    QTest::newRow("12 with blanks") << " 12 " << true << 12 << "" << 0 << true;
    QTest::newRow("3") << "3" << true << 3 << "" << 3 << false;
    QTest::newRow("0 refused") << "0" << false << 1 << "" << 1 << false;
    QTest::newRow("a number before a path refused") << "1/dev/ttyUSB0" << false << 1 << "" << 1 << false;
  }
  void otherPortTakesNumbersAndDevicePaths() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, port);
    QFETCH(QString, path);
    QFETCH(int, checkedCom);
    QFETCH(bool, otherChecked);
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    bool answered = false;
    test::WhenModal([&](QWidget* dialog) {
      // Closed in any case, also when a check below fails.
      struct Closer {
        QWidget* d;
        ~Closer() {
          if (auto* dlg = qobject_cast<QDialog*>(d); dlg && dlg->isVisible()) dlg->reject();
        }
      } closer{dialog};
      auto* edit = dialog->findChild<QLineEdit*>("ComSelectEdit");
      QCOMPARE(UserInput::KeyTarget(), edit);
      QCOMPARE(edit->selectedText(), edit->text());  // typing replaces the entry
      // No minimise or maximise box; wholly on the work area.
      QVERIFY(dialog->windowFlags() & Qt::CustomizeWindowHint);
      QVERIFY(dialog->windowFlags() & Qt::WindowSystemMenuHint);
      QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
      QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->geometry()));
      UserInput::Type(typed);
      QCOMPARE(edit->text(), typed);  // never cut short
      auto* ok = dialog->findChild<QPushButton*>("ComSelectOk");
      UserInput::Click(ok, ok->rect().center());
      if (!accepted) {
        QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
        QCOMPARE(e.dialogs.texts[0], MainText().GetSectionText("GI_AppInd_Opt_ComSel_OutofRange"));
        QVERIFY(dialog->isVisible());
        auto* cancel = dialog->findChild<QPushButton*>("ComSelectCancel");
        UserInput::Click(cancel, cancel->rect().center());
      }
      answered = true;
    });
    QVERIFY(Menus::Choose(Menus::OpenByKeys('P'), "Other port...", Menus::How::Keys));
    QVERIFY(answered);
    QCOMPARE(e.settings.comPort, port);
    QCOMPARE(QString::fromStdString(e.frame->Clone().DevicePath()), path);
    // The Port menu and the toolbar's port buttons follow.
    QMenu* menu = Menus::OpenByKeys('P');
    QVERIFY(menu);
    for (int n = 1; n <= 4; ++n)
      QCOMPARE(EditorFixture::Item(menu, QString("COM%1").arg(n))->isChecked(), n == checkedCom);
    QCOMPARE(EditorFixture::Item(menu, "Other port...")->isChecked(), otherChecked);
    Menus::CloseAll();
    for (const MainToolBar::Button& b : e.frame->Toolbar()->Buttons()) {
      if (!b.action || !b.action->toolTip().startsWith("COM")) continue;
      QCOMPARE(b.action->isChecked(), b.action->toolTip() == QString("COM%1").arg(checkedCom));
    }
    // The keyboard is back in the grid.
    QVERIFY(UserInput::WaitFor([&] { return e.Grid()->hasFocus(); }));
  }

  // The ports present: the one in use chosen, a click puts an entry's COM
  // number (or its device when it has none) into the edit box and Enter
  // takes it; a double click takes a port at once; typing another port
  // leaves no entry chosen; "Find my cable" chooses the port that appears.
  void otherPortListsThePresentPorts() {
    auto port = [](const char* device, int com, const char* product = "") {
      SerialPortInfo p;
      p.device = device;
      p.name = std::string(device).substr(5);
      p.comPort = com;
      p.product = product;
      return p;
    };
    std::vector<SerialPortInfo> present = {port("/dev/ttyS0", 1),
                                           port("/dev/ttyUSB0", 5, "USB-Serial Controller"),
                                           port("/dev/ttyACM0", 133), port("/dev/ttyAMA0", 0)};
    EditorFixture e({.settings = [](AppSettings& s) { s.comPort = 5; }});
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    e.frame->Clone().SetPortLister([&] { return present; });
    auto entryCentre = [](PortListBox* list, int row) {
      return list->visualItemRect(list->item(row)).center();
    };
    auto otherPort = [&](const std::function<void(QDialog*, PortListBox*, QLineEdit*)>& steps) {
      bool answered = false;
      test::WhenModal([&](QWidget* dialog) {
        struct Closer {
          QWidget* d;
          ~Closer() {
            if (auto* dlg = qobject_cast<QDialog*>(d); dlg && dlg->isVisible()) dlg->reject();
          }
        } closer{dialog};
        auto* list = dialog->findChild<PortListBox*>("ComSelectPorts");
        auto* edit = dialog->findChild<QLineEdit*>("ComSelectEdit");
        QVERIFY(list && edit);
        QVERIFY(list->isVisible());
        QVERIFY(dialog->rect().contains(list->geometry()));
        steps(qobject_cast<QDialog*>(dialog), list, edit);
        answered = true;
      });
      QVERIFY(Menus::Choose(Menus::OpenByKeys('P'), "Other port...", Menus::How::Keys));
      QVERIFY(answered);
    };

    // A click and Enter.
    otherPort([&](QDialog*, PortListBox* list, QLineEdit* edit) {
      QCOMPARE(list->count(), 4);
      QCOMPARE(list->item(1)->text(), QString("USB-Serial Controller (/dev/ttyUSB0) - COM5"));
      QCOMPARE(list->Chosen()->device, std::string("/dev/ttyUSB0"));  // the port in use
      QCOMPARE(edit->text(), QString("5"));
      QCOMPARE(UserInput::KeyTarget(), edit);
      UserInput::Click(list->viewport(), entryCentre(list, 2));
      QCOMPARE(edit->text(), QString("133"));
      QCOMPARE(UserInput::KeyTarget(), list);
      UserInput::Press(Qt::Key_Down);  // the keys choose too
      QCOMPARE(edit->text(), QString("/dev/ttyAMA0"));
      UserInput::Press(Qt::Key_Up);
      QCOMPARE(edit->text(), QString("133"));
      UserInput::Press(Qt::Key_Return);
    });
    QCOMPARE(e.settings.comPort, 133);
    QCOMPARE(e.frame->Clone().DevicePath(), std::string());

    // A double click on a port outside the numbered ranges takes its device.
    otherPort([&](QDialog*, PortListBox* list, QLineEdit* edit) {
      QCOMPARE(list->Chosen()->device, std::string("/dev/ttyACM0"));
      QCOMPARE(edit->text(), QString("133"));
      UserInput::DoubleClick(list->viewport(), entryCentre(list, 3));
    });
    QCOMPARE(e.frame->Clone().DevicePath(), std::string("/dev/ttyAMA0"));

    // Typing: the list gives up its choice, what was typed is taken.
    otherPort([&](QDialog*, PortListBox* list, QLineEdit* edit) {
      QCOMPARE(list->Chosen()->device, std::string("/dev/ttyAMA0"));
      QCOMPARE(UserInput::KeyTarget(), edit);
      UserInput::Type("12");
      QVERIFY(!list->Chosen());
      UserInput::Press(Qt::Key_Return);
    });
    QCOMPARE(e.settings.comPort, 12);
    QCOMPARE(e.frame->Clone().DevicePath(), std::string());

    // Find my cable: unplugged, Next, plugged in.
    otherPort([&](QDialog* dialog, PortListBox* list, QLineEdit* edit) {
      QVERIFY(!list->Chosen());  // COM12 is not present
      bool searched = false;
      test::WhenModal([&](QWidget* search) {
        QCOMPARE(search->objectName(), QString("CableSearchDialog"));
        present.erase(present.begin() + 1);  // the cable is out
        auto* next = search->findChild<QPushButton*>("CableSearchNext");
        UserInput::Click(next, next->rect().center());
        present.push_back(port("/dev/ttyUSB1", 6, "USB-Serial Controller"));  // and in again
        searched = true;
      });
      auto* find = dialog->findChild<QPushButton*>("ComSelectFind");
      QVERIFY(find);
      UserInput::Click(find, find->rect().center());
      QVERIFY(searched);
      QVERIFY(dialog->isVisible());
      QCOMPARE(list->Chosen()->device, std::string("/dev/ttyUSB1"));
      QCOMPARE(edit->text(), QString("6"));
      QCOMPARE(UserInput::KeyTarget(), edit);
      UserInput::Press(Qt::Key_Return);
    });
    QCOMPARE(e.settings.comPort, 6);
  }

  // A dialog opened over a main window that lies half off the screen is
  // pulled wholly onto the work area.
  void dialogsOpenWhollyOnTheWorkArea() {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EditorFixture e({.bounds = {work.right() - 300, work.top() + 40, 800, 600}});
    QVERIFY(e.Ready());
    QRect placed;
    test::WhenModal([&](QWidget* dialog) {
      placed = dialog->geometry();
      dialog->close();
    });
    QVERIFY(Menus::Choose(Menus::OpenByKeys('P'), "Other port...", Menus::How::Keys));
    QVERIFY(placed.isValid());
    QVERIFY2(
        work.contains(placed),
        qPrintable(
            QString("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
  }

  // The out-of-range message never breaks inside its example path, at any
  // width the box may give its text.
  void messagesKeepPathsWhole() {
    const std::string text = MainText().GetSectionText("GI_AppInd_Opt_ComSel_OutofRange");
    const std::unique_ptr<QMessageBox> box =
        MakeMessageBox(text, "caption", MsgIcon::Error, MsgButtons::Ok, nullptr);
    // Like every dialog: no minimise or maximise box.
    QVERIFY(box->windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(label);
    QCOMPARE(label->text().remove(QChar(0x2060)), QString::fromLatin1(text));
    // Line breaks of a text laid out at a width, as the label lays it out.
    auto breaksInsidePath = [&](const QString& shown, int width) {
      QTextLayout layout(shown, label->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      bool inside = false;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        if (start > 0 && !shown.at(start - 1).isSpace() && !shown.at(start).isSpace()) inside = true;
      }
      layout.endLayout();
      return inside;
    };
    bool plainBreaks = false;
    for (int width = 60; width <= 600; width += 7) {
      QVERIFY2(!breaksInsidePath(label->text(), width), qPrintable(QString::number(width)));
      plainBreaks = plainBreaks || breaksInsidePath(QString::fromLatin1(text), width);
    }
    QVERIFY(plainBreaks);  // without the joiners some width breaks the path
  }

  // ---- sizes, marks, the tree, the title ------------------------------------

  // A selection list opens exactly as large as its grid.
  void selectionListIsSizedToItsGrid() {
    EditorFixture e;
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    QVERIFY(e.ClickCell(kColTag, UsedRows(e, 1).at(0)));
    UserInput::Press(Qt::Key_Return);
    SelectionPopup* popup = SelectionPopup::Current();
    QVERIFY(popup);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    cuiGrid* list = popup->View()->Grid();
    QCOMPARE(list->viewport()->width(), list->Model().TotalWidth());
    QCOMPARE(list->viewport()->height(), list->Model().TotalHeight());
    QVERIFY(popup->width() <= list->Model().TotalWidth() + 12);
    QVERIFY(popup->height() <= list->Model().TotalHeight() + 12);
    UserInput::Press(Qt::Key_Escape);
  }

  // A flagged value stays readable: fitted columns leave room for the mark
  // after the longest text.
  void marksLeaveTheValueReadable_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("value");
    QTest::newRow("a duplicate MMSI") << "DSC directory" << kDscSheet << kColId << "211234567";
    QTest::newRow("a weather channel not used") << "Weather channels"
                                                << "GI_Sheet_WxCh" << 2 << "Not used";
  }
  void marksLeaveTheValueReadable() {
    QFETCH(QString, node);
    QFETCH(QString, sheet);
    QFETCH(int, col);
    QFETCH(QString, value);
    EditorFixture e;
    // The flagged value: the same MMSI twice; every weather channel off.
    for (int i = 0; i < 2; ++i) EditorFixture::Commit(CT_DscIndId, CL_DscIndId_Id, i, "211234567");
    for (int i = 0; i < 2; ++i) EditorFixture::Commit(CT_DscIndId, CL_DscIndId_Comment, i, "TUG");
    e.frame->Current().SetWord(mem::kWeatherFlags, 0x3FF);
    e.frame->Current().SetByte(mem::kPlanSwitches, 7);
    e.bus.Send(msg::kPlanOptionsChanged, 0, 0);
    QVERIFY(e.OpenSheet(node, sheet.toStdString()));
    const int row = 2;
    QCOMPARE(QString::fromStdString(e.Shown(col, row)), value);
    CellDescriptor cell = e.CurrentSheet()->CellAt(col, row);
    const CellActionResult shown = CellActions(StandardLabelHandler(), false).Show(cell);
    QVERIFY(shown.ctx.state & (cellstate::kWarning | cellstate::kError));
    // The painter puts the mark after the text, or at the right edge when
    // the text reaches it: the text's end plus the mark fits the cell.
    auto fits = [&] {
      const int width = e.Grid()->Model().ColWidth(col);
      const QFontMetrics fm(ToQFont(cell.font ? *cell.font : e.CurrentSheet()->BaseFont(), e.Grid()->font()));
      const int text = fm.horizontalAdvance(value);
      const int mark = e.CurrentSheet()->Images()->Width();
      // Where the painter puts the text and the mark (see CellPainter).
      if (cell.HAlignment() == kAlignRight) return mark / 8 + mark <= width + 1 - text - 4;
      const int x = cell.HAlignment() == kAlignCentre ? (width + 1 - text) / 2 : 4;
      return x + text + mark + 1 <= width;
    };
    QVERIFY(fits());
    // A double click on the column's header border fits it the same way.
    const Rect header = e.Grid()->Model().CellRect(col, 0);
    UserInput::DoubleClick(e.Grid()->viewport(), QPoint(header.right - 2, (header.top + header.bottom) / 2));
    QVERIFY(fits());
  }

  void treeShowsWholeLabels() {
    EditorFixture e;
    NavigationTree* tree = e.frame->Tree();
    for (QTreeWidgetItem* n : tree->AllNodes()) n->setExpanded(true);
    UserInput::Settle();
    // At the default width no label is cut: every node lies inside the
    // tree's client area, which needs no sideways scrolling.
    const int column = tree->header()->sectionSize(0);
    for (QTreeWidgetItem* n : tree->AllNodes()) {
      const QRect r = tree->visualItemRect(n);
      QVERIFY2(r.left() + tree->fontMetrics().horizontalAdvance(n->text(0)) <= column,
               qPrintable(n->text(0)));
    }
    QVERIFY(tree->viewport()->width() >= column);
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    // Narrowed, it scrolls sideways instead of cutting labels.
    e.window->Splitter()->setSizes({80, 700});
    UserInput::Settle();
    QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(tree->header()->sectionSize(0), column);
  }

  // The title marks unsaved changes: "name* - program".
  void titleMarksUnsavedChanges() {
    EditorFixture e;
    QTemporaryDir dir;
    const QString program = QString::fromStdString(MainText().GetFirstLine("GI_Sys_AppTitle"));
    QCOMPARE(e.window->windowHandle()->title(), "Untitled - " + program);
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    QVERIFY(e.ClickCell(kColName, UsedRows(e, 1).at(0)));
    UserInput::Type("Q");
    UserInput::Press(Qt::Key_Return);
    QVERIFY(e.window->isWindowModified());
    QCOMPARE(e.window->windowHandle()->title(), "Untitled* - " + program);
    e.files.answers = {dir.filePath("boat.cln").toStdString()};
    QVERIFY(Menus::Choose(Menus::OpenByKeys('F'), "Save As...", Menus::How::Keys));
    QCOMPARE(e.window->windowHandle()->title(), "boat.cln - " + program);
    QVERIFY(!e.window->isWindowModified());
    QVERIFY(UserInput::WaitFor([&] { return e.Grid() && e.Grid()->hasFocus(); }));
    UserInput::Type("R");
    UserInput::Press(Qt::Key_Return);
    QCOMPARE(e.window->windowHandle()->title(), "boat.cln* - " + program);
  }
};

int main(int argc, char** argv) {
  EditorUseTest test;
  return test::RunQtTest(test, argc, argv);
}

#include "EditorUseTest.moc"
