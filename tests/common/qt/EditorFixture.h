// The editor as the Qt tests meet it: the process-wide objects (timers, text
// stores, message bus), the editor's main frame and its main window built
// from the shipped resources, shown and active on the offscreen platform,
// with settings in memory and message boxes and file dialogs answered from
// scripts. Drive it as a person does with UserInput and Menus
// (UserInput.h): keys through the focused window, each modifier its own
// press and release, menus opened and chosen by keys or the mouse.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "app/qt/EditorFrame.h"
#include "app/qt/QtTimerService.h"
#include "app/qt/TForm1.h"
#include "base/AppSettings.h"
#include "base/Dialogs.h"
#include "base/FileDialogs.h"
#include "base/SettingsBackend.h"
#include "common/TestSupport.h"
#include "common/qt/UserInput.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

class QAction;
class QMenu;
class QWidget;
class QTreeWidgetItem;

namespace twk {
class Sheet;
class cuiGrid;
}  // namespace twk

namespace twk::test {

// Boxes answered from a script (empty: OK, or Cancel where offered); every
// text and icon shown is recorded. With `showBoxes` each box is a real
// message box over `parent` (or the window that is active while `parent` is
// disabled, as the program puts it), answered with a click on its button;
// `clickable` records whether that button could be clicked.
class RecordedBoxes : public Dialogs {
 public:
  MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  std::deque<MsgAnswer> answers;
  std::vector<std::string> texts;
  std::vector<MsgIcon> icons;
  bool showBoxes = false;
  QWidget* parent = nullptr;
  std::vector<bool> clickable;
};

class EditorFixture {
 public:
  struct Options {
    WindowBounds bounds{10, 10, 800, 600};
    int splitterV = AppSettings::kDefaultSplitterV;
    // Runs on the settings before the frame is built.
    std::function<void(AppSettings&)> settings = nullptr;
    // Message boxes are real boxes answered with their buttons.
    bool realBoxes = false;
  };
  EditorFixture();
  explicit EditorFixture(const Options& options);
  ~EditorFixture();
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;

  // False when the window could not be shown and activated.
  bool Ready() const { return ready_; }

  // ---- a person's input (see UserInput)
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { UserInput::Press(key, mods); }
  static void Type(const QString& text) { UserInput::Type(text); }

  // ---- the window's parts
  // The menu bar's menu with this title ('&' removed), and its item with
  // this caption (shortcut text removed).
  QMenu* TopMenu(const QString& title) const;
  static QAction* Item(QMenu* menu, const QString& caption);
  QTreeWidgetItem* Node(const QString& text) const;
  // The status line's text.
  std::string StatusText() const;

  // ---- sheets
  // Selects a tree node from the program and waits until its sheet is open.
  bool OpenByTree(const QString& text, const std::string& address);
  // Opens a sheet as a person does (a click on its tree node), waits for it
  // and clicks its current cell, which gives the grid the keyboard focus.
  bool OpenSheet(const QString& node, const std::string& address);
  Sheet* CurrentSheet() const;
  cuiGrid* Grid() const;
  // The cell's text as shown (surrounding blanks removed).
  std::string Shown(int col, int row) const;
  // Brings a cell into view and clicks it.
  bool ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The middle of a cell in the grid's viewport.
  QPoint CellCentre(int col, int row) const;
  // The row of the channel sheet that shows `slot` (-1 when none does).
  int RowOfSlot(int slot) const;
  // A value committed to a cell of the document as the grid hands it over,
  // for setting up a sheet (tests drive the open sheet through real events).
  static void Commit(int category, int label, int index, const std::string& text);

  QtTimerService timers;
  RecordedBoxes dialogs;
  test::ScriptedFileDialogs files;
  MemorySettingsBackend store;
  AppSettings settings{store, ScreenSize{1280, 1024}};
  TextStore mainText, helpText;
  MessageBus bus{timers};
  std::unique_ptr<EditorFrame> frame;
  std::unique_ptr<TForm1> window;

 private:
  bool ready_ = false;
};

// A Qt test's main: settings, caches, data and runtime files in a temporary
// folder, the offscreen platform unless another is set.
int RunQtTest(QObject& test, int argc, char** argv);

}  // namespace twk::test
