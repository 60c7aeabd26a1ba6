/*
 * Creates and releases the Qt widgets a sheet shows in its host: an optional title frame and a
 * grid panel holding a cuiGrid. Both are stacked in the host's vertical layout and stay hidden
 * until ShowWidgets. The grid draws through canvas_, whose base font is the host's font. Release
 * deletes both frames, now or deferred, and resets every pointer so that widgets can be created
 * again.
 */
#include "sheet/qt/QtSheetWidgets.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "app/qt/TForm1.h"
#include "sheet/qt/cuiGrid.h"

namespace twk {

namespace {

QVBoxLayout* HostLayout(QWidget* host) {
  // Title and panel share this one layout, so a title created before the panel sits above it.
  auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
  if (layout == nullptr) {
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  return layout;
}

}  // namespace

QtSheetWidgets::QtSheetWidgets(QWidget* host) : host_(host), canvas_(host->font(), host) {}

QtSheetWidgets::~QtSheetWidgets() { Release(); }

void QtSheetWidgets::Release(bool deferred) {
  // The grid is detached before the frames go, since deleting the panel deletes the grid with it.
  if (grid_ != nullptr) grid_->Detach();
  for (QFrame* f : {title_, panel_}) {
    if (f == nullptr) continue;
    // Hiding and unparenting take the frame out of the layout at once, while the deletion waits
    // for the event loop.
    if (deferred) {
      f->hide();
      f->setParent(nullptr);
      f->deleteLater();
    } else {
      delete f;
    }
  }
  // The label and the grid were children of the frames and went with them, so only the pointers
  // are reset.
  title_ = nullptr;
  titleLabel_ = nullptr;
  panel_ = nullptr;
  grid_ = nullptr;
}

void QtSheetWidgets::CreateTitle(const std::string& text, const std::optional<Font>& font, Color color,
                                 int height) {
  title_ = new QFrame(host_);
  title_->setObjectName("SheetTitle");
  title_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  title_->setLineWidth(2);
  title_->setFixedHeight(height);
  title_->setAutoFillBackground(true);
  QPalette pal = title_->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  if (font) pal.setColor(QPalette::WindowText, ToQColor(font->color));
  title_->setPalette(pal);
  auto* layout = new QVBoxLayout(title_);
  layout->setContentsMargins(2, 0, 2, 0);
  titleLabel_ = new QLabel(ToQString(text), title_);
  titleLabel_->setTextFormat(Qt::PlainText);
  titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (font) titleLabel_->setFont(ToQFont(*font, host_->font()));
  layout->addWidget(titleLabel_);
  // Hidden until ShowWidgets, like the panel.
  title_->hide();
  HostLayout(host_)->addWidget(title_);
}

void QtSheetWidgets::CreateGridPanel(bool popupMode, Color background, const Font& font) {
  panel_ = new QFrame(host_);
  panel_->setObjectName("SheetGridPanel");
  panel_->setFrameStyle(QFrame::Panel | (popupMode ? QFrame::Raised : QFrame::Sunken));
  panel_->setLineWidth(popupMode ? 1 : 2);
  const QFont qf = ToQFont(font, host_->font());
  panel_->setFont(qf);
  // The canvas takes the host's font as its base; qf, the sheet font, goes only to the panel.
  canvas_.SetBaseFont(host_->font());
  auto* layout = new QVBoxLayout(panel_);
  // The frame draws the bevel; a popup panel adds a border of 2 inside it.
  const int border = popupMode ? 2 : 0;
  layout->setContentsMargins(border, border, border, border);
  // sheet_ is dereferenced here, so it must be set before this call.
  grid_ = new cuiGrid(*sheet_, canvas_, panel_);
  grid_->setObjectName("SheetGrid");
  QPalette pal = grid_->palette();
  pal.setColor(QPalette::Base, ToQColor(background));
  grid_->setPalette(pal);
  layout->addWidget(grid_);
  panel_->hide();
  // Stretch 1 gives the panel all the remaining height, while the title keeps its fixed height.
  HostLayout(host_)->addWidget(panel_, 1);
}

void QtSheetWidgets::ShowWidgets() {
  if (title_ != nullptr) title_->show();
  if (panel_ != nullptr) panel_->show();
  // Synced after the show, when the grid has its size.
  if (grid_ != nullptr) grid_->SyncScrollBars();
}

Size QtSheetWidgets::ParentSize() const { return Size{host_->width(), host_->height()}; }

void QtSheetWidgets::RefreshPopupMenu(bool force) {
  if (grid_ != nullptr) grid_->RefreshPopupMenu(force);
}

int QtSheetWidgets::TitleTextHeight(const std::optional<Font>& font) {
  const QFont qf = font ? ToQFont(*font, host_->font()) : host_->font();
  return QFontMetrics(qf).height();
}

}  // namespace twk
