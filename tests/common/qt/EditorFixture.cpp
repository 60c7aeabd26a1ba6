/*
 * Builds and tears down the Qt editor for tests and reaches the window's parts as a person would.
 * The constructor installs the process-wide timer service, text stores and bus before the frame
 * and window exist, and the destructor removes them only after the window and frame are gone and
 * their deferred deletions have run. Sheet helpers open a sheet by clicking its tree node, then
 * locate cells through the grid's model, scrolling a cell into view before clicking it. Scripted
 * boxes can also be shown for real and answered by a timed click on their button.
 */
#include "common/qt/EditorFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/qt/QtDialogs.h"
#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/Sheet.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"

namespace twk::test {

namespace {
bool NeverStopped() { return false; }

// Removes spaces only, not tabs, from both ends: "  12 " becomes "12".
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}
}  // namespace

MsgAnswer RecordedBoxes::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                    MsgButtons buttons) {
  texts.push_back(text);
  icons.push_back(icon);
  // Without a scripted answer, an Ok-only box gets Ok and any other box gets Cancel; a scripted
  // answer replaces this.
  MsgAnswer wanted = buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
  if (!answers.empty()) {
    wanted = answers.front();
    answers.pop_front();
  }
  // Without real boxes the chosen answer is returned at once, as a pure script.
  if (!showBoxes) return wanted;
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, icon, buttons, BoxParent(parent));
  // The wanted answer maps onto a standard button; anything other than Ok, Yes or No is clicked as
  // Cancel.
  const QMessageBox::StandardButton button = wanted == MsgAnswer::Ok    ? QMessageBox::Ok
                                             : wanted == MsgAnswer::Yes ? QMessageBox::Yes
                                             : wanted == MsgAnswer::No  ? QMessageBox::No
                                                                        : QMessageBox::Cancel;
  // Once the box is up, a click on the button (when it can be clicked).
  QMessageBox* b = box.get();
  // The zero-delay timer fires inside exec's event loop once the box is up, and is tied to the
  // box's lifetime.
  QTimer::singleShot(0, b, [this, b, button] {
    const bool shown = QTest::qWaitForWindowExposed(b);
    QAbstractButton* target = b->button(button);
    // A button counts as clickable only if the box was exposed and both the button and the box are
    // enabled.
    clickable.push_back(shown && target != nullptr && target->isEnabled() && b->isEnabled());
    if (target != nullptr) UserInput::Click(target, target->rect().center());
    if (b->isVisible()) b->done(QMessageBox::Cancel);  // never left hanging
  });
  // exec returns the standard button the click chose, or Cancel from the fallback done call.
  switch (box->exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
}

EditorFixture::EditorFixture() : EditorFixture(Options{}) {}

EditorFixture::EditorFixture(const Options& options) {
  // The process-wide services are installed first and removed last in the destructor, so they
  // outlive the frame and window.
  SetDefaultTimerService(&timers);
  SetTextStores(&mainText, &helpText);
  SetBus(&bus);
  settings.SetStopCheck(NeverStopped);
  settings.left = options.bounds.left;
  settings.top = options.bounds.top;
  settings.width = options.bounds.width;
  settings.height = options.bounds.height;
  settings.splitterV = options.splitterV;
  // The caller's adjustment runs after the bounds and splitter are set, so it can override them,
  // and before the frame is built.
  if (options.settings) options.settings(settings);
  frame = std::make_unique<EditorFrame>(settings, dialogs, timers);
  frame->SetFileDialogs(&files);
  window = std::make_unique<TForm1>(*frame, settings);
  // The parent is set only once the window exists; real boxes are placed over it.
  dialogs.showBoxes = options.realBoxes;
  dialogs.parent = window.get();
  window->activateWindow();
  // Ready() reports false when the window never became active.
  ready_ = QTest::qWaitForWindowActive(window.get());
}

EditorFixture::~EditorFixture() {
  // Menus are closed and the boxes' parent cleared before the window is destroyed, so the boxes no
  // longer refer to it.
  Menus::CloseAll();
  dialogs.parent = nullptr;
  window.reset();
  frame.reset();
  // Runs the deleteLater deletions queued while the window and frame were torn down, before the
  // services are removed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetBus(nullptr);
  SetTextStores(nullptr, nullptr);
  SetDefaultTimerService(nullptr);
}

