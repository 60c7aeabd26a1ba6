// Printing in the editor on the offscreen platform, as a user does it: Ctrl+P
// on the open sheet (and Print all sheets from the File menu), the no-printer
// message, the PDF file's name, the preview driven by keys sent to the focus
// widget and by its buttons, the Setting dialog, and the PDF file the
// preview's Print writes (its pages counted by pdfinfo).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include "common/qt/EditorFixture.h"
#include "print/qt/PreviewWindow.h"
#include "print/qt/PrintCommands.h"
#include "sheet/Labels.h"

using namespace twk;

namespace {

// The editor with no printer installed (whatever this machine has).
struct Editor : test::EditorFixture {
  Editor() {
    frame->Print()->SetPrinterCheck([] { return false; });
  }
  // Runs `steps` inside the modal preview once it is up with the focus in
  // its page box; the window is closed afterwards if the steps left it open.
  void WhilePreview(std::function<void(PreviewWindow&)> steps) {
    frame->Print()->SetPreviewShown([steps](PreviewWindow& w) {
      QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.PageBox(); }, 3000));
      steps(w);
      if (w.isVisible()) w.close();
    });
  }
  // The pages go to `pdf`; the preview's Print is pressed at once and its
  // page count kept in `pages`.
  void PrintToPdf(const QString& pdf, int& pages) {
    files.answers = {pdf.toStdString()};
    WhilePreview([this, &pages](PreviewWindow& w) {
      pages = frame->Print()->Object().Preview()->PageCount();
      w.PrintButton()->click();
    });
  }
};

int PdfPages(const QString& path) {
  const std::string cmd = "pdfinfo '" + path.toStdString() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[256];
  int pages = -1;
  while (std::fgets(line, sizeof line, p))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(p);
  return pages;
}

}  // namespace

