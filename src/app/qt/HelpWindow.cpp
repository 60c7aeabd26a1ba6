#include "app/qt/HelpWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/HelpCommands.h"
#include "app/WindowPlacement.h"
#include "app/qt/ProgramIcon.h"
#include "app/qt/TForm1.h"
#include "base/AppSettings.h"
#include "text/HelpFile.h"

namespace twk {

namespace {

QString Label(HelpWindowText which) { return QString::fromLatin1(HelpWindowLabel(which)); }

// The search field hands Enter and Escape to the window's search.
class SearchField : public QLineEdit {
 public:
  SearchField(QWidget* parent, std::function<void(bool)> find, std::function<void()> close)
      : QLineEdit(parent), find_(std::move(find)), close_(std::move(close)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      find_((e->modifiers() & Qt::ShiftModifier) != 0);
      return;
    }
    if (e->key() == Qt::Key_Escape) {
      close_();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  std::function<void(bool)> find_;
  std::function<void()> close_;
};

constexpr int kDefaultWidth = 680;
constexpr int kDefaultHeight = 640;

}  // namespace

std::string HelpWindow::PlacementKeyPath() { return AppSettings::KeyPath("Help Window"); }

HelpWindow::HelpWindow(SettingsBackend& settings, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window), settings_(settings) {
  setObjectName("HelpWindow");
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
  setWindowTitle(Label(HelpWindowText::Caption));
  setWindowIcon(ProgramIcon());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("HelpToolBar");
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_ArrowBack), Label(HelpWindowText::Back));
  back_->setShortcut(QKeySequence::Back);
  back_->setEnabled(false);
  forward_ =
      toolbar_->addAction(style()->standardIcon(QStyle::SP_ArrowForward), Label(HelpWindowText::Forward));
  forward_->setShortcut(QKeySequence::Forward);
  forward_->setEnabled(false);
  contents_ =
      toolbar_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), Label(HelpWindowText::Contents));
  contents_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
  for (QAction* a : {back_, forward_, contents_})
    a->setToolTip(a->text() + " (" + a->shortcut().toString(QKeySequence::NativeText) + ")");
  layout->addWidget(toolbar_);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_, 1);

  // The search bar, hidden until Ctrl+F.
  findBar_ = new QWidget(this);
  findBar_->setObjectName("HelpFindBar");
  auto* findLayout = new QHBoxLayout(findBar_);
  findLayout->setContentsMargins(6, 4, 6, 4);
  auto* findLabel = new QLabel(Label(HelpWindowText::Find), findBar_);
  findEdit_ = new SearchField(
      findBar_, [this](bool backward) { Find(backward); }, [this] { CloseFindBar(); });
  findEdit_->setObjectName("HelpFindEdit");
  findEdit_->setClearButtonEnabled(true);
  findLabel->setBuddy(findEdit_);
  auto* next = new QToolButton(findBar_);
  next->setText(Label(HelpWindowText::FindNext));
  next->setObjectName("HelpFindNext");
  auto* previous = new QToolButton(findBar_);
  previous->setText(Label(HelpWindowText::FindPrevious));
  previous->setObjectName("HelpFindPrevious");
  findStatus_ = new QLabel(findBar_);
  findStatus_->setObjectName("HelpFindStatus");
  findLayout->addWidget(findLabel);
  findLayout->addWidget(findEdit_, 1);
  findLayout->addWidget(next);
  findLayout->addWidget(previous);
  findLayout->addWidget(findStatus_);
  findBar_->hide();
  layout->addWidget(findBar_);

  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(contents_, &QAction::triggered, this, [this] { ShowContents(); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(next, &QToolButton::clicked, this, [this] { Find(false); });
  connect(previous, &QToolButton::clicked, this, [this] { Find(true); });
  // Typing searches from where the last match began.
  connect(findEdit_, &QLineEdit::textEdited, this, [this] {
    QTextCursor c = browser_->textCursor();
    c.setPosition(c.selectionStart());
    browser_->setTextCursor(c);
    Find(false);
  });
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] { OpenFindBar(); });

  RestorePlacement(mainWindow);
}

HelpWindow::~HelpWindow() {
  if (isVisible()) SavePlacement();
}

