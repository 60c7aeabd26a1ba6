// The Help menu's windows and maker mode in the editor, driven as a person
// does: keys go where the keyboard sends them (the open menu, else the
// focus widget), each modifier pressed and released on its own; menus are
// opened and chosen with their mnemonics; message boxes are real boxes
// answered with their buttons. Covers the help window (Help > Contents,
// F1 and Help on this item at a cell's topic, Back / Forward / Contents,
// search, placement kept), the about box (layout, Enter and Escape, the
// main window disabled while it is open, the access word), maker mode (the
// panel, the maker sheet in the tree) and a maker Clone Write against the
// radio simulator: 4096 bytes, against 4076 outside maker mode.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <memory>

#include "app/qt/AboutBox.h"
#include "app/qt/EditorFrame.h"
#include "app/qt/HelpWindows.h"
#include "app/qt/QtDialogs.h"
#include "app/qt/QtTimerService.h"
#include "app/qt/TForm1.h"
#include "base/AppSettings.h"
#include "base/SettingsBackend.h"
#include "clone/SimProcess.h"
#include "clone/qt/CloneCommands.h"
#include "common/qt/EditorFixture.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"

using namespace twk;

namespace {

bool NeverStopped() { return false; }

// ---- a person's keyboard and the editor (the shared real-event support) --

using test::Menus;
using test::UserInput;

void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { UserInput::Press(key, mods); }
void Type(const QString& text) { UserInput::Type(text); }

// A menu of the menu bar and one of its items, by their mnemonics.
void ChooseMenu(QChar menu, QChar item) {
  QVERIFY(Menus::OpenByKeys(menu) != nullptr);
  Type(QString(item));
  QTest::qWait(50);
}

// The editor with real message boxes, answered with their buttons.
struct Editor : test::EditorFixture {
  Editor() : EditorFixture(Options{.realBoxes = true}) {}
  // Opens a sheet with a click on its tree node and puts the keyboard focus
  // on the grid's cell of `label` at `index`.
  bool OpenCell(const QString& node, const std::string& address, int category, int label, int index) {
    QTreeWidgetItem* n = Node(node);
    if (!n) return false;
    frame->Tree()->setCurrentItem(n);
    if (!QTest::qWaitFor([&] { return frame->OpenSheetAddress() == address; }, 3000)) return false;
    cuiGrid* grid = frame->Sheets()->Grid();
    if (!grid || !grid->FocusCell(category, label, index)) return false;
    grid->setFocus();
    return QTest::qWaitFor([grid] { return QApplication::focusWidget() == grid; }, 2000);
  }
  HelpWindow* Help() const { return frame->Help().Help(); }
};

// The heading text at the top of the help window's page.
QString TopLine(HelpWindow* help) {
  QTextCursor c = help->Browser()->cursorForPosition(QPoint(4, 4));
  return c.block().text();
}

}  // namespace

