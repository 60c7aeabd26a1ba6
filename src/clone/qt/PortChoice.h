// Choosing the cable's port in the Other port dialog: the list of the serial
// ports present (kept current while the dialog is open) and the "find my
// cable" helper (unplug the cable, press Next, plug it in: the port that
// appears is the cable's).
#pragma once

#include <QDialog>
#include <QListWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clone/SerialPorts.h"

class QLabel;
class QPushButton;
class QTimer;

namespace twk {

// Where the lists of present ports come from: the system's by default;
// tests give their own.
using PortLister = std::function<std::vector<SerialPortInfo>()>;

// The ports present, one entry per port ("USB-Serial Controller
// (/dev/ttyUSB0) - COM5", the maker and USB ids as its tooltip). Re-reads
// the ports every second while shown; the chosen port stays chosen.
class PortListBox : public QListWidget {
  Q_OBJECT
 public:
  PortListBox(PortLister lister, QWidget* parent);
  // Reads the ports now; true when the list changed.
  bool Refresh();
  const std::vector<SerialPortInfo>& Ports() const { return ports_; }
  // Chooses the entry of `device` (or of the device of COM `comPort`);
  // false when no such port is present.
  bool Choose(const std::string& device, int comPort = 0);
  // The chosen port, if any.
  std::optional<SerialPortInfo> Chosen() const;

 signals:
  // A port was chosen by the user (click, keys) or by Choose.
  void PortChosen(const twk::SerialPortInfo& port);
  // A port was double-clicked.
  void PortAccepted(const twk::SerialPortInfo& port);

 private:
  PortLister lister_;
  std::vector<SerialPortInfo> ports_;
  QTimer* timer_;
};

// The text the Other port dialog's entry takes for a port: its COM number
// when our mapping gives it one (kept in the settings), else its device.
std::string PortEntryValue(const SerialPortInfo& port);

// "Find my cable": a small modal dialog in two steps. Unplug, Next; plug
// in: the port that appears is Found(). Gives up after `timeoutMs` with a
// message and a Try again button.
class CableSearchDialog : public QDialog {
  Q_OBJECT
 public:
  CableSearchDialog(PortLister lister, QWidget* owner, int timeoutMs = 60000);
  const std::optional<SerialPortInfo>& Found() const { return found_; }
  // The steps, for the buttons (and tests).
  void Next();

 private:
  void Poll();
  void ShowStep(const std::string& text, bool waiting);

  PortLister lister_;
  int timeoutMs_;
  int waitedMs_ = 0;
  std::optional<PortSearch> search_;
  std::optional<SerialPortInfo> found_;
  QLabel* text_;
  QPushButton* next_;
  QTimer* timer_;
};

}  // namespace twk