QMenu* EditorFixture::TopMenu(const QString& title) const {
  for (QAction* a : window->menuBar()->actions())
    if (a->menu() && a->text().remove('&') == title) return a->menu();
  return nullptr;
}

QAction* EditorFixture::Item(QMenu* menu, const QString& caption) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->text().remove('&').section('\t', 0, 0) == caption) return a;
  return nullptr;
}

QTreeWidgetItem* EditorFixture::Node(const QString& text) const {
  if (!frame->Tree()) return nullptr;
  for (QTreeWidgetItem* n : frame->Tree()->AllNodes())
    if (n->text(0) == text) return n;
  return nullptr;
}

std::string EditorFixture::StatusText() const { return frame->StatusLine().text; }

bool EditorFixture::OpenByTree(const QString& text, const std::string& address) {
  QTreeWidgetItem* n = Node(text);
  if (!n) return false;
  frame->Tree()->setCurrentItem(n);
  window->activateWindow();
  frame->Tree()->setFocus();
  // Waits up to 3 s for the frame to report the expected sheet address.
  return QTest::qWaitFor([&] { return frame->OpenSheetAddress() == address; }, 3000);
}

bool EditorFixture::OpenSheet(const QString& node, const std::string& address) {
  QTreeWidgetItem* n = Node(node);
  NavigationTree* tree = frame->Tree();
  if (!n || !tree) return false;
  // Every ancestor is expanded so the node has a visible rectangle to click.
  for (QTreeWidgetItem* p = n->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(n);
  UserInput::Click(tree->viewport(), tree->visualItemRect(n).center());
  if (!UserInput::WaitFor([&] { return frame->OpenSheetAddress() == address && Grid() != nullptr; }))
    return false;
  const GridModel& m = Grid()->Model();
  // Clicking the grid's current cell hands it the keyboard focus, which is waited for as well.
  return ClickCell(m.Col(), m.Row()) && UserInput::WaitFor([&] { return Grid()->hasFocus(); });
}

Sheet* EditorFixture::CurrentSheet() const {
  return frame->Sheets() ? frame->Sheets()->CurrentSheet() : nullptr;
}

cuiGrid* EditorFixture::Grid() const { return frame->Sheets() ? frame->Sheets()->Grid() : nullptr; }

std::string EditorFixture::Shown(int col, int row) const {
  cuiGrid* g = Grid();
  if (!g) return {};
  return Trim(g->DisplayTextOf(g->GetSheet().CellAt(col, row), 0));
}

QPoint EditorFixture::CellCentre(int col, int row) const {
  const Rect r = Grid()->Model().CellRect(col, row);
  // The integer midpoint of the cell rectangle: left 10 and right 31 give x 20.
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool EditorFixture::ClickCell(int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  cuiGrid* g = Grid();
  if (!g) return false;
  GridModel& m = g->Model();
  // A cell out of view has an empty rectangle; it is scrolled in, the scroll bars are synced, and
  // it is checked again before the click.
  if (m.CellRect(col, row).IsEmpty()) {
    m.ScrollIntoView(col, row);
    g->SyncScrollBars();
    g->viewport()->update();
  }
  if (m.CellRect(col, row).IsEmpty()) return false;
  UserInput::Click(g->viewport(), CellCentre(col, row), button, modifiers);
  return true;
}

int EditorFixture::RowOfSlot(int slot) const {
  Sheet* s = CurrentSheet();
  if (!s) return -1;
  // Rows are scanned top down; the first cell labelled CL_ChList_No whose index equals slot
  // decides the row.
  for (int r = 0; r < s->RowCount(); ++r)
    for (int c = 0; c < s->ColCount(); ++c)
      if (s->CellAt(c, r).label == CL_ChList_No && s->CellAt(c, r).index == slot) return r;
  return -1;
}

void EditorFixture::Commit(int category, int label, int index, const std::string& text) {
  CellDescriptor cell = CellActions::CellOf(category, label, index);
  // A fresh CellActions with the standard label handler commits the text to the cell resolved from
  // category, label and index.
  CellActions(StandardLabelHandler(), false).Commit(cell, text);
}

int RunQtTest(QObject& test, int argc, char** argv) {
  QTemporaryDir home;
  // All XDG folders point at one temporary folder that lives until qExec returns, so a run's
  // settings, caches and data are discarded.
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  // The offscreen platform is chosen only when none is set, so another platform can still be
  // forced.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return QTest::qExec(&test, argc, argv);
}

}  // namespace twk::test
