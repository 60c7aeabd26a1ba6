// The editor as the Qt tests meet it: the main frame and main window built
// from the shipped resources on the offscreen platform, with message boxes
// and file dialogs answered from scripts, settings in memory, and helpers
// that act as a user does (tree clicks, keys sent to the focus widget with
// each modifier pressed and released on its own).
#pragma once

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/FileDialogs.h"
#include "app/SettingsBackend.h"
#include "app/qt/EditorFrame.h"
#include "app/qt/QtTimerService.h"
#include "app/qt/TForm1.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk::test {

// Boxes answered from a script (empty: OK, or Cancel where offered); every
// text and icon shown is recorded.
class RecordedBoxes : public Dialogs {
 public:
  MsgAnswer MessageBox(const std::string& text, const std::string&, MsgIcon icon,
                       MsgButtons buttons) override {
    texts.push_back(text);
    icons.push_back(icon);
    if (!answers.empty()) {
      const MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
  }
  std::deque<MsgAnswer> answers;
  std::vector<std::string> texts;
  std::vector<MsgIcon> icons;
};

struct EditorFixture {
  EditorFixture() {
    SetDefaultTimerService(&timers);
    SetTextStores(&mainText, &helpText);
    SetBus(&bus);
    settings.SetStopCheck([] { return false; });
    settings.left = 10;
    settings.top = 10;
    settings.width = 800;
    settings.height = 600;
    frame = std::make_unique<EditorFrame>(settings, dialogs, timers);
    frame->SetFileDialogs(&files);
    window = std::make_unique<TForm1>(*frame, settings);
  }
  ~EditorFixture() {
    window.reset();
    frame.reset();
    SetBus(nullptr);
    SetTextStores(nullptr, nullptr);
    SetDefaultTimerService(nullptr);
  }
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;

  // Selects the tree node as a click does and waits until its sheet is open.
  bool OpenByTree(const QString& text, const std::string& address) {
    for (QTreeWidgetItem* n : frame->Tree()->AllNodes())
      if (n->text(0) == text) {
        frame->Tree()->setCurrentItem(n);
        window->activateWindow();
        frame->Tree()->setFocus();
        return QTest::qWaitFor([&] { return frame->OpenSheetAddress() == address; }, 3000);
      }
    return false;
  }
  // A key as a keyboard sends it to the focus widget: each modifier pressed
  // on its own, the key, the modifiers released.
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    if (mods & Qt::ControlModifier) QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
    if (mods & Qt::AltModifier) QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    if (QApplication::focusWidget() != nullptr) w = QApplication::focusWidget();
    if (mods & Qt::AltModifier) QTest::keyRelease(w, Qt::Key_Alt);
    if (mods & Qt::ControlModifier) QTest::keyRelease(w, Qt::Key_Control);
  }
  // Characters typed into the focus widget.
  static void Type(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }

  QtTimerService timers;
  RecordedBoxes dialogs;
  ScriptedFileDialogs files;
  MemorySettingsBackend store;
  AppSettings settings{store, ScreenSize{1280, 1024}};
  TextStore mainText, helpText;
  MessageBus bus{timers};
  std::unique_ptr<EditorFrame> frame;
  std::unique_ptr<TForm1> window;
};

}  // namespace twk::test
