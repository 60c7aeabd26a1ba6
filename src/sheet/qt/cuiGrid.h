// The grid widget of a sheet: it shows the sheet's grid model, paints every
// visible cell through the sheet (CellPainter on a QtCanvas) and turns keys,
// mouse clicks, popup menu choices and the inline editor's committed text
// into calls of its GridController, which runs the action protocol, the
// selection and the stepping. The widget keeps what is Qt's: scroll bars,
// the inline editor, the per-cell popup menu, mouse drags and column
// borders.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sheet/CellAccess.h"
#include "sheet/GridController.h"
#include "sheet/GridModel.h"
#include "sheet/MenuBuilder.h"
#include "sheet/qt/QtCanvas.h"

class QContextMenuEvent;
class QLineEdit;
class QMenu;
class QTimer;

namespace twk {

class Sheet;
struct Message;

class cuiGrid : public QAbstractScrollArea, public GridWidget {
  Q_OBJECT
 public:
  // `canvas` measures and paints the cells (owned by the sheet's widgets).
  cuiGrid(Sheet& sheet, QtCanvas& canvas, QWidget* parent);
  ~cuiGrid() override;

  Sheet& GetSheet() const { return sheet_; }
  GridModel& Model() const;
  GridController& Controller() override { return controller_; }

  // ---- operations of the sheet (the controller's) ----
  void Act(int col, int row, int key, int command, const std::string* text = nullptr) {
    controller_.Act(col, row, key, command, text);
  }
  void FocusTo(int col, int row, bool scroll) { controller_.FocusTo(col, row, scroll); }
  bool FocusCell(int category, int label, std::int32_t index) {
    return controller_.FocusCell(category, label, index);
  }
  bool MultiSelectionActive() const { return controller_.MultiSelectionActive(); }
  bool Attached() const { return controller_.Attached(); }
  bool Busy() const { return controller_.Busy(); }
  void SetPopupDone(std::function<void()> fn) { controller_.SetPopupDone(std::move(fn)); }
  std::string DisplayTextOf(CellDescriptor& cell, int value) {
    return controller_.DisplayTextOf(cell, value);
  }

  bool EditorOpen() const;
  QLineEdit* Editor() const { return editor_; }
  void ScrollHome();
  // The current cell's popup menu (null when none is built).
  MenuBuilder* PopupBuilder() const { return builder_.get(); }
  MenuItem& PopupRoot() { return popupRoot_; }
  // Opens the cell's popup menu at a viewport position (it stays open when
  // this returns; a choice runs once the menu has closed), or at the
  // current cell (the Menu key, Shift+F10).
  void ShowPopupMenu(const QPoint& pos);
  void ShowPopupMenuAtCurrentCell();
  // The viewport rectangle of a cell in global coordinates.
  QRect GlobalCellRect(int col, int row) const;
  // Keeps the scroll bars in step with the model.
  void SyncScrollBars();
  // Cuts the grid off its sheet before the sheet goes (the grid itself is
  // deleted later: it may be inside one of its own event handlers).
  void Detach();

  // As small as a grid of one small cell may be: a popup list or a sheet
  // dialog is exactly as large as its cells (the scroll area's own minimum
  // makes room for scroll bars this grid may not have).
  QSize minimumSizeHint() const override { return QSize(8, 8); }

  // GridView
  void InvalidateCell(int col, int row) override;
  void InvalidateAll() override;
  void LayoutChanged() override;
  void CurrentChanged(int oldCol, int oldRow) override;
  // GridWidget
  void ShowEditor(int col, int row, const Rect& rect, const std::string& text, int selStart,
                  int selLength) override;
  // Hides the inline editor; with `commit` its text goes to the handler.
  void CloseEditor(bool commit) override;
  void RefreshPopupMenu(bool force) override;
  bool SelectionExtending() const override;
  void ShowRepeatStep(int pauseMs) override;

 protected:
  bool event(QEvent* e) override;
  // A cell with a warning or error mark says why in its tooltip.
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  using PopupOffer = GridController::PopupOffer;

  static void OnBus(void* self, const Message& m);
  static void MenuClick(void* self, const CellDescriptor& cell);
  // Runs the command once the event that chose it is over (a menu's
  // choice arrives while the menu is still winding up).
  void QueuePopupCommand(int label, const PopupOffer& offer);
  // A key that is the shortcut of one of the cell's popup items runs it.
  bool PopupShortcut(const QKeyEvent* e);

  bool GridKey(int key, Qt::KeyboardModifiers mods);
  bool HeaderBorderAt(const QPoint& p, int& col) const;
  void FitColumn(int col);
  void ClearStatus();
  void DragScrollStep();
  void SyncScrollBarsOnce();
  Qt::KeyboardModifiers Modifiers() const;

  Sheet& sheet_;
  QtCanvas& canvas_;
  GridController controller_;
  bool syncing_ = false;
  bool resyncPending_ = false;
  bool buttonHeld_ = false;
  bool pressMovedFocus_ = false;  // the last press moved the focus
  const CellDescriptor* lastPopupCell_ = nullptr;
  std::string lastPopupKey_;
  MenuItem popupRoot_;
  std::unique_ptr<MenuBuilder> builder_;
  // The offer of the Edit menu's mirrored items: the state when the menu
  // last asked for this grid's cell (it does before it shows).
  PopupOffer mirroredOffer_;
  QLineEdit* editor_ = nullptr;
  int editCol_ = -1, editRow_ = -1;
  bool closingEditor_ = false;
  int lastMouseCol_ = -1, lastMouseRow_ = -1;
  int resizeCol_ = -1;  // the column whose border is dragged
  int resizeStartX_ = 0, resizeStartWidth_ = 0;
  bool subscribed_ = false;
  // Modifiers of the key or mouse event being handled (Shift extends a
  // selection).
  Qt::KeyboardModifiers eventMods_;
  bool haveEventMods_ = false;
  // Dragging beyond the edge: one navigation step per timer event.
  QTimer* dragScroll_ = nullptr;
  int dragDx_ = 0, dragDy_ = 0;
};

}  // namespace twk
