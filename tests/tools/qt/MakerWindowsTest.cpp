// The maker tools in the editor, driven as a person does (menus by their
// mnemonics, keys through the focused window, clicks on buttons and cells):
// the Maker menu only in maker mode; the EEPROM debug window (size, the
// main window enabled, kEeDebugFocus, a typed byte that is an ordinary change
// of the document, Set Comp); the bit-field window (the bits shown, a click
// toggling, OK, Cancel, a click elsewhere); Debug compare; and the free
// debug window showing the trace of a Clone Read against the simulator.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "clone/SimProcess.h"
#include "clone/qt/CloneCommands.h"
#include "common/qt/EditorFixture.h"
#include "data/MemoryMap.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/Sheet.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "tools/BitField.h"
#include "tools/DebugWindows.h"
#include "tools/qt/BitFieldWindow.h"
#include "tools/qt/MakerWindows.h"

using namespace twk;
using test::Menus;
using test::UserInput;

namespace {

template <typename W>
W* TopLevel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<W*>(w); t != nullptr && t->isVisible()) return t;
  return nullptr;
}

struct Editor : test::EditorFixture {
  // Maker mode on (the caution answered with OK), the main window active.
  bool MakerOn() {
    dialogs.answers = {MsgAnswer::Ok};
    frame->ApplyCommandLine({"twk208", "/keelson"});
    window->activateWindow();
    return frame->MakerMode() && QTest::qWaitForWindowActive(window.get());
  }
  // Chooses an item of the Maker menu with the keys.
  bool Maker(QChar item) {
    if (Menus::OpenByKeys('M') == nullptr) return false;
    UserInput::Type(QString(item));
    UserInput::Settle();
    return true;
  }
  // Debug compare's listing, read from its window and closed with its button.
  QString Compare() {
    QString listing = "(no window)";
    test::WhenModal([&](QWidget* dialog) {
      if (auto* text = dialog->findChild<QPlainTextEdit*>("DebugCompareText")) listing = text->toPlainText();
      QCOMPARE(dialog->windowTitle(), QString("Debug compare"));
      QPushButton* close = dialog->findChild<QPushButton*>();
      QVERIFY(close != nullptr && close->hasFocus());
      UserInput::Click(close, close->rect().center());
    });
    // With the mouse: the keys may be in another window.
    QMenu* menu = Menus::OpenByMouse(window->menuBar(), "Maker");
    if (menu == nullptr || !Menus::Choose(menu, "Debug compare", Menus::How::Mouse)) return "(no menu)";
    return listing;
  }
  cuiEeDebugWin* OpenEeWindow() {
    if (!Maker('E')) return nullptr;
    UserInput::WaitFor([] { return TopLevel<cuiEeDebugWin>() != nullptr; });
    return TopLevel<cuiEeDebugWin>();
  }
  // Focuses the byte of an address (kEeDebugFocus, as F3 and F4 post it).
  bool FocusByte(cuiEeDebugWin* w, int address) {
    bus.Post(msg::kEeDebugFocus, 0, address);
    const EeDebugCell cell = EeDebugCellOf(address);
    GridModel& m = w->View()->CurrentSheet()->Grid();
    return UserInput::WaitFor([&] { return m.Col() == cell.col && m.Row() == cell.row; });
  }
};

std::string Shown(cuiGrid* grid, int col, int row) {
  std::string s = grid->DisplayTextOf(grid->GetSheet().CellAt(col, row), 0);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

}  // namespace

class MakerWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void makerMenuOnlyInMakerMode() {
    Editor e;
    QVERIFY(e.Ready());
    QVERIFY(e.TopMenu("Maker") == nullptr || !e.TopMenu("Maker")->menuAction()->isVisible());
    QVERIFY(e.MakerOn());
    QMenu* maker = e.TopMenu("Maker");
    QVERIFY(maker != nullptr && maker->menuAction()->isVisible());
    QCOMPARE(Menus::Captions(maker), (QStringList{"EEPROM debug window", "Free debug window", "-",
                                                  "Debug compare", "Set comparison base"}));
  }

  void eepromWindowShowsEditsAndFocusesBytes() {
    Editor e;
    QVERIFY(e.Ready());
    QVERIFY(e.MakerOn());
    QVERIFY(e.OpenSheet("INT channels", "GI_Sheet_IntCh"));
    cuiEeDebugWin* w = e.OpenEeWindow();
    QVERIFY(w != nullptr);
    QVERIFY(e.window->isEnabled());  // modeless
    cuiGrid* g = w->Grid();
    // Vertical scroll bar only, at most half the screen high, all 16 bytes wide.
    QCOMPARE(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(g->verticalScrollBar()->isVisible());
    QVERIFY(w->height() <= w->screen()->geometry().height() / 2 + 100);
    const GridModel& m = w->View()->CurrentSheet()->Grid();
    QVERIFY(m.TotalWidth() <= g->viewport()->width());
    QCOMPARE(Shown(g, 3, 3 + 0x5E), std::string("20"));  // 0x5E0
    QCOMPARE(Shown(g, 0, 3 + 0x5E), std::string("5E0"));

    QVERIFY(e.FocusByte(w, 0x123));
    QCOMPARE(m.Col(), 9);
    QCOMPARE(m.Row(), 21);

    // A byte typed in hex: the channel sheet's name, the dirty flag follow.
    // The name cell of the first channel in use.
    Sheet* sheet = e.CurrentSheet();
    int slot = -1, row = -1, nameCol = -1;
    for (int s = 0; s < 256 && slot < 0; ++s) {
      const int r = e.RowOfSlot(s);
      if (r < 0) continue;
      for (int c = 0; c < sheet->ColCount(); ++c)
        if (sheet->CellAt(c, r).label == CL_ChList_Comment && e.Shown(c, r) != "---")
          slot = s, row = r, nameCol = c;
    }
    QVERIFY(slot >= 0);
    const int address = mem::ChannelName(slot);
    const int before = e.frame->Current().GetByte(address);
    QVERIFY(before != 0x41);
    QVERIFY(e.FocusByte(w, address));
    QVERIFY(!e.frame->Dirty());
    QVERIFY(w->isActiveWindow());
    UserInput::Type("41");
    UserInput::Press(Qt::Key_Return);
    QCOMPARE(int(e.frame->Current().GetByte(address)), 0x41);
    QVERIFY(e.frame->Dirty());
    QVERIFY(UserInput::WaitFor([&] { return e.Shown(nameCol, row).rfind("A", 0) == 0; }));
    // F3 from the start finds that byte (it differs from the comparison
    // base), F4 from it finds none below.
    QVERIFY(e.FocusByte(w, 0));
    UserInput::Press(Qt::Key_F3);
    const EeDebugCell changed = EeDebugCellOf(address);
    QVERIFY(UserInput::WaitFor([&] { return m.Col() == changed.col && m.Row() == changed.row; }));
    UserInput::Press(Qt::Key_F4);
    UserInput::Settle();
    QTest::qWait(50);
    QCOMPARE(m.Row(), changed.row);

    // Debug compare lists that byte once; Set Comp makes the next one empty.
    QCOMPARE(e.Compare(), QString::asprintf("%04X : %02X -> 41", address, before));
    QCOMPARE(e.Compare(), QString());
    e.frame->Current().SetByte(0x5ED, 'B');
    UserInput::Click(w->SetCompButton(), w->SetCompButton()->rect().center());
    QCOMPARE(e.Compare(), QString());
    UserInput::Click(w->OkButton(), w->OkButton()->rect().center());
    QVERIFY(UserInput::WaitFor([] { return TopLevel<cuiEeDebugWin>() == nullptr; }));
  }

  void bitFieldWindowTogglesAndAppliesOnce() {
    Editor e;
    QVERIFY(e.Ready());
    QVERIFY(e.MakerOn());
    const int address = 0x700;
    e.frame->Current().SetByte(address, 0x81);
    e.frame->MarkClean();
    cuiEeDebugWin* w = e.OpenEeWindow();
    QVERIFY(w != nullptr);
    QVERIFY(e.FocusByte(w, address));
    // Enter opens the window; B7 and B0 show "o".
    UserInput::Press(Qt::Key_Return);
    QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() != nullptr; }));
    BitFieldWindow* b = BitFieldWindow::Current();
    cuiGrid* bits = b->View()->Grid();
    std::string shown, header;
    for (int m = 1; m <= 8; ++m) {
      shown += Shown(bits, BitFieldCellColumn(m), kBitFieldCellRow).empty() ? '.' : 'o';
      header += Shown(bits, BitFieldCellColumn(m), kBitFieldHeaderRow);
    }
    QCOMPARE(shown, std::string("o......o"));
    QCOMPARE(header, std::string("B7B6B5B4B3B2B1B0"));
    // A click on B0 toggles it; OK stores 0x80.
    const QRect cell = bits->GlobalCellRect(BitFieldCellColumn(8), kBitFieldCellRow);
    UserInput::Click(bits->viewport(), bits->viewport()->mapFromGlobal(cell.center()));
    QCOMPARE(ByteOfBitFieldValue(b->Edit().Value()), 0x80);
    QCOMPARE(int(e.frame->Current().GetByte(address)), 0x81);  // nothing before OK
    UserInput::Click(b->OkButton(), b->OkButton()->rect().center());
    QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() == nullptr; }));
    QCOMPARE(int(e.frame->Current().GetByte(address)), 0x80);
    QVERIFY(e.frame->Dirty());

    // Cancel (and Escape) store nothing.
    for (bool escape : {false, true}) {
      QVERIFY(w->isActiveWindow() || UserInput::WaitFor([&] { return w->isActiveWindow(); }));
      UserInput::Press(Qt::Key_Return);
      QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() != nullptr; }));
      b = BitFieldWindow::Current();
      UserInput::Press(Qt::Key_Space);  // the current bit cell
      QVERIFY(b->Edit().Value() != BitFieldValueOf(0x80));
      if (escape)
        UserInput::Press(Qt::Key_Escape);
      else
        UserInput::Click(b->CancelButton(), b->CancelButton()->rect().center());
      QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() == nullptr; }));
      QCOMPARE(int(e.frame->Current().GetByte(address)), 0x80);
    }

    // A click elsewhere (the focus goes) applies.
    UserInput::Press(Qt::Key_Return);
    QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() != nullptr; }));
    b = BitFieldWindow::Current();
    UserInput::Click(
        b->View()->Grid()->viewport(),
        b->View()->Grid()->viewport()->mapFromGlobal(
            b->View()->Grid()->GlobalCellRect(BitFieldCellColumn(1), kBitFieldCellRow).center()));
    QCOMPARE(ByteOfBitFieldValue(b->Edit().Value()), 0x00);
    UserInput::Click(w->View(), QPoint(5, 5));
    QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() == nullptr; }));
    QCOMPARE(int(e.frame->Current().GetByte(address)), 0x00);

    // Closing the EEPROM window drops an open bit-field window unapplied.
    QVERIFY(UserInput::WaitFor([&] { return w->isActiveWindow(); }));
    UserInput::Press(Qt::Key_Return);
    QVERIFY(UserInput::WaitFor([] { return BitFieldWindow::Current() != nullptr; }));
    UserInput::Press(Qt::Key_Space);
    QPointer<BitFieldWindow> open = BitFieldWindow::Current();
    w->View()->Close();  // the sheet goes: kSheetDestroyed for its grid
    QVERIFY(UserInput::WaitFor([&] { return open.isNull(); }));
    QCOMPARE(int(e.frame->Current().GetByte(address)), 0x00);
  }

  void freeDebugWindowShowsTheTraceOfACloneRead() {
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.Ready());
    QVERIFY(e.MakerOn());
    QVERIFY(e.Maker('F'));
    QVERIFY(UserInput::WaitFor([] { return TopLevel<cuiDebugWin>() != nullptr; }));
    cuiDebugWin* w = TopLevel<cuiDebugWin>();
    QCOMPARE(w->windowTitle(), QString("Free Debug Window"));
    QCOMPARE(w->height(), std::max(e.window->height() * 8 / 10, 100));
    QVERIFY(w->Text()->toPlainText().isEmpty());

    const std::string in = (dir.path() + "/radio.cln").toStdString();
    QCOMPARE(WriteCloneFile(in, e.frame->Current(), nullptr), 0);
    test::SimProcess sim({"--in", in});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    e.frame->Clone().SetBackupFolder((dir.path() + "/backups").toStdString());
    e.frame->Clone().Control().SetTracing(true);
    e.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    const std::size_t boxes = e.dialogs.texts.size();  // the maker caution
    e.frame->RunCommand(CL_Menu_Clone_Read, 0, "");
    QVERIFY(UserInput::WaitFor([&] { return e.frame->Dirty() || e.dialogs.texts.size() > boxes; }, 20000));
    QVERIFY2(e.frame->Dirty(), e.dialogs.texts.back().c_str());
    const QString text = w->Text()->toPlainText();
    // The very lines of the read's trace file.
    QFile trace(QString::fromStdString(e.frame->Clone().Control().LastTracePath()));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString file = QString::fromLatin1(trace.readAll());
    QVERIFY(text.startsWith("# twk208 serial trace: "));
    QVERIFY(text.contains("# twk208 serial trace: read on "));
    QVERIFY(text.contains(" TX "));
    QVERIFY(text.contains(" RX "));
    QVERIFY(text.contains(" RESULT 0"));
    QVERIFY(file.startsWith("# twk208 serial trace: read on "));
    QVERIFY((text + "\n").endsWith(file));  // the identification's trace comes first
    // Closed, it no longer collects, and the trace goes only to its file.
    w->close();
    QVERIFY(UserInput::WaitFor([] { return DebugTextFeed::Count() == 0; }));
  }
};

int main(int argc, char** argv) {
  MakerWindowsTest t;
  return twk::test::RunQtTest(t, argc, argv);
}

#include "MakerWindowsTest.moc"