class PrintPreviewTest : public QObject {
  Q_OBJECT
 private slots:
  void ctrlPShowsTheNoPrinterMessageThenPrintsThePreviewsPagesToAPdf() {
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.OpenByTree("INT channels", "GI_Sheet_IntCh"));
    const QString pdf = dir.path() + "/int.pdf";
    e.files.answers = {pdf.toStdString()};
    int pages = 0, pagesAt8 = 0;
    bool ran = false;
    e.WhilePreview([&](PreviewWindow& w) {
      ran = true;
      PrintPreview& model = *e.frame->Print()->Object().Preview();
      pages = model.PageCount();
      QVERIFY2(pages >= 2 && pages < 7, qPrintable(QString::number(pages)));
      QCOMPARE(w.windowTitle(), QString("TW-K208 Memory Editor"));
      QVERIFY(!w.TopButton()->isEnabled() && !w.PreviousButton()->isEnabled());
      QCOMPARE(w.StatusPanel()->text(), QString(" 1 / %1").arg(pages));

      // 7 typed into the page box: the last page, Next and Last disabled.
      Editor::Key(Qt::Key_Backspace);
      Editor::Type("7");
      Editor::Key(Qt::Key_Return);
      QCOMPARE(w.PageBox()->text(), QString::number(pages));
      QCOMPARE(w.PageCountLabel()->text(), QString(" / %1").arg(pages));
      QCOMPARE(w.StatusPanel()->text(), QString(" %1 / %1").arg(pages));
      QVERIFY(!w.NextButton()->isEnabled() && !w.LastButton()->isEnabled());
      QVERIFY(w.TopButton()->isEnabled() && w.PreviousButton()->isEnabled());
      // Page Down on the last page keeps it.
      Editor::Key(Qt::Key_PageDown);
      QCOMPARE(model.CurrentPage(), pages - 1);
      // Letters never reach the page box; 0 shows the first page.
      Editor::Key(Qt::Key_Backspace);
      Editor::Type("x0");
      QCOMPARE(w.PageBox()->text(), QString("0"));
      Editor::Key(Qt::Key_Return);
      QCOMPARE(model.CurrentPage(), 0);
      QCOMPARE(w.PageBox()->text(), QString("1"));
      // Up and Down turn pages with Zoom up; Left and Right do nothing.
      Editor::Key(Qt::Key_Down);
      QCOMPARE(model.CurrentPage(), 1);
      Editor::Key(Qt::Key_Right);
      Editor::Key(Qt::Key_Up);
      QCOMPARE(model.CurrentPage(), 0);
      // With Zoom down the arrows scroll the page area instead.
      w.ZoomButton()->click();
      QTRY_VERIFY(w.PageArea()->verticalScrollBar()->maximum() > 0);
      Editor::Key(Qt::Key_Down);
      Editor::Key(Qt::Key_Down);
      QCOMPARE(model.CurrentPage(), 0);
      QVERIFY(w.PageArea()->verticalScrollBar()->value() > 0);
      Editor::Key(Qt::Key_Up);
      Editor::Key(Qt::Key_Up);
      QCOMPARE(w.PageArea()->verticalScrollBar()->value(), 0);
      w.ZoomButton()->click();
      w.NextButton()->click();
      QCOMPARE(model.CurrentPage(), 1);

      // Setting: from the third item (10 points) to the first (8 points).
      QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitFor([&] { return w.Setting() != nullptr; }, 3000));
        PreviewSettingDialog* s = w.Setting();
        QCOMPARE(s->Choice()->currentIndex(), 2);
        QCOMPARE(s->Choice()->currentText(), QString("3"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->Choice()));
        Editor::Key(Qt::Key_Up);
        Editor::Key(Qt::Key_Up);
        QCOMPARE(s->Choice()->currentIndex(), 0);
        s->OkButton()->click();
      });
      w.SettingButton()->click();
      pagesAt8 = model.PageCount();
      QVERIFY(pagesAt8 <= pages);
      QCOMPARE(model.CurrentPage(), 0);
      QCOMPARE(w.PageCountLabel()->text(), QString(" / %1").arg(pagesAt8));
      QCOMPARE(w.StatusPanel()->text(), QString(" 1 / %1").arg(pagesAt8));
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.PageBox()));
      w.PrintButton()->click();
    });
    Editor::Key(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(ran);
    QCOMPARE(e.dialogs.texts.size(), std::size_t(1));
    QCOMPARE(e.dialogs.texts[0], MainText().GetSectionText("GI_Sys_Printer_NoPrinter"));
    QVERIFY(e.dialogs.icons[0] == MsgIcon::Error);
    QCOMPARE(e.files.asked.size(), std::size_t(1));
    QCOMPARE(e.files.asked[0].request.defaultExtension, std::string("pdf"));
    QCOMPARE(e.settings.fontSizePrinter, 8);  // the Setting is kept
    QVERIFY(e.window->isEnabled());
    QCOMPARE(PdfPages(pdf), pagesAt8);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);  // no part file left
  }

  void printAllFromTheFileMenuPrintsEveryTreeSheetOnTicks() {
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.OpenByTree("INT channels", "GI_Sheet_IntCh"));
    const QString pdf = dir.path() + "/all.pdf";
    int pages = 0;
    e.PrintToPdf(pdf, pages);
    // File menu, then "Print a&ll sheets..." by its accelerator.
    Editor::Key(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_L);
    QTRY_VERIFY(pages > 0);
    QVERIFY(pages >= 12);  // every sheet of the tree
    QVERIFY(e.frame->Print()->Object().JobActive());
    QVERIFY(!e.window->isEnabled());
    QVERIFY(e.frame->Print()->Printing() != nullptr && e.frame->Print()->Printing()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!e.frame->Print()->Object().JobActive(), 20000);
    QVERIFY(e.window->isEnabled());
    QTRY_VERIFY(e.frame->Print()->Printing() == nullptr);
    QCOMPARE(PdfPages(pdf), pages);
  }

  void thePrintingDialogsButtonStopsAPrintAllJob() {
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.OpenByTree("INT channels", "GI_Sheet_IntCh"));
    const QString pdf = dir.path() + "/stopped.pdf";
    int pages = 0;
    e.PrintToPdf(pdf, pages);
    // Stopped after the first sheet: its pages are in the file.
    e.frame->RunCommand(CL_Menu_File_Print_All, 0, "");
    QVERIFY(e.frame->Print()->Printing() != nullptr);
    QTRY_VERIFY(e.frame->Print()->Object().JobPosition() >= 1);
    e.frame->Print()->Printing()->Button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e.frame->Print()->Object().JobActive(), 20000);
    QVERIFY(e.window->isEnabled());
    const int printed = PdfPages(pdf);
    QVERIFY2(printed >= 1 && printed < pages, qPrintable(QString("%1 of %2").arg(printed).arg(pages)));
    // Stopped before its first page: no file, and the one there is kept.
    const QString none = dir.path() + "/none.pdf";
    e.PrintToPdf(none, pages);
    e.frame->RunCommand(CL_Menu_File_Print_All, 0, "");
    e.frame->Print()->Printing()->Button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e.frame->Print()->Object().JobActive(), 20000);
    QVERIFY(e.window->isEnabled());
    QVERIFY(!QFile::exists(none));
    QCOMPARE(PdfPages(pdf), printed);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  void closingThePreviewPrintsNothing() {
    QTemporaryDir dir;
    Editor e;
    QVERIFY(e.OpenByTree("Weather channels", "GI_Sheet_WxCh"));
    const QString pdf = dir.path() + "/none.pdf";
    e.files.answers = {pdf.toStdString()};
    bool ran = false;
    e.WhilePreview([&](PreviewWindow& w) {
      ran = true;
      Editor::Key(Qt::Key_Escape);
      QTRY_VERIFY(!w.isVisible());
    });
    Editor::Key(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(ran);
    QVERIFY(e.window->isEnabled());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
};

int main(int argc, char** argv) {
  PrintPreviewTest test;
  return test::RunQtTest(test, argc, argv);
}

#include "PrintPreviewTest.moc"
