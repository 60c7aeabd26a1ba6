#include "common/qt/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace twk::test {

Qt::KeyboardModifiers UserInput::held_ = Qt::NoModifier;

namespace {

Qt::KeyboardModifier ModifierOf(Qt::Key key) {
  switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
  }
}

// The window the platform sends keys to: the open popup's, else the
// window of the widget with the keyboard focus (the active window).
QWindow* KeyWindow() {
  if (QWidget* popup = QApplication::activePopupWidget())
    if (popup->windowHandle() != nullptr) return popup->windowHandle();
  if (QWidget* f = QApplication::focusWidget())
    if (f->window()->windowHandle() != nullptr) return f->window()->windowHandle();
  if (QWindow* w = QGuiApplication::focusWindow()) return w;
  if (QWidget* a = QApplication::activeWindow()) return a->windowHandle();
  return nullptr;
}

// The text a key press carries on X11 with these modifiers.
QString TextOf(Qt::Key key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    if (mods & Qt::ControlModifier) return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    const QChar c(char16_t('a' + (key - Qt::Key_A)));
    return shift ? QString(c.toUpper()) : QString(c);
  }
  if (mods & Qt::ControlModifier) return QString();
  switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(char16_t(0x1b)));
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Delete: return QString(QChar(char16_t(0x7f)));
    default: break;
  }
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QString(QChar(char16_t(key)));
  return QString();
}

}  // namespace

namespace {

// One key event waiting in the event queue. The keyboard's events of a key
// stroke all wait there at once, as the platform queues them: when the key
// press opens a modal window, its event loop takes the key's and the
// modifiers' releases before anything else happens in it.
class QueuedKey : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const int kind = QEvent::registerEventType();
    return static_cast<QEvent::Type>(kind);
  }
  QueuedKey(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, QString text)
      : QEvent(Kind()), press(press), key(key), modifiers(modifiers), text(std::move(text)) {}
  bool press;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// Hands the queued keys to the window that takes the keyboard when each
// one's turn comes.
class KeyDeliverer : public QObject {
 public:
  static KeyDeliverer& Instance() {
    static KeyDeliverer* d = new KeyDeliverer;
    return *d;
  }
  bool event(QEvent* e) override {
    if (e->type() != QueuedKey::Kind()) return QObject::event(e);
    auto* k = static_cast<QueuedKey*>(e);
    QWindow* window = KeyWindow();
    if (window == nullptr) {
      qWarning("UserInput: no window takes the keyboard");
      return true;
    }
    qt_handleKeyEvent(window, k->press ? QEvent::KeyPress : QEvent::KeyRelease, k->key, k->modifiers, k->text,
                      false, 1);
    return true;
  }
};

}  // namespace

void UserInput::KeyEvent(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QCoreApplication::postEvent(&KeyDeliverer::Instance(), new QueuedKey(press, key, modifiers, text));
}

void UserInput::KeyDown(Qt::Key key) {
  const Qt::KeyboardModifier m = ModifierOf(key);
  // A modifier's own press carries the modifiers held before it.
  KeyEvent(true, key, held_, TextOf(key, held_ | m));
  held_ |= m;
  Settle();
}

void UserInput::KeyUp(Qt::Key key) {
  const Qt::KeyboardModifier m = ModifierOf(key);
  // ... and its release those held with it.
  KeyEvent(false, key, held_, TextOf(key, held_));
  held_ &= ~Qt::KeyboardModifiers(m);
  Settle();
}

void UserInput::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  static const Qt::Key order[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta};
  const Qt::KeyboardModifiers before = held_;
  for (Qt::Key m : order) {
    if ((modifiers & ModifierOf(m)) && !(held_ & ModifierOf(m))) {
      KeyEvent(true, m, held_, QString());
      held_ |= ModifierOf(m);
    }
  }
  const QString text = TextOf(key, held_);
  KeyEvent(true, key, held_, text);
  KeyEvent(false, key, held_, text);
  for (int i = 3; i >= 0; --i) {
    const Qt::KeyboardModifier m = ModifierOf(order[i]);
    if ((modifiers & m) && !(before & m)) {
      KeyEvent(false, order[i], held_, QString());
      held_ &= ~Qt::KeyboardModifiers(m);
    }
  }
  Settle();
}

void UserInput::Type(const QString& text) {
  static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
  for (const QChar c : text) {
    const bool shift = c.isUpper() || shifted.contains(c);
    const Qt::Key key = Qt::Key(c.toUpper().unicode());
    if (shift) KeyDown(Qt::Key_Shift);
    const QString t(c);
    KeyEvent(true, key, held_, t);
    KeyEvent(false, key, held_, t);
    Settle();
    if (shift) KeyUp(Qt::Key_Shift);
  }
}

