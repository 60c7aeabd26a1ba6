#include "common/qt/EditorFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "data/Labels.h"
#include "sheet/CellMarkup.h"
#include "sheet/Sheet.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"

namespace twk::test {

namespace {
bool NeverStopped() { return false; }

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}
}  // namespace

EditorFixture::EditorFixture() : EditorFixture(Options{}) {}

EditorFixture::EditorFixture(const Options& options) {
  SetDefaultTimerService(&timers);
  SetTextStores(&mainText, &helpText);
  SetBus(&bus);
  settings.SetStopCheck(NeverStopped);
  settings.left = options.bounds.left;
  settings.top = options.bounds.top;
  settings.width = options.bounds.width;
  settings.height = options.bounds.height;
  settings.splitterV = options.splitterV;
  if (options.settings) options.settings(settings);
  frame = std::make_unique<EditorFrame>(settings, dialogs, timers);
  frame->SetFileDialogs(&files);
  window = std::make_unique<TForm1>(*frame, settings);
  window->activateWindow();
  ready_ = QTest::qWaitForWindowActive(window.get());
}

EditorFixture::~EditorFixture() {
  Menus::CloseAll();
  window.reset();
  frame.reset();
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
  return QTest::qWaitFor([&] { return frame->OpenSheetAddress() == address; }, 3000);
}

bool EditorFixture::OpenSheet(const QString& node, const std::string& address) {
  QTreeWidgetItem* n = Node(node);
  NavigationTree* tree = frame->Tree();
  if (!n || !tree) return false;
  for (QTreeWidgetItem* p = n->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(n);
  UserInput::Click(tree->viewport(), tree->visualItemRect(n).center());
  if (!UserInput::WaitFor([&] { return frame->OpenSheetAddress() == address && Grid() != nullptr; }))
    return false;
  const GridModel& m = Grid()->Model();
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
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool EditorFixture::ClickCell(int col, int row, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers) {
  cuiGrid* g = Grid();
  if (!g) return false;
  GridModel& m = g->Model();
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
  for (int r = 0; r < s->RowCount(); ++r)
    for (int c = 0; c < s->ColCount(); ++c)
      if (s->CellAt(c, r).label == CL_ChList_No && s->CellAt(c, r).index == slot) return r;
  return -1;
}

int RunQtTest(QObject& test, int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return QTest::qExec(&test, argc, argv);
}

}  // namespace twk::test
