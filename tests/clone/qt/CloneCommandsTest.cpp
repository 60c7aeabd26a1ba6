// The editor's clone commands against the radio simulator on its
// pseudo-terminal: a read fills the document (modified, untitled), a failed
// read shows the error box and leaves the document alone, a write sends the
// image, and the COM selection entry rules.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>
#include <deque>
#include <memory>

#include "app/qt/EditorFrame.h"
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
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"

using namespace twk;

namespace {

using test::EditorFixture;

// The editor with its transfers untraced.
struct Editor : EditorFixture {
  Editor() { frame->Clone().Control().SetTracing(false); }
  void Run(int label, int index = 0) { frame->RunCommand(label, index, ""); }
};

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void open(const QUrl& url) { urls.push_back(url); }
  std::vector<QUrl> urls;
};

// The backups in `folder`, in name order.
QStringList Backups(const QString& folder) {
  return QDir(folder).entryList({"*.cln"}, QDir::Files, QDir::Name);
}

// A clone file in `dir` holding the editor's current image with the byte at
// `address` changed: what the simulated radio serves. `radio` gets the image.
std::string RadioFile(Editor& e, const QTemporaryDir& dir, int address, EepromImage& radio) {
  radio.Resize(e.frame->Current().Size());
  radio.Assign(e.frame->Current());
  radio.SetByte(address, radio.GetByte(address) ^ 0x01);
  const std::string path = (dir.path() + "/radio.cln").toStdString();
  return WriteCloneFile(path, radio, &e.dialogs) == 0 ? path : std::string();
}

}  // namespace

class CloneCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void readFillsTheDocumentAndMarksItModified() {
    QTemporaryDir dir;
    Editor e;
    // The radio holds the template with one changed byte.
    const int address = 0x3E0;
    EepromImage radio;
    const std::string in = RadioFile(e, dir, address, radio);
    test::SimProcess sim({"--in", in});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    const QString backups = dir.path() + "/backups";
    e.frame->Clone().SetBackupFolder(backups.toStdString());
    e.frame->SetFileName((dir.path() + "/doc.cln").toStdString());
    e.OpenSheet("INT channels", "GI_Sheet_IntCh");
    QVERIFY(!e.frame->Dirty());
    e.Run(CL_Menu_Clone_Read);
    QVERIFY(!e.window->isEnabled());  // disabled from the identification on
    QTRY_VERIFY_WITH_TIMEOUT(e.frame->Dirty() || !e.dialogs.texts.empty(), 15000);
    QVERIFY2(e.dialogs.texts.empty(), e.dialogs.texts.empty() ? "" : e.dialogs.texts[0].c_str());
    QCOMPARE(int(e.frame->Current().GetByte(address)), int(radio.GetByte(address)));
    QVERIFY(e.frame->IsUntitled());
    QVERIFY(e.window->isEnabled());
    QVERIFY(e.frame->Clone().ProgressWindow() == nullptr);
    // One backup, equal to what the radio holds.
    const QStringList saved = Backups(backups);
    QCOMPARE(saved.size(), 1);
    QVERIFY(saved[0].contains("_read_"));
    QCOMPARE(QString::fromStdString(e.frame->Clone().LastBackup()), backups + "/" + saved[0]);
    // The status line names it once the sheet is open again.
    QVERIFY(QTest::qWaitFor([&] { return e.frame->HasOpenSheet(); }, 3000));
    QTest::qWait(400);  // and after the warning refresh
    QCOMPARE(QString::fromStdString(e.frame->StatusLine().text), "Backup saved: " + backups + "/" + saved[0]);
    EepromImage backup;
    QCOMPARE(LoadCloneFile((backups + "/" + saved[0]).toStdString(), radio.Size(), backup, nullptr), 0);
    for (int a = 0; a < 0x1000; ++a) QCOMPARE(int(backup.GetByte(a)), int(radio.GetByte(a)));
  }

  void failedReadShowsTheErrorAndLeavesTheDocument() {
    QTemporaryDir dir;
    Editor e;
    test::SimProcess sim({"--no-answer"});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    e.frame->Clone().SetBackupFolder((dir.path() + "/backups").toStdString());
    e.frame->Clone().Control().SetTracing(true);
    EepromImage before(e.frame->Current().Size());
    before.Assign(e.frame->Current());
    e.Run(CL_Menu_Clone_Read);
    QTRY_VERIFY_WITH_TIMEOUT(!e.dialogs.texts.empty(), 15000);
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QVERIFY(e.dialogs.icons[0] == MsgIcon::Error);
    QVERIFY(e.dialogs.texts[0].find(MainText().GetLine("GI_Mess_CloneErr_Check", 0)) != std::string::npos);
    QVERIFY(e.frame->Current().Equals(before));
    QVERIFY(!e.frame->Dirty());
    QVERIFY(e.window->isEnabled());
    // The box names the serial trace of the failed transfer, for support.
    const std::string trace = e.frame->Clone().Control().LastTracePath();
    QVERIFY(!trace.empty());
    QVERIFY(QFile::exists(QString::fromStdString(trace)));
    QVERIFY2(e.dialogs.texts[0].find("for support:\n" + trace) != std::string::npos,
             e.dialogs.texts[0].c_str());
    QVERIFY(Backups(dir.path() + "/backups").isEmpty());  // nothing was read
  }

  // A port that cannot be opened: the box gives the system's reason and the
  // advice (here: no such device, and the ports there are).
  void portFailureShowsTheAdvice() {
    QTemporaryDir dir;
    Editor e;
    const std::string missing = (dir.path() + "/ttyUSB9").toStdString();
    e.frame->Clone().SetDevicePath(missing);
    e.Run(CL_Menu_Clone_Read);
    QTRY_VERIFY_WITH_TIMEOUT(!e.dialogs.texts.empty(), 5000);
    const std::string& box = e.dialogs.texts[0];
    QVERIFY2(box.find("could not be opened") != std::string::npos, box.c_str());
    QVERIFY2(box.find("Cannot open " + missing) != std::string::npos, box.c_str());
    QVERIFY2(box.find("There is no device " + missing + ".") != std::string::npos, box.c_str());
    QVERIFY(e.window->isEnabled());
  }

  void writeSendsTheImage() {
    QTemporaryDir dir;
    Editor e;
    const std::string out = (dir.path() + "/written.cln").toStdString();
    test::SimProcess sim({"--out", out});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    const QString backups = dir.path() + "/backups";
    e.frame->Clone().SetBackupFolder(backups.toStdString());
    const int address = 0x3E0;
    e.frame->Current().SetByte(address, e.frame->Current().GetByte(address) ^ 0x01);
    e.frame->CellActionDone();
    QVERIFY(e.frame->Dirty());
    // Cancel at the confirmation: nothing is sent.
    e.dialogs.answers = {MsgAnswer::Cancel};
    e.Run(CL_Menu_Clone_Write);
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QVERIFY(!e.frame->Clone().Control().Busy());
    e.dialogs.answers = {MsgAnswer::Ok};
    e.Run(CL_Menu_Clone_Write);
    const std::string done = MainText().GetSectionText("GI_Mess_CloneWrite_Succeeded");
    QTRY_VERIFY_WITH_TIMEOUT(e.dialogs.texts.size() >= 3, 15000);
    QCOMPARE(e.dialogs.texts.back(), done);
    QVERIFY(e.frame->Dirty());  // a write keeps the modified state
    // The simulator saves what it received after the write.
    EepromImage written;
    QTRY_VERIFY_WITH_TIMEOUT(LoadCloneFile(out, e.frame->Current().Size(), written, nullptr) == 0, 5000);
    for (int a = 0; a <= 0xFEB; ++a) QCOMPARE(int(written.GetByte(a)), int(e.frame->Current().GetByte(a)));
    // One backup (the cancelled attempt left none), equal to what was sent.
    const QStringList saved = Backups(backups);
    QCOMPARE(saved.size(), 1);
    QVERIFY(saved[0].contains("_write_"));
    EepromImage backup;
    QCOMPARE(LoadCloneFile((backups + "/" + saved[0]).toStdString(), written.Size(), backup, nullptr), 0);
    for (int a = 0; a <= 0xFEB; ++a) QCOMPARE(int(backup.GetByte(a)), int(written.GetByte(a)));
  }

  // An image with a data error (the INT P channel on a slot not in use) is
  // refused with the data error text before anything is sent.
  void writeRefusesAnImageWithAnError() {
    QTemporaryDir dir;
    Editor e;
    const std::string out = (dir.path() + "/written.cln").toStdString();
    test::SimProcess sim({"--out", out});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    e.frame->Current().SetWord(0x412, 0);  // INT P channel: slot 0, not in use
    e.frame->CellActionDone();
    e.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    e.Run(CL_Menu_Clone_Write);
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QCOMPARE(e.dialogs.texts[0], MainText().GetSectionText("GI_Mess_DataError"));
    QVERIFY(!e.frame->Clone().Control().Busy());
    QVERIFY(e.window->isEnabled());
    QTest::qWait(300);
    QVERIFY(!QFile::exists(QString::fromStdString(out)));
  }

  void infoOpensTheSheetDialogUntilClosed() {
    Editor e;
    test::SimProcess sim({});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    e.Run(CL_Menu_Clone_Info);
    QTRY_VERIFY_WITH_TIMEOUT(e.frame->Clone().InfoDialog() != nullptr || !e.dialogs.texts.empty(), 15000);
    QVERIFY(e.dialogs.texts.empty());
    QVERIFY(e.frame->Clone().Info().valid);
    QCOMPARE(e.frame->Clone().Info().block.size(), std::size_t(kIdBlockKept));
    QCOMPARE(e.frame->CloneInfoModel(), int(e.frame->Clone().Info().block[21]));
    QCOMPARE(e.frame->CloneInfoRevision(), int(e.frame->Clone().Info().block[1]));
    QVERIFY(!e.window->isEnabled());  // the dialog owns the window while it is up
    QWidget* dialog = e.frame->Clone().InfoDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Sized from the built sheet: the whole grid shows, without scroll bars
    // and without room to spare; no minimise or maximise box.
    auto* grid = dialog->findChild<cuiGrid*>();
    QVERIFY(grid);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->viewport()->width(), grid->Model().TotalWidth());
    QCOMPARE(grid->viewport()->height(), grid->Model().TotalHeight());
    QVERIFY(dialog->width() < grid->Model().TotalWidth() + 100);
    QVERIFY(dialog->windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Wholly on the work area.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->frameGeometry()));
    // The button closes it (Enter does: it is the default button).
    auto* ok = dialog->findChild<QPushButton*>("SheetDialogButton");
    QVERIFY(ok);
    QVERIFY(ok->isDefault());
    test::UserInput::Click(ok, ok->rect().center());
    QTRY_VERIFY(e.frame->Clone().InfoDialog() == nullptr);
    QVERIFY(e.window->isEnabled());
  }

  // The Port menu's high-speed item: off at first, toggled by a click and
  // shown checked; a Clone Read at high speed from a radio that stays at
  // 9600 baud reads at the standard speed and says so on the status line.
  void highSpeedItemAndFallback() {
    QTemporaryDir dir;
    Editor e;
    // A sheet open from the tree: the read closes it and the tick reopens it.
    e.window->show();
    for (QTreeWidgetItem* n : e.frame->Tree()->AllNodes())
      if (n->text(0) == "INT channels") e.frame->Tree()->setCurrentItem(n);
    QTRY_VERIFY_WITH_TIMEOUT(e.frame->HasOpenSheet(), 5000);
    QAction* item = nullptr;
    for (QAction* top : e.window->menuBar()->actions())
      if (top->menu() && top->text().remove('&') == "Port")
        for (QAction* a : top->menu()->actions())
          if (a->text().remove('&') == "High speed (38400 baud)") item = a;
    QVERIFY(item);
    QVERIFY(!item->isChecked());
    QCOMPARE(e.settings.comSpeedHigh, 0);
    item->trigger();
    QCOMPARE(e.settings.comSpeedHigh, 1);
    QVERIFY(item->isChecked());

    const int address = 0x3E0;
    EepromImage radio;
    const std::string in = RadioFile(e, dir, address, radio);
    test::SimProcess sim({"--in", in, "--refuse-high-speed"});
    QVERIFY(sim.Ok());
    e.frame->Clone().SetDevicePath(sim.Path());
    e.Run(CL_Menu_Clone_Read);
    QTRY_VERIFY_WITH_TIMEOUT(e.frame->Dirty() || !e.dialogs.texts.empty(), 15000);
    QVERIFY2(e.dialogs.texts.empty(), e.dialogs.texts.empty() ? "" : e.dialogs.texts[0].c_str());
    QCOMPARE(int(e.frame->Current().GetByte(address)), int(radio.GetByte(address)));
    // Still there once the tick has reopened the sheet (which clears it).
    QTRY_VERIFY_WITH_TIMEOUT(e.frame->HasOpenSheet(), 5000);
    QTest::qWait(200);
    QCOMPARE(QString::fromStdString(e.frame->StatusLine().text),
             QString::fromStdString(MainText().GetFirstLine("GI_Mess_CloneSpeed_Fallback")));
    QVERIFY(e.frame->Clone().Control().FellBack());

    item->trigger();
    QCOMPARE(e.settings.comSpeedHigh, 0);
    QVERIFY(!item->isChecked());
  }

  // Clone > Open the backup folder: the folder is made when missing and
  // handed to the desktop; where it cannot be, a box names it.
  void openBackupFolderFromTheCloneMenu() {
    QTemporaryDir dir;
    Editor e;
    const QString folder = dir.path() + "/data/twk208/backups";
    e.frame->Clone().SetBackupFolder(folder.toStdString());
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QAction* item = nullptr;
    for (QAction* top : e.window->menuBar()->actions())
      if (top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->text().startsWith("Open the &backup folder")) item = a;
    QVERIFY(item);
    item->trigger();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), std::size_t(1));
    QCOMPARE(catcher.urls[0], QUrl::fromLocalFile(folder));
    QVERIFY(QDir(folder).exists());
    QVERIFY(e.dialogs.texts.empty());

    QFile blocker(dir.path() + "/file");  // a file where the folder would go
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    e.frame->Clone().SetBackupFolder((dir.path() + "/file/backups").toStdString());
    e.Run(CL_Menu_Clone_Info, kCloneInfoBackupFolder);
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QVERIFY(e.dialogs.texts[0].find((dir.path() + "/file/backups").toStdString()) != std::string::npos);
    QVERIFY(e.frame->Clone().InfoDialog() == nullptr);  // not Clone Info
  }

  void comEntries() {
    struct Case {
      const char* text;
      bool ok;
      int port;
      const char* path;
    } cases[] = {{" 12 ", true, 12, ""}, {"1", true, 1, ""},    {"256", true, 256, ""},
                 {"0", false, 0, ""},    {"257", false, 0, ""}, {"-3", false, 0, ""},
                 {"abc", false, 0, ""},  {"7x", true, 7, ""},   {" /dev/pts/3 ", true, 0, "/dev/pts/3"}};
    for (const Case& c : cases) {
      int port = -1;
      std::string path;
      QCOMPARE(ParseComEntry(c.text, &port, &path), c.ok);
      if (c.ok) {
        QCOMPARE(port, c.port);
        QCOMPARE(path, std::string(c.path));
      }
    }
    // Out of range: the message, the dialog stays open, the port unchanged.
    Editor e;
    ComSelectDialog dlg(3, "", e.dialogs, e.window.get());
    dlg.Edit()->setText("257");
    QVERIFY(!dlg.TryAccept());
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    dlg.Edit()->setText(" 12 ");
    QVERIFY(dlg.TryAccept());
    QCOMPARE(dlg.Port(), 12);
  }

  void progressCells() {
    QCOMPARE(CloneProgressBar::FilledCells(2048, 4096), 16);
    QCOMPARE(CloneProgressBar::FilledCells(0, 0), 0);
    QCOMPARE(CloneProgressBar::FilledCells(4096, 4096), 33);
  }
};

int main(int argc, char** argv) {
  CloneCommandsTest test;
  return test::RunQtTest(test, argc, argv);
}

#include "CloneCommandsTest.moc"