void UserInput::Click(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return;
  const QPoint at = widget->mapTo(top, pos);
  // The pointer is where the platform reports it (a popup menu compares
  // the pointer's position when it opened with the release's).
  QCursor::setPos(widget->mapToGlobal(pos));
  QTest::mouseMove(window, at);
  Settle();
  QTest::mousePress(window, button, modifiers, at);
  Settle();
  // A popup the press opened takes the release: Qt hands it over from the
  // window under the pointer.
  QWindow* releaseWindow = window;
  QPoint releaseAt = at;
  if (releaseWindow != nullptr) QTest::mouseRelease(releaseWindow, button, modifiers, releaseAt);
  Settle();
}

void UserInput::DoubleClick(QWidget* widget, QPoint pos) {
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return;
  QCursor::setPos(widget->mapToGlobal(pos));
  QTest::mouseDClick(window, Qt::LeftButton, {}, widget->mapTo(top, pos));
  Settle();
}

QWidget* UserInput::KeyTarget() {
  if (QWidget* g = QWidget::keyboardGrabber()) return g;
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
  return QApplication::focusWidget();
}

namespace {
// What a window manager does when the active window goes (the offscreen
// platform leaves no window active): the modal dialog still up, else the
// main window, becomes active again.
void ActivateLikeAWindowManager() {
  if (QGuiApplication::focusWindow() != nullptr || QApplication::activePopupWidget() != nullptr) return;
  QWidget* next = QApplication::activeModalWidget();
  if (next == nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowType() == Qt::Window && w->isEnabled()) {
        next = w;
        break;
      }
    }
  }
  if (next == nullptr) return;
  next->activateWindow();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
}  // namespace

void UserInput::Settle() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  ActivateLikeAWindowManager();
}

bool UserInput::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  return QTest::qWaitFor(done, timeoutMs);
}

// ---- menus -------------------------------------------------------------------------

namespace {

QString CaptionOf(const QAction* a) {
  QString t = a->text().section('\t', 0, 0);
  t.remove('&');
  return t;
}

QAction* ItemOf(const QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible() && CaptionOf(a) == caption) return a;
  return nullptr;
}

}  // namespace

QMenu* Menus::Open() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QMenu* Menus::OpenByKeys(QChar mnemonic) {
  UserInput::Press(Qt::Key(mnemonic.toUpper().unicode()), Qt::AltModifier);
  return Open();
}

QMenu* Menus::OpenByMouse(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions()) {
    if (a->menu() == nullptr || CaptionOf(a) != title) continue;
    UserInput::Click(bar, bar->actionGeometry(a).center());
    return Open();
  }
  return nullptr;
}

bool Menus::Choose(QMenu* menu, const QString& caption, How how) {
  if (menu == nullptr) return false;
  QAction* item = ItemOf(menu, caption);
  if (item == nullptr || !item->isEnabled()) return false;
  if (how == How::Mouse) {
    UserInput::Click(menu, menu->actionGeometry(item).center());
    return true;
  }
  // Down moves over the enabled items and wraps: one turn at most.
  for (int i = 0; i <= menu->actions().size() && menu->activeAction() != item; ++i)
    UserInput::Press(Qt::Key_Down);
  if (menu->activeAction() != item) return false;
  UserInput::Press(Qt::Key_Return);
  return true;
}

QStringList Menus::Captions(const QMenu* menu) {
  QStringList out;
  if (menu == nullptr) return out;
  for (const QAction* a : menu->actions()) {
    if (!a->isVisible()) continue;
    out << (a->isSeparator() ? QStringLiteral("-") : CaptionOf(a));
  }
  return out;
}

void Menus::CloseAll() {
  // Escape closes a menu, and once more leaves the menu bar.
  for (int i = 0; i < 5 && (Open() != nullptr || qobject_cast<QMenuBar*>(QApplication::focusWidget())); ++i)
    UserInput::Press(Qt::Key_Escape);
}

void WhenModal(std::function<void(QWidget* dialog)> fn, int timeoutMs) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, timeoutMs] {
    // Up and active (a window manager activates a dialog when it appears).
    QWidget* dialog = QApplication::activeModalWidget();
    const bool ready = dialog != nullptr && dialog->isActiveWindow();
    if (!ready && clock->elapsed() < timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    if (dialog != nullptr) fn(dialog);
  });
  timer->start();
}

}  // namespace twk::test