class HelpAboutTest : public QObject {
  Q_OBJECT
 private slots:
  void helpContentsOpensTheGuideAtItsContents() {
    Editor e;
    QVERIFY(e.Ready());
    ChooseMenu('H', 'C');
    QVERIFY(e.Help() != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return e.Help()->isVisible(); }, 2000));
    QCOMPARE(e.Help()->CurrentAnchor(), QString("ctx0"));
    QCOMPARE(e.Help()->Browser()->verticalScrollBar()->value(), 0);
    QCOMPARE(e.Help()->windowTitle(), QString::fromLatin1(MainText().GetLine("GI_AppInd_HelpWindow", 0)));
    QVERIFY2(!e.Help()->BackAction()->isEnabled(), "a fresh history");
    // Not blocking: the main window stays usable beside it.
    QVERIFY(e.window->isEnabled());
    QVERIFY(!e.Help()->isModal());
  }

  // A label without a topic, and a topic number without an anchor, show the contents.
  void helpWithoutATopicShowsTheContents() {
    Editor e;
    QVERIFY(e.Ready());
    e.frame->Help().ShowTopic(1170);
    QCOMPARE(e.Help()->CurrentAnchor(), QString("ctx1170"));
    QCOMPARE(TopLine(e.Help()), QString("Channel name"));
    e.frame->Help().ShowTopicOf(CL_Menu_File_New);  // a menu's label: no topic
    QCOMPARE(e.Help()->CurrentAnchor(), QString("ctx0"));
    e.frame->Help().ShowTopic(1171);  // no such anchor
    QCOMPARE(e.Help()->CurrentAnchor(), QString("ctx0"));
  }

  void ctrlFSearchesThePageAndWrapsAround() {
    Editor e;
    QVERIFY(e.Ready());
    e.frame->Help().ShowContents();
    HelpWindow* help = e.Help();
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    help->Browser()->setFocus();
    QVERIFY(!help->FindBar()->isVisible());
    Press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(help->FindBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(help->FindEdit()));
    Type("keelson");  // the guide never names the access word
    QCOMPARE(help->FindStatus()->text(), QString::fromLatin1(MainText().GetLine("GI_AppInd_HelpWindow", 7)));
    help->FindEdit()->clear();
    Type("Clone Write");
    QCOMPARE(help->Browser()->textCursor().selectedText(), QString("Clone Write"));
    const int first = help->Browser()->textCursor().selectionStart();
    Press(Qt::Key_Return);
    const int second = help->Browser()->textCursor().selectionStart();
    QVERIFY(second > first);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(help->Browser()->textCursor().selectionStart(), first);
    // Backwards from the first match wraps to the last one.
    QTextCursor c = help->Browser()->textCursor();
    c.setPosition(0);
    help->Browser()->setTextCursor(c);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(help->Browser()->textCursor().selectionStart() > second);
    QVERIFY(help->FindStatus()->text().isEmpty());
    Press(Qt::Key_Escape);
    QVERIFY(!help->FindBar()->isVisible());
  }

  // F1 on a cell, and Help on this item in the cell's popup menu (opened
  // with the Menu key), open the help window at the topic of the cell's
  // column; the keyboard stays in the grid.
  void helpOnACellOpensItsTopic_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("byPopup");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("heading");
    QTest::newRow("F1 on a channel name") << "INT channels"
                                          << "GI_Sheet_IntCh" << 6 << false << "ctx1170"
                                          << "Channel name";
    QTest::newRow("popup on a channel name") << "INT channels"
                                             << "GI_Sheet_IntCh" << 6 << true << "ctx1170"
                                             << "Channel name";
    QTest::newRow("F1 on a DSC ID") << "DSC directory"
                                    << "GI_Sheet_DscIndId" << 1 << false << "ctx1410"
                                    << "MMSI";
  }
  void helpOnACellOpensItsTopic() {
    QFETCH(QString, node);
    QFETCH(QString, sheet);
    QFETCH(int, col);
    QFETCH(bool, byPopup);
    QFETCH(QString, anchor);
    QFETCH(QString, heading);
    Editor e;
    QVERIFY(e.OpenSheet(node, sheet.toStdString()));
    QVERIFY(e.ClickCell(col, 3));
    QCOMPARE(UserInput::KeyTarget(), static_cast<QWidget*>(e.Grid()));
    if (byPopup) {
      Press(Qt::Key_Menu);
      QMenu* popup = Menus::Open();
      QVERIFY(popup);
      QVERIFY(Menus::Choose(popup, "Help on this item", Menus::How::Keys));
    } else {
      Press(Qt::Key_F1);
    }
    QVERIFY(UserInput::WaitFor([&] { return e.Help() && e.Help()->isVisible(); }));
    QCOMPARE(e.Help()->CurrentAnchor(), anchor);
    QVERIFY2(TopLine(e.Help()).startsWith(heading), qPrintable(TopLine(e.Help())));
    QVERIFY(!e.Help()->isModal());
  }

  void helpWindowKeepsItsPlacement() {
    QRect placed;
    MemorySettingsBackend kept;
    {
      Editor e;
      QVERIFY(e.Ready());
      e.frame->Help().ShowContents();
      e.Help()->resize(520, 430);
      e.Help()->move(60, 70);
      placed = e.Help()->geometry();
      e.Help()->close();
      for (const char* v : {"Left", "Top", "Width", "Height"})
        AppSettings::WriteInteger(kept, HelpWindow::PlacementKeyPath(),
                                  AppSettings::ReadInteger(e.store, HelpWindow::PlacementKeyPath(), v), v);
    }
    HelpWindow again(kept, nullptr);
    QCOMPARE(again.size(), placed.size());
    QCOMPARE(again.pos(), QPoint(60, 70));
  }

  void missingHelpFileIsReported() {
    QTemporaryDir dir;
    for (const char* f : {"TWK208.OVL", "TWK208H.OVL", "TWK208_Initial.cln"})
      QVERIFY(QFile::copy(QString(TWK208_BIN_DIR) + "/" + f, dir.path() + "/" + f));
    QtTimerService timers;
    SetDefaultTimerService(&timers);
    TextStore mainText, helpText;
    SetTextStores(&mainText, &helpText);
    MessageBus bus(timers);
    SetBus(&bus);
    {
      MemorySettingsBackend store;
      AppSettings settings(store, ScreenSize{1280, 1024});
      settings.SetStopCheck(NeverStopped);
      test::RecordedBoxes dialogs;
      dialogs.showBoxes = true;
      EditorFrame frame(settings, dialogs, timers, dir.path().toStdString() + "/");
      TForm1 window(frame, settings);
      dialogs.parent = &window;
      frame.RunCommand(CL_Help_Contents, 0, "");
      QCOMPARE(dialogs.texts.size(), std::size_t(1));
      QVERIFY(dialogs.texts[0].find(dir.path().toStdString() + "/TWK208.html") != std::string::npos);
      QVERIFY(frame.Help().Help() == nullptr || !frame.Help().Help()->isVisible());
    }
    SetBus(nullptr);
    SetTextStores(nullptr, nullptr);
    SetDefaultTimerService(nullptr);
  }

  void aboutBoxIsLaidOutFromTheIconSize() {
    Editor e;
    QVERIFY(e.Ready());
    ChooseMenu('H', 'A');
    AboutBox* about = e.frame->Help().About();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    const int w = about->IconLabel()->width(), h = about->IconLabel()->height();
    QVERIFY(w > 0 && h > 0);
    QCOMPARE(about->IconLabel()->pos(), QPoint(w / 2, h / 2));
    QCOMPARE(about->TextLabel()->pos(), QPoint(w / 2 + w * 3 / 2, 0));
    QCOMPARE(about->TextLabel()->text(),
             QString::fromLatin1(MainText().GetSectionText("GI_App_About_Label_Reg")));
    QCOMPARE(about->Button()->text(), QString::fromLatin1(MainText().GetFirstLine("GI_App_About_Button")));
    QCOMPARE(about->Button()->width(), w * 5 / 2);
    QCOMPARE(about->Button()->pos(), QPoint(about->TextLabel()->geometry().right() + 1 + 2 * w, h / 4));
    QCOMPARE(about->size(), QSize(about->Button()->geometry().right() + 1 + h / 4,
                                  about->TextLabel()->geometry().bottom() + 1 + h / 2));
    QCOMPARE(about->windowTitle(), QString::fromLatin1(MainText().GetFirstLine("GI_App_About_Caption")));
    QVERIFY(!about->IconLabel()->pixmap().isNull());
  }

  void aboutBoxClosesWithEnterAndEscape_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }
  void aboutBoxClosesWithEnterAndEscape() {
    QFETCH(int, key);
    Editor e;
    QVERIFY(e.Ready());
    ChooseMenu('H', 'A');
    AboutBox* about = e.frame->Help().About();
    QVERIFY(about && about->isVisible());
    QVERIFY2(!e.window->isEnabled(), "the main window waits while the box is open");
    QVERIFY(about->isEnabled());
    QVERIFY2(!e.window->close(), "and cannot be closed");
    QVERIFY(QTest::qWaitFor([about] { return QApplication::focusWidget() == about->Button(); }, 2000));
    Press(Qt::Key(key));
    QVERIFY(!about->isVisible());
    QVERIFY(e.window->isEnabled());
    QVERIFY(e.dialogs.texts.empty());
  }

  // "keelson" typed into the about box (with capitals): the caution over
  // the box, answered with its buttons; Cancel leaves everything as it was,
  // OK adds the maker panel and the maker sheet.
  void accessWordInTheAboutBoxSwitchesMakerModeOn() {
    Editor e;
    QVERIFY(e.Ready());
    QVERIFY(!e.Node("Maker adjustment"));
    QVERIFY(!e.window->Maker());
    const int messageWidth = e.window->Message()->width();
    ChooseMenu('H', 'A');
    AboutBox* about = e.frame->Help().About();
    QVERIFY(QTest::qWaitFor([about] { return QApplication::focusWidget() == about->Button(); }, 2000));
    e.dialogs.answers = {MsgAnswer::Cancel};
    Type("KeelSon");
    QCOMPARE(e.dialogs.texts, std::vector<std::string>{MainText().GetSectionText("GI_Mess_Maker_Caution")});
    QCOMPARE(e.dialogs.clickable, std::vector<bool>{true});
    QVERIFY(!e.frame->MakerMode());
    QVERIFY(about->isVisible());
    // The window manager hands the activation back to the box (the offscreen
    // platform has none to do it).
    about->activateWindow();
    QVERIFY(QTest::qWaitFor([about] { return QApplication::focusWidget() == about->Button(); }, 2000));

    e.dialogs.answers = {MsgAnswer::Ok};
    Type("keelson");
    QCOMPARE(e.dialogs.texts.size(), std::size_t(2));
    QCOMPARE(e.dialogs.clickable, (std::vector<bool>{true, true}));
    QVERIFY(e.frame->MakerMode());
    QVERIFY(e.Node("Maker adjustment"));
    MakerPanel* panel = e.window->Maker();
    QVERIFY(panel);
    QCOMPARE(panel->Text(), QString::fromLatin1(MainText().GetFirstLine("GI_StatusPanel_Maker")));
    const QFontMetrics fm(e.window->statusBar()->font());
    QCOMPARE(panel->width(), fm.horizontalAdvance(panel->Text()) + fm.horizontalAdvance("XX"));
    QTest::qWait(50);
    QVERIFY(panel->geometry().left() >= e.window->Message()->geometry().right());
    QVERIFY2(e.window->Message()->width() < messageWidth, "the message panel made room");
    const QImage shot = panel->grab().toImage();
    QCOMPARE(shot.pixelColor(2, shot.height() / 2), QColor(128, 0, 0));
    // The box is still open; Escape closes it.
    QVERIFY(about->isVisible());
    about->activateWindow();
    QVERIFY(QTest::qWaitFor([about] { return QApplication::focusWidget() == about->Button(); }, 2000));
    Press(Qt::Key_Escape);
    QVERIFY(e.window->isEnabled());
  }

  // Clone Write against the simulator: in maker mode the whole memory with
  // the caution asked again (4096 bytes, 0xFEC-0xFFF written), outside it
  // 4076 bytes (0xFEC-0xFFF left as the radio had them).
  void makerCloneWriteSendsTheWholeMemory_data() {
    QTest::addColumn<bool>("maker");
    QTest::newRow("normal") << false;
    QTest::newRow("maker mode") << true;
  }
  void makerCloneWriteSendsTheWholeMemory() {
    QFETCH(bool, maker);
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.Ready());
    e.frame->Clone().Control().SetTracing(false);
    // The radio's memory: the template with other adjustment values.
    EepromImage radio(e.frame->Current().Size());
    radio.Assign(e.frame->Current());
    for (int a = 0xFEC; a <= 0xFFF; ++a) radio.SetByte(a, static_cast<std::uint8_t>(a & 0xFF));
    const std::string in = (dir.path() + "/radio.cln").toStdString();
    const std::string out = (dir.path() + "/written.cln").toStdString();
    QCOMPARE(WriteCloneFile(in, radio, nullptr), 0);
    test::SimProcess sim({"--in", in, "--out", out});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    for (int a = 0xFEC; a <= 0xFFF; ++a) e.frame->Current().SetByte(a, static_cast<std::uint8_t>(0xA5 ^ a));
    e.frame->CellActionDone();
    if (maker) {
      e.dialogs.answers = {MsgAnswer::Ok};
      e.frame->ApplyCommandLine({"twk208", "/keelson"});
      QVERIFY(e.frame->MakerMode());
      e.window->activateWindow();  // back from the caution box
      QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
    }
    const std::size_t before = e.dialogs.texts.size();
    // The caution again (maker mode), the write question, the success box.
    e.dialogs.answers = maker ? std::deque<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok}
                              : std::deque<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Ok};
    ChooseMenu('C', 'W');
    const std::string done = MainText().GetSectionText("GI_Mess_CloneWrite_Succeeded");
    QVERIFY(
        QTest::qWaitFor([&] { return !e.dialogs.texts.empty() && e.dialogs.texts.back() == done; }, 20000));
    QCOMPARE(e.dialogs.texts.size() - before, std::size_t(maker ? 3 : 2));
    if (maker) QCOMPARE(e.dialogs.texts[before], MainText().GetSectionText("GI_Mess_Maker_Caution"));
    QCOMPARE(e.frame->Clone().Control().DataBytes(), maker ? 4096 : 4076);
    EepromImage written;
    QVERIFY(QTest::qWaitFor(
        [&] { return LoadCloneFile(out, e.frame->Current().Size(), written, nullptr) == 0; }, 5000));
    for (int a = 0xFEC; a <= 0xFFF; ++a)
      QCOMPARE(int(written.GetByte(a)), int(maker ? e.frame->Current().GetByte(a) : radio.GetByte(a)));
    QCOMPARE(int(written.GetByte(0xFEB)), int(e.frame->Current().GetByte(0xFEB)));
  }
};

int main(int argc, char** argv) {
  HelpAboutTest test;
  return test::RunQtTest(test, argc, argv);
}

#include "HelpAboutTest.moc"
