// The print preview window: one page at a time at the paper's real size on
// screen, with Print and Setting buttons, Top / Previous / Next / Last page
// buttons (toolbar images 13-16), the page box with the page count, Zoom
// (image 17) between the page fitted to the window and its actual size with
// scroll bars, and the status panel " page / pages". The window sees the
// keys before its controls (Page Up / Down, Enter in the page box, the
// arrows, and a filter on typed characters). The PrintPreview model decides
// everything; this class shows it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <string>

#include "print/PrintPreview.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace twk {

class QtImageList;

// The page image: the page bitmap fitted to the widget (centred, scaled in
// proportion), or at its actual size.
class PageImage : public QWidget {
  Q_OBJECT
 public:
  explicit PageImage(QWidget* parent = nullptr);
  void SetBitmap(const QPixmap& bitmap);
  void SetActualSize(bool on);
  bool ActualSize() const { return actualSize_; }
  QSize sizeHint() const override;
  // Where the page is drawn inside the widget.
  QRect PageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap bitmap_;
  bool actualSize_ = false;
};

// The Setting dialog: the print font size as items "1" to "5" (8 to 12
// points).
class PreviewSettingDialog : public QDialog {
  Q_OBJECT
 public:
  PreviewSettingDialog(int fontPoints, QWidget* owner);
  int FontPoints() const;
  QComboBox* Choice() const { return choice_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QComboBox* choice_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  // `images`: the main window's toolbar image list (not owned; may be null).
  PreviewWindow(PrintPreview& preview, const std::string& caption, const QtImageList* images, QWidget* owner);
  ~PreviewWindow() override;

  // Sizes the window for the page bitmap (never beyond the screen), places
  // it centred on the work area, renders the first page and runs modally.
  // True when Print was pressed.
  bool Run();
  bool PrintRequested() const { return printRequested_; }
  // Draws the current page and updates the controls.
  void Render();

  // The parts, for tests.
  QPushButton* PrintButton() const { return print_; }
  QPushButton* SettingButton() const { return setting_; }
  QToolButton* TopButton() const { return top_; }
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* LastButton() const { return last_; }
  QToolButton* ZoomButton() const { return zoom_; }
  QLineEdit* PageBox() const { return pageBox_; }
  QLabel* PageCountLabel() const { return pageCount_; }
  QLabel* StatusPanel() const { return status_; }
  QScrollArea* PageArea() const { return scroll_; }
  PageImage* Image() const { return image_; }
  const QPixmap& PageBitmap() const { return bitmap_; }
  // The Setting dialog while it is open.
  PreviewSettingDialog* Setting() const { return settingDialog_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OpenSetting();
  void SetZoom(bool actualSize);
  bool HandleKey(QKeyEvent* key);

  PrintPreview& preview_;
  bool printRequested_ = false;
  QPixmap bitmap_;
  QPushButton* print_;
  QPushButton* setting_;
  QToolButton* top_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* last_;
  QToolButton* zoom_;
  QLineEdit* pageBox_;
  QLabel* pageCount_;
  QLabel* status_;
  QLabel* fontStatus_;
  QWidget* topPanel_;
  QScrollArea* scroll_;
  PageImage* image_;
  PreviewSettingDialog* settingDialog_ = nullptr;
  bool filtering_ = false;
};

}  // namespace twk
