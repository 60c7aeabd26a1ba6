// The help window: the user guide (the HTML help file beside the program)
// in a browser of its own, beside the main window and never blocking it.
// Topic n is the anchor "ctx" + n of the file; topic 0 is the contents.
// Back, Forward and Contents in its toolbar (also Alt+Left, Alt+Right and
// Alt+Home); Ctrl+F opens a search bar that finds text in the page (Enter:
// next, Shift+Enter: previous, both wrapping around; Escape closes the bar).
// The window keeps its size and position in the settings
// ("Software\Zelt\TW-K208\Help Window").
#pragma once

#include <QUrl>
#include <QWidget>
#include <set>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolBar;

namespace twk {

class SettingsBackend;

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // `settings` keeps the placement; `mainWindow` is where the window first
  // appears beside (it is not its owner: the help stays usable while the
  // main window is disabled).
  HelpWindow(SettingsBackend& settings, QWidget* mainWindow);
  ~HelpWindow() override;

  // Reads the help file (again when it is another path); false when it
  // cannot be read (the window keeps what it showed).
  bool Load(const std::string& path);
  // Shows the window (raised and active) at the contents, or at topic n;
  // a number without an anchor in the file shows the contents.
  void ShowContents();
  void ShowTopic(int context);

  // The anchor shown ("" at the top of the file), the browser and the
  // search bar's parts (tests).
  QString CurrentAnchor() const;
  QTextBrowser* Browser() const { return browser_; }
  QLineEdit* FindEdit() const { return findEdit_; }
  QWidget* FindBar() const { return findBar_; }
  QLabel* FindStatus() const { return findStatus_; }
  QToolBar* ToolBar() const { return toolbar_; }
  QAction* BackAction() const { return back_; }
  QAction* ForwardAction() const { return forward_; }
  QAction* ContentsAction() const { return contents_; }

  // The settings path of the placement.
  static std::string PlacementKeyPath();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Navigate(const QString& anchor);
  void OpenFindBar();
  void CloseFindBar();
  // Finds the search text from the cursor on (or back); wraps around once.
  void Find(bool backward);
  void RestorePlacement(QWidget* mainWindow);
  void SavePlacement();

  SettingsBackend& settings_;
  QTextBrowser* browser_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QAction* contents_ = nullptr;
  QWidget* findBar_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  QLabel* findStatus_ = nullptr;
  std::string path_;
  QUrl url_;
  bool loaded_ = false;
  std::set<std::string> anchors_;
};

}  // namespace twk