bool HelpWindow::Load(const std::string& path) {
  if (path == path_) return true;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray html = file.readAll();
  anchors_.clear();
  for (const HtmlAnchor& a : ScanHtml(html.toStdString()).anchors) anchors_.insert(a.name);
  path_ = path;
  url_ = QUrl::fromLocalFile(QString::fromStdString(path));
  loaded_ = false;  // the first topic shown reads the file
  return true;
}

QString HelpWindow::CurrentAnchor() const { return browser_->source().fragment(); }

void HelpWindow::Navigate(const QString& anchor) {
  QUrl target = url_;
  if (!anchor.isEmpty()) target.setFragment(anchor);
  if (!loaded_) {
    // The first page of this file starts the history.
    browser_->setSource(target);
    browser_->clearHistory();
    loaded_ = true;
  } else if (browser_->source() == target) {
    // The same topic again: back to its start, wherever the reader scrolled.
    if (anchor.isEmpty())
      browser_->verticalScrollBar()->setValue(0);
    else
      browser_->scrollToAnchor(anchor);
  } else {
    browser_->setSource(target);
  }
  if (!isVisible()) show();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void HelpWindow::ShowContents() {
  const std::string top = HelpAnchor(0);
  Navigate(anchors_.count(top) ? QString::fromStdString(top) : QString());
  browser_->verticalScrollBar()->setValue(0);  // the page's top, above its anchor
}

void HelpWindow::ShowTopic(int context) {
  const std::string anchor = HelpAnchor(context);
  if (context == 0 || !anchors_.count(anchor)) return ShowContents();
  Navigate(QString::fromStdString(anchor));
}

void HelpWindow::OpenFindBar() {
  findBar_->show();
  findEdit_->setFocus(Qt::ShortcutFocusReason);
  findEdit_->selectAll();
}

void HelpWindow::CloseFindBar() {
  findBar_->hide();
  findStatus_->clear();
  browser_->setFocus();
}

void HelpWindow::Find(bool backward) {
  const QString text = findEdit_->text();
  findStatus_->clear();
  if (text.isEmpty()) return;
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (browser_->find(text, flags)) return;
  // Around the end (or the start) once.
  const QTextCursor before = browser_->textCursor();
  QTextCursor wrap = before;
  wrap.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  browser_->setTextCursor(wrap);
  if (browser_->find(text, flags)) return;
  browser_->setTextCursor(before);
  findStatus_->setText(Label(HelpWindowText::NotFound));
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  SavePlacement();
  event->accept();
}

void HelpWindow::RestorePlacement(QWidget* mainWindow) {
  const std::string key = PlacementKeyPath();
  WindowBounds b{
      AppSettings::ReadInteger(settings_, key, "Left"), AppSettings::ReadInteger(settings_, key, "Top"),
      AppSettings::ReadInteger(settings_, key, "Width"), AppSettings::ReadInteger(settings_, key, "Height")};
  const WorkArea area = PrimaryWorkArea();
  if (b.width < kMinTrackWidth || b.height < kMinTrackHeight) {
    // First time: beside the main window on its right, as far as the work
    // area allows.
    b.width = std::min(kDefaultWidth, area.right - area.left);
    b.height = std::min(kDefaultHeight, area.bottom - area.top);
    const QRect main = mainWindow ? mainWindow->frameGeometry() : QRect(area.left, area.top, 0, 0);
    b.left = std::min(main.right() + 1, area.right - b.width);
    b.top = main.top();
  }
  b = MoveOntoWorkArea(b, area);
  resize(b.width, b.height);
  move(b.left, b.top);
}

void HelpWindow::SavePlacement() {
  const QRect r = (isMaximized() || isMinimized() || isFullScreen()) ? normalGeometry() : geometry();
  if (!r.isValid()) return;
  const QPoint frameOffset = geometry().topLeft() - pos();  // move() takes the frame's corner
  const std::string key = PlacementKeyPath();
  AppSettings::WriteInteger(settings_, key, r.left() - frameOffset.x(), "Left");
  AppSettings::WriteInteger(settings_, key, r.top() - frameOffset.y(), "Top");
  AppSettings::WriteInteger(settings_, key, r.width(), "Width");
  AppSettings::WriteInteger(settings_, key, r.height(), "Height");
}

}  // namespace twk
