// The bit-field window: a borderless popup over a byte cell of the EEPROM
// debug window showing the byte's eight bits (B7 ... B0, "o" when set). Space
// or a click toggles a bit; OK, Enter or the window losing the focus (a
// click elsewhere) hands the byte back to the cell once, as an ordinary
// change of the current image; Cancel and Escape drop it. kCommitEditors
// applies, kSheetDestroyed for the cell's grid drops it. The sheet comes from the OVL text
// the core generates, loaded into the window's own text store.
#pragma once

#include <QWidget>

#include "data/DocumentHooks.h"
#include "sheet/CellAccess.h"
#include "sheet/qt/SelectionPopup.h"
#include "text/TextStore.h"
#include "tools/BitField.h"

class QPushButton;

namespace twk {

class SheetView;
class cuiGrid;
struct Message;

class BitFieldWindow : public QWidget {
  Q_OBJECT
 public:
  // Opens the window for the byte cell of `ctx` (a cell of a cuiGrid) with
  // `value` = byte << 18; it deletes itself when it ends.
  static BitFieldWindow* Open(CellAccessContext& ctx, int value);
  // The window that is open now, or null.
  static BitFieldWindow* Current();
  ~BitFieldWindow() override;

  const BitFieldEdit& Edit() const { return edit_; }
  SheetView* View() const { return view_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  BitFieldWindow(CellAccessContext& ctx, int value, QWidget* owner);
  static void OnBus(void* self, const Message& m);
  // Carries out an ending of the edit (nothing once it has ended).
  void Finish(BitFieldEnd how);
  void Apply();
  void Place();

  TextStore store_;
  BitFieldEdit edit_;
  CellAccessContext owner_;  // the byte cell's context, as the grid filled it
  QRect cellGlobal_;
  SheetView* view_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The front end's popups with the maker tools' bit-field window.
class MakerPopupOpener : public QtPopupOpener {
 public:
  void OpenBitFieldPopup(CellAccessContext& ctx, int value) override;
};

}  // namespace twk
