// Undo and redo as a person uses them: a name typed into the INT channel
// sheet taken back with Ctrl+Z and brought back with Ctrl+Y or
// Ctrl+Shift+Z (keys through the focused window), the title's modified mark
// following the saved point, the Edit menu's captions and the toolbar's tips
// naming the steps, the cursor going to the changed cell, the tree following
// a plan switch that is undone.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWindow>

#include "app/qt/EditorFrame.h"
#include "app/qt/MainToolBar.h"
#include "app/qt/TForm1.h"
#include "common/qt/EditorFixture.h"
#include "sheet/Labels.h"
#include "sheet/Sheet.h"
#include "sheet/qt/SelectionPopup.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"

using namespace twk;
using test::EditorFixture;
using test::Menus;
using test::UserInput;

namespace {

constexpr int kColName = 6;  // the INT channel sheet's channel name column
constexpr int kSlot16 = 32;  // INT channel 16
const char* const kIntSheet = "GI_Sheet_IntCh";

QString Program() { return QString::fromStdString(MainText().GetFirstLine("GI_Sys_AppTitle")); }

// The Edit menu's item whose caption starts with `start`, opened by Alt+E;
// the menu is closed again.
struct EditItem {
  QString caption;
  bool enabled = false;
};
EditItem EditMenuItem(const QString& start) {
  EditItem found;
  QMenu* edit = Menus::OpenByKeys('E');
  if (edit == nullptr) return found;
  for (QAction* a : edit->actions()) {
    QString caption = a->text().section('\t', 0, 0);
    caption.remove('&');
    if (caption.startsWith(start)) {
      found = {caption, a->isEnabled()};
      break;
    }
  }
  Menus::CloseAll();
  return found;
}

QString ToolTipOf(EditorFixture& e, const QString& start) {
  for (const MainToolBar::Button& b : e.frame->Toolbar()->Buttons())
    if (b.action && b.action->toolTip().startsWith(start)) return b.action->toolTip();
  return {};
}

bool GridHasFocus(EditorFixture& e) {
  return UserInput::WaitFor([&] { return e.Grid() && QApplication::focusWidget() == e.Grid(); });
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void typedNameIsUndoneAndRedoneByKeys() {
    EditorFixture e;
    QVERIFY(e.Ready());
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    const int row = e.RowOfSlot(kSlot16);
    QVERIFY(row > 0);
    QVERIFY(e.ClickCell(kColName, row));
    const std::string old = e.Shown(kColName, row);
    QCOMPARE(EditMenuItem("Undo").enabled, false);
    QCOMPARE(ToolTipOf(e, "Undo"), QString("Undo"));

    UserInput::Type("HARBOUR");
    UserInput::Press(Qt::Key_Return);
    QCOMPARE(e.Shown(kColName, row), std::string("HARBOUR"));
    QVERIFY(e.window->isWindowModified());
    QCOMPARE(e.window->windowHandle()->title(), "Untitled* - " + Program());
    EditItem undo = EditMenuItem("Undo");
    QCOMPARE(undo.caption, QString("Undo Channel name 16"));
    QVERIFY(undo.enabled);
    QVERIFY(!EditMenuItem("Redo").enabled);
    QVERIFY(UserInput::WaitFor([&] { return ToolTipOf(e, "Undo") == "Undo Channel name 16"; }));

    // Ctrl+Z: the old name, and no modified mark (back where it was opened).
    e.Grid()->FocusTo(1, 1, true);  // the cursor elsewhere: undo brings it back
    QVERIFY(GridHasFocus(e));
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Shown(kColName, row), old);
    QVERIFY(!e.window->isWindowModified());
    QCOMPARE(e.window->windowHandle()->title(), "Untitled - " + Program());
    QCOMPARE(e.Grid()->Model().Col(), kColName);
    QCOMPARE(e.Grid()->Model().Row(), row);
    QCOMPARE(EditMenuItem("Redo").caption, QString("Redo Channel name 16"));
    QVERIFY(!EditMenuItem("Undo").enabled);
    QVERIFY(UserInput::WaitFor([&] { return ToolTipOf(e, "Redo") == "Redo Channel name 16"; }));

    // Ctrl+Y: the new name and the mark are back; Ctrl+Z, Ctrl+Shift+Z too.
    QVERIFY(GridHasFocus(e));
    UserInput::Press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.Shown(kColName, row), std::string("HARBOUR"));
    QVERIFY(e.window->isWindowModified());
    QCOMPARE(e.window->windowHandle()->title(), "Untitled* - " + Program());
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Shown(kColName, row), old);
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.Shown(kColName, row), std::string("HARBOUR"));
    QVERIFY(e.window->isWindowModified());

    // From the Edit menu, chosen by keys.
    QVERIFY(Menus::Choose(Menus::OpenByKeys('E'), "Undo Channel name 16", Menus::How::Keys));
    QCOMPARE(e.Shown(kColName, row), old);
    QVERIFY(!e.window->isWindowModified());
    // Nothing more to undo: Ctrl+Z changes nothing.
    QVERIFY(GridHasFocus(e));
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Shown(kColName, row), old);
    QVERIFY(!e.window->isWindowModified());
  }

  // While a name is being typed, Ctrl+Z belongs to the inline editor.
  void theInlineEditorKeepsItsOwnUndo() {
    EditorFixture e;
    QVERIFY(e.Ready());
    QVERIFY(e.OpenSheet("INT channels", kIntSheet));
    const int row = e.RowOfSlot(kSlot16);
    QVERIFY(e.ClickCell(kColName, row));
    UserInput::Type("ONE");
    UserInput::Press(Qt::Key_Return);
    QVERIFY(e.ClickCell(kColName, row));
    UserInput::Press(Qt::Key_Return);  // the editor opens with the name
    QVERIFY(e.Grid()->EditorOpen());
    UserInput::Type("X");
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(e.Grid()->EditorOpen());
    QCOMPARE(e.Shown(kColName, row), std::string("ONE"));
    QCOMPARE(EditMenuItem("Undo").caption, QString("Undo Channel name 16"));
  }

  // A plan switch undone: its sheet leaves the tree again.
  void theTreeFollowsAnUndonePlanSwitch() {
    EditorFixture e;
    QVERIFY(e.Ready());
    QVERIFY(e.OpenSheet("Options", "GI_Sheet_Option"));
    auto usaInTree = [&e] { return e.Node("USA channels") != nullptr; };
    const bool shown = usaInTree();
    int col = 0, row = 0;
    QVERIFY(e.CurrentSheet()->FindSelectable(-1, CL_ComExp_Usa, 0, col, row));
    QVERIFY(e.ClickCell(col, row));
    UserInput::Press(Qt::Key_Return);  // the selection list opens
    QVERIFY(UserInput::WaitFor([] { return SelectionPopup::Current() != nullptr; }));
    UserInput::Press(shown ? Qt::Key_Up : Qt::Key_Down);
    UserInput::Press(Qt::Key_Return);
    QVERIFY(UserInput::WaitFor([&] { return usaInTree() != shown; }));
    QCOMPARE(EditMenuItem("Undo").caption, QString("Undo USA channel plan"));
    QVERIFY(GridHasFocus(e));
    UserInput::Press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(UserInput::WaitFor([&] { return usaInTree() == shown; }));
    QVERIFY(!e.window->isWindowModified());
    QVERIFY(GridHasFocus(e));
    UserInput::Press(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(UserInput::WaitFor([&] { return usaInTree() != shown; }));
    QVERIFY(e.window->isWindowModified());
  }
};

int main(int argc, char** argv) {
  UndoTest test;
  return test::RunQtTest(test, argc, argv);
}

#include "UndoTest.moc"
