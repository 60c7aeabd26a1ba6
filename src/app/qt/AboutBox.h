// The about box: the program's icon, the text of "GI_App_About_Label_Reg"
// and one button ("GI_App_About_Button", the default and the cancel button:
// Enter and Escape close the box), laid out from the icon's size W x H:
// icon at (W/2, H/2); text at left icon + 1.5 W, top 0; button 2.5 W wide at
// left text's right + 2 W, top H/4; client area to the button's right + H/4
// and the text's bottom + H/2. It is centred over the main window and moved
// onto the work area.
//
// While it is open the main window is disabled (it is not modal: the event
// loop runs, and the help window stays usable); closing it enables the main
// window again and gives it the focus. Every character typed while the box
// has the focus goes to the frame's access word watch first.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

namespace twk {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  // `typed` receives every typed character; `mainWindow` owns the box.
  AboutBox(QWidget* mainWindow, const QIcon& icon, std::function<void(QObject*, int)> typed);
  ~AboutBox() override;

  QLabel* IconLabel() const { return icon_; }
  QLabel* TextLabel() const { return text_; }
  QPushButton* Button() const { return button_; }

  // Disables the main window and shows the box with the focus on its button.
  void Open();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void EnableMainWindow();

  QPointer<QWidget> main_;
  std::function<void(QObject*, int)> typed_;
  QLabel* icon_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace twk
