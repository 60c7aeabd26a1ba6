// Message boxes and the fatal stop's error box on Qt. On a platform without
// a screen (offscreen, minimal) nobody could answer a box, so the text goes
// to stderr instead and the default answer is taken, as in the headless tool.
#pragma once

#include <QString>
#include <memory>

#include "base/Dialogs.h"
#include "base/Fatal.h"

class QMessageBox;
class QWidget;

namespace twk {

// True when the Qt platform has no visible screen.
bool HeadlessPlatform();

// The parent of a box: the main window, or while it is disabled the active
// window (a box parented to a disabled window cannot be answered).
QWidget* BoxParent(QWidget* mainWindow);
// A message's text as a box shows it: a word that holds a '/' (a path such
// as /dev/ttyUSB0) is never broken across lines.
QString MessageBoxText(const std::string& text);
// The box for a message (not shown yet).
std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                            MsgButtons buttons, QWidget* parent);

class QtDialogs : public Dialogs {
 public:
  MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  // The parent of the boxes (the main window once it exists).
  void SetParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_ = nullptr;
  StderrDialogs headless_;
};

// Shows the text in an error box captioned with the program's file name and
// ends the process with status 3 at once: nothing is saved afterwards.
class QtFatalReporter : public FatalReporter {
 public:
  void Report(const std::string& text) override;
};

}  // namespace twk
