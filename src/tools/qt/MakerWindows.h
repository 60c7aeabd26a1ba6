// The maker tools' windows: the free debug window (cuiDebugWin), the
// EEPROM debug window (cuiEeDebugWin) and the modal Debug compare window.
// Their behaviour (what the messages mean, where a byte sits, what the
// listing says) is in the core (tools/DebugWindows.h, tools/DebugCompare.h);
// these classes only show it.
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "tools/DebugWindows.h"

class QPlainTextEdit;
class QPushButton;

namespace twk {

class ImageList;
class SheetView;
class cuiGrid;
struct Message;

// A window that collects the text of every kDebugText message as a line
// (while it is open, the serial trace's lines are sent as kDebugText). Not modal;
// several may be open; it deletes itself when closed.
class cuiDebugWin : public QWidget {
  Q_OBJECT
 public:
  // Creates and shows one over `mainWindow` (0.8 of its height, at least 100
  // pixels, centred over it).
  static cuiDebugWin* Open(QWidget* mainWindow);
  ~cuiDebugWin() override;

  QPlainTextEdit* Text() const { return text_; }

 private:
  explicit cuiDebugWin(QWidget* owner);
  static void OnBus(void* self, const Message& m);

  QPlainTextEdit* text_ = nullptr;
  DebugTextFeed feed_;
};

// The whole current image as a hex sheet ("GI_Sheet_EeDebugWin"): an address
// column and 16 byte columns that edit like any cell, bytes that differ from
// the reference image in red. Modeless, the main window stays enabled; OK
// closes it, "Set Comp" makes the current image the reference, "Redraw"
// sends kPlanOptionsChanged. kEeDebugRefresh repaints it, kEeDebugFocus
// focuses the byte of
// an address. It deletes itself when closed.
class cuiEeDebugWin : public QDialog {
  Q_OBJECT
 public:
  static cuiEeDebugWin* Open(QWidget* mainWindow, ImageList* images);
  ~cuiEeDebugWin() override;

  SheetView* View() const { return view_; }
  cuiGrid* Grid() const;
  QPushButton* OkButton() const { return ok_; }
  QPushButton* SetCompButton() const { return setComp_; }
  QPushButton* RedrawButton() const { return redraw_; }

 private:
  cuiEeDebugWin(QWidget* owner, ImageList* images);
  static void OnBus(void* self, const Message& m);
  void Layout(QWidget* mainWindow);

  SheetView* view_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* setComp_ = nullptr;
  QPushButton* redraw_ = nullptr;
};

// Debug compare: the listing (one line each) in a modal window over
// `sheetArea` (global coordinates) of `mainWindow`, with a Close button.
void ShowDebugCompareWindow(QWidget* mainWindow, const QRect& sheetArea,
                            const std::vector<std::string>& lines);

}  // namespace twk
