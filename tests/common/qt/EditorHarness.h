// The editor as the program runs it, for the widget tests: the process-wide
// objects (timers, text stores, message bus), the editor's main frame and
// its main window built from the shipped resources, shown and active on the
// offscreen platform, with settings in memory, scripted message boxes and
// file dialogs. Drive it with UserInput and Menus (UserInput.h).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/FileDialogs.h"
#include "app/SettingsBackend.h"
#include "app/WindowPlacement.h"
#include "app/qt/QtTimerService.h"
#include "common/TestSupport.h"
#include "common/qt/UserInput.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace twk {
class EditorFrame;
class Sheet;
class TForm1;
class cuiGrid;
}  // namespace twk

namespace twk::test {

class EditorHarness {
 public:
  struct Options {
    WindowBounds bounds{10, 10, 900, 650};
    int splitterV = AppSettings::kDefaultSplitterV;
    // Runs on the settings before the frame is built.
    std::function<void(AppSettings&)> settings;
    // Shows the window and waits until it is active (keys need it).
    bool activate = true;
  };
  EditorHarness();
  explicit EditorHarness(const Options& options);
  ~EditorHarness();
  EditorHarness(const EditorHarness&) = delete;
  EditorHarness& operator=(const EditorHarness&) = delete;

  EditorFrame& Frame() const { return *frame_; }
  TForm1& Window() const { return *window_; }
  AppSettings& Settings() { return settings_; }
  MemorySettingsBackend& Store() { return store_; }
  MessageBus& Bus() { return bus_; }
  // Answers the message boxes (empty: Ok, else Cancel) and records them.
  ScriptedDialogs& Boxes() { return boxes_; }
  ScriptedFileDialogs& Files() { return files_; }
  // False when the window could not be shown and activated.
  bool Ready() const { return ready_; }

  // ---- the window's parts
  // The menu bar's menu with this title ('&' removed), and its item with
  // this caption (shortcut text removed).
  QMenu* TopMenu(const QString& title) const;
  static QAction* Item(QMenu* menu, const QString& caption);
  QTreeWidgetItem* Node(const QString& text) const;
  // The status line's text.
  std::string StatusText() const;

  // ---- sheets
  // Opens a sheet as a person does (a click on its tree node), waits for it
  // and clicks its current cell, which gives the grid the keyboard focus.
  bool OpenSheet(const QString& node, const std::string& address);
  Sheet* CurrentSheet() const;
  cuiGrid* Grid() const;
  // The cell's text as shown (surrounding blanks removed).
  std::string Shown(int col, int row) const;
  // Brings a cell into view and clicks it (Shift: extends the selection).
  bool ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The middle of a cell in the grid's viewport.
  QPoint CellCentre(int col, int row) const;
  // The row of the channel sheet that shows `slot` (-1 when none does).
  int RowOfSlot(int slot) const;

 private:
  QtTimerService timers_;
  TextStore mainText_, helpText_;
  MessageBus bus_{timers_};
  MemorySettingsBackend store_;
  AppSettings settings_{store_, ScreenSize{1280, 1024}};
  ScriptedDialogs boxes_;
  ScriptedFileDialogs files_;
  std::unique_ptr<EditorFrame> frame_;
  std::unique_ptr<TForm1> window_;
  bool ready_ = false;
};

// A Qt test's main: settings, caches and runtime files in a temporary
// folder, the offscreen platform unless another is set.
int RunQtTest(QObject& test, int argc, char** argv);

}  // namespace twk::test
