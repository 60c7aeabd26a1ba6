/*
 * Builds the whole editor for widget tests and drives it the way a person would. The constructor
 * first points the process-wide timer, text-store and bus hooks at this harness's members, then
 * builds the frame and then the window over it. The destructor undoes this in reverse order.
 * Lookups reach the window's parts through the menu bar, the frame's navigation tree and its sheet
 * view, and each returns null or an empty value when a part is absent. OpenSheet and ClickCell
 * send real clicks through UserInput and then wait for the editor to react.
 */
#include "common/qt/EditorHarness.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/qt/EditorFrame.h"
#include "app/qt/TForm1.h"
#include "data/Labels.h"
#include "sheet/CellMarkup.h"
#include "sheet/Sheet.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"

namespace twk::test {

namespace {
// Stop check handed to the settings; it always answers false.
bool NeverStopped() { return false; }

// Strips only space characters from both ends, not tabs, so "  12 " becomes "12".
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}
}  // namespace

EditorHarness::EditorHarness() : EditorHarness(Options{}) {}

EditorHarness::EditorHarness(const Options& options) {
  // These hooks are set before frame_ and window_ exist and cleared only after both are destroyed,
  // so neither ever sees them unset.
  SetDefaultTimerService(&timers_);
  SetTextStores(&mainText_, &helpText_);
  SetBus(&bus_);
  settings_.SetStopCheck(NeverStopped);
  settings_.left = options.bounds.left;
  settings_.top = options.bounds.top;
  settings_.width = options.bounds.width;
  settings_.height = options.bounds.height;
  settings_.splitterV = options.splitterV;
  // The callback runs after the bounds and splitter are copied, so it can override them, and
  // before the frame reads the settings.
  if (options.settings) options.settings(settings_);
  frame_ = std::make_unique<EditorFrame>(settings_, boxes_, timers_);
  frame_->SetFileDialogs(&files_);
  window_ = std::make_unique<TForm1>(*frame_, settings_);
  if (!options.activate) {
    ready_ = true;
    return;
  }
  window_->activateWindow();
  // qWaitForWindowActive gives false on timeout, and Ready() then reports false.
  ready_ = QTest::qWaitForWindowActive(window_.get());
}

EditorHarness::~EditorHarness() {
  // Escape presses close any open popup while the window still exists.
  Menus::CloseAll();
  // The window is built over *frame_, so it must go first.
  window_.reset();
  frame_.reset();
  // Objects queued with deleteLater are destroyed here, while the hooks still point at live
  // members.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetBus(nullptr);
  SetTextStores(nullptr, nullptr);
  SetDefaultTimerService(nullptr);
}

QMenu* EditorHarness::TopMenu(const QString& title) const {
  for (QAction* a : window_->menuBar()->actions())
    if (a->menu() && a->text().remove('&') == title) return a->menu();
  return nullptr;
}

QAction* EditorHarness::Item(QMenu* menu, const QString& caption) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->text().remove('&').section('\t', 0, 0) == caption) return a;
  return nullptr;
}

QTreeWidgetItem* EditorHarness::Node(const QString& text) const {
  if (!frame_->Tree()) return nullptr;
  // On duplicate texts the first node in AllNodes order wins.
  for (QTreeWidgetItem* n : frame_->Tree()->AllNodes())
    if (n->text(0) == text) return n;
  return nullptr;
}

std::string EditorHarness::StatusText() const { return frame_->StatusLine().text; }

bool EditorHarness::OpenSheet(const QString& node, const std::string& address) {
  QTreeWidgetItem* n = Node(node);
  NavigationTree* tree = frame_->Tree();
  if (!n || !tree) return false;
  // Expanding every ancestor lets the node get a visible rectangle to click.
  for (QTreeWidgetItem* p = n->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(n);
  UserInput::Click(tree->viewport(), tree->visualItemRect(n).center());
  // False when, within the default timeout, the frame never reports this address or no grid
  // appears.
  if (!UserInput::WaitFor([&] { return frame_->OpenSheetAddress() == address && Grid() != nullptr; }))
    return false;
  const GridModel& m = Grid()->Model();
  // Clicking the model's current cell gives the grid keyboard focus.
  return ClickCell(m.Col(), m.Row()) && UserInput::WaitFor([&] { return Grid()->hasFocus(); });
}

Sheet* EditorHarness::CurrentSheet() const {
  return frame_->Sheets() ? frame_->Sheets()->CurrentSheet() : nullptr;
}

cuiGrid* EditorHarness::Grid() const { return frame_->Sheets() ? frame_->Sheets()->Grid() : nullptr; }

std::string EditorHarness::Shown(int col, int row) const {
  cuiGrid* g = Grid();
  if (!g) return {};
  return Trim(g->DisplayTextOf(g->GetSheet().CellAt(col, row), 0));
}

QPoint EditorHarness::CellCentre(int col, int row) const {
  // Integer midpoint: left 10 and right 31 give x 20.
  const Rect r = Grid()->Model().CellRect(col, row);
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool EditorHarness::ClickCell(int col, int row, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers) {
  cuiGrid* g = Grid();
  if (!g) return false;
  GridModel& m = g->Model();
  // An empty rectangle means the cell is off-screen, so it is scrolled into view, the scroll bars
  // are synced, and the rectangle is checked again.
  if (m.CellRect(col, row).IsEmpty()) {
    m.ScrollIntoView(col, row);
    g->SyncScrollBars();
    g->viewport()->update();
  }
  if (m.CellRect(col, row).IsEmpty()) return false;
  UserInput::Click(g->viewport(), CellCentre(col, row), button, modifiers);
  return true;
}

// Scans row by row and returns the first row with a CL_ChList_No cell whose index is slot.
int EditorHarness::RowOfSlot(int slot) const {
  Sheet* s = CurrentSheet();
  if (!s) return -1;
  for (int r = 0; r < s->RowCount(); ++r)
    for (int c = 0; c < s->ColCount(); ++c)
      if (s->CellAt(c, r).label == CL_ChList_No && s->CellAt(c, r).index == slot) return r;
  return -1;
}

int RunQtTest(QObject& test, int argc, char** argv) {
  // The folder is deleted when this function returns; the variables are set before QApplication
  // exists so Qt reads them.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  // Set only when the variable is unset or empty.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return QTest::qExec(&test, argc, argv);
}

}  // namespace twk::test
