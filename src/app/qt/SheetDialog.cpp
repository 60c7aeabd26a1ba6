#include "app/qt/SheetDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DialogPlacement.h"
#include "app/qt/TForm1.h"
#include "sheet/Sheet.h"
#include "sheet/qt/SheetView.h"
#include "text/TextStore.h"

namespace twk {

namespace {
constexpr int kPanelBorder = 8;   // between the panel's bevel and the sheet
constexpr int kButtonMargin = 5;  // between the button and the client edges
}  // namespace

void PlaceDialogOver(QWidget* dialog, QWidget* owner) {
  QSize frame(0, 0);
  WindowBounds o{0, 0, dialog->width(), dialog->height()};
  if (owner != nullptr) {
    const QRect r = owner->frameGeometry();
    o = WindowBounds{r.left(), r.top(), r.width(), r.height()};
    frame = r.size() - owner->geometry().size();
  }
  const WindowBounds b =
      PlaceDialog(dialog->width() + frame.width(), dialog->height() + frame.height(), o, PrimaryWorkArea());
  dialog->move(b.left, b.top);  // the frame's position
}

QDialog* OpenSheetDialog(QWidget* owner, const std::string& caption, TextStore& store,
                         const std::string& sheetKey, ImageList* images) {
  // A fixed dialog border, no minimise or maximise box.
  auto* dlg = new QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                     Qt::MSWindowsFixedSizeDialogHint);
  dlg->setObjectName("SheetDialog");
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowTitle(QString::fromLatin1(caption));
  auto* layout = new QVBoxLayout(dlg);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* panel = new QFrame(dlg);
  panel->setObjectName("SheetDialogPanel");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
  auto* view = new SheetView(panel, images);
  view->setObjectName("SheetDialogView");
  panelLayout->addWidget(view);
  layout->addWidget(panel);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QString::fromLatin1(store.GetFirstLine("GI_AppInd_Button_OkCancel")), dlg);
  ok->setObjectName("SheetDialogButton");
  ok->setDefault(true);  // Enter; Escape rejects the dialog
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::close);
  QObject::connect(dlg, &QDialog::rejected, dlg, &QDialog::close);

  SheetView::OpenOptions options;
  options.store = &store;
  if (view->Open(sheetKey, options) != nullptr) view->setFixedSize(view->WholeGridSize());
  layout->activate();
  PlaceDialogOver(dlg, owner);

  // The owner stays disabled while the dialog exists; the control of the
  // owner that had the keyboard focus gets it back afterwards.
  QWidget* focused = QApplication::focusWidget();
  QPointer<QWidget> focusBefore = (owner && focused && focused->window() == owner) ? focused : nullptr;
  if (owner) owner->setEnabled(false);
  dlg->setEnabled(true);  // Qt disabled it with its owner; a window can be enabled again
  QPointer<QWidget> ownerRef = owner;
  QObject::connect(dlg, &QObject::destroyed, [ownerRef, focusBefore] {
    if (!ownerRef) return;
    ownerRef->setEnabled(true);
    ownerRef->activateWindow();
    if (focusBefore && focusBefore->isEnabled() && focusBefore->isVisible())
      focusBefore->setFocus(Qt::OtherFocusReason);
  });
  dlg->show();
  ok->setFocus();
  return dlg;
}

}  // namespace twk
