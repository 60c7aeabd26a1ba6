// A person's keyboard and mouse for the widget tests.
//
// Input goes the way the platform delivers it. Keys enter through the window
// that has the keyboard focus, so that Qt hands them on exactly as it does a
// keyboard's: to the keyboard grabber, to the open popup menu, else to
// QApplication::focusWidget(); shortcuts and menu mnemonics (Alt+E) are
// matched on the way. Every modifier is a key of its own, pressed before
// and released after the key it modifies. Mouse events enter through the
// window under the pointer (an open popup menu takes them, as Qt does).
// After each event the event loop runs once, as it does between two of a
// person's inputs (deferred deletions and zero timers included): a menu's
// choice thus arrives after the menu has closed and the focus has returned.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;
class QWindow;

namespace twk::test {

class UserInput {
 public:
  // A key with its modifiers: each modifier pressed in turn, the key
  // pressed and released, the modifiers released in reverse order.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // One key held down or let go on its own (a bare Shift, Ctrl, Caps Lock).
  static void KeyDown(Qt::Key key);
  static void KeyUp(Qt::Key key);
  // Types text on a US keyboard: a capital or a shifted sign with its own
  // Shift press and release around it.
  static void Type(const QString& text);

  // A click (press and release) at a position of a widget.
  static void Click(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void DoubleClick(QWidget* widget, QPoint pos);

  // Where the keys go now, as Qt would send them.
  static QWidget* KeyTarget();
  // The event loop's turn between two inputs.
  static void Settle();
  // Waits (running the event loop) until `done` holds; false on timeout.
  static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

 private:
  static void KeyEvent(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);
  static Qt::KeyboardModifiers held_;
};

// Menus as a person uses them.
class Menus {
 public:
  enum class How { Keys, Mouse };

  // The popup menu open now, or none.
  static QMenu* Open();
  // Opens a menu of the menu bar with Alt and its underlined letter, or
  // with a click on its title. Returns the menu that opened (none if none).
  static QMenu* OpenByKeys(QChar mnemonic);
  static QMenu* OpenByMouse(QMenuBar* bar, const QString& title);
  // Chooses an item of the open menu (its caption without '&' and without
  // the shortcut after a TAB): with the arrow keys until it is the active
  // item, then Return; or with a click on it. False when the menu has no
  // such item or shows it disabled (the menu then stays open).
  static bool Choose(QMenu* menu, const QString& caption, How how);
  // The captions of the menu's visible items in order ("-" for a separator).
  static QStringList Captions(const QMenu* menu);
  // Closes the open menus with Escape.
  static void CloseAll();
};

// Runs `fn` once a modal dialog is up (a modal dialog runs its own event
// loop: the input that opened it returns only when it has closed). Call it
// before the input that opens the dialog.
void WhenModal(std::function<void(QWidget* dialog)> fn, int timeoutMs = 5000);

}  // namespace twk::test
