/*
 * Builds the Other port dialog's list of present serial ports and the cable search dialog.
 * PortListBox asks its lister for the ports when built and each second after, rebuilds its entries
 * only when a device or product differs, and keeps the chosen port across a rebuild; a selection
 * emits PortChosen and a double click PortAccepted. CableSearchDialog takes a snapshot of the
 * ports when Next is pressed, then polls the lister every 250 ms through a PortSearch until it
 * reports a new port, which accepts the dialog, or until the timeout, which returns to the unplug
 * step.
 */
#include "clone/qt/PortChoice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "text/TextStore.h"

namespace twk {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

constexpr int kRefreshMs = 1000;
constexpr int kPollMs = 250;

// Compares position by position, so the same ports listed in another order count as a change and
// rebuild the list.
bool SameDevices(const std::vector<SerialPortInfo>& a, const std::vector<SerialPortInfo>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].device != b[i].device || a[i].product != b[i].product) return false;
  return true;
}

}  // namespace

// For example, comPort 5 gives "5"; comPort 0 gives the device path as it stands.
std::string PortEntryValue(const SerialPortInfo& port) {
  return port.comPort > 0 ? std::to_string(port.comPort) : port.device;
}

// ---- the list ----------------------------------------------------------------------

PortListBox::PortListBox(PortLister lister, QWidget* parent)
    : QListWidget(parent), lister_(std::move(lister)), timer_(new QTimer(this)) {
  setObjectName("ComSelectPorts");
  setSelectionMode(QAbstractItemView::SingleSelection);
  Refresh();
  // A selection, also of the entry that was current before the selection
  // was cleared, is a choice.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (const auto port = Chosen()) emit PortChosen(*port);
  });
  // Enter is left to the dialog's default button (the choice is made by
  // then); a double click takes the port at once.
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The range check rejects the placeholder row shown when no port is present, since that row
    // lies past the end of ports_.
    const int r = row(item);
    if (r >= 0 && r < static_cast<int>(ports_.size())) emit PortAccepted(ports_[r]);
  });
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start(kRefreshMs);
}

bool PortListBox::Refresh() {
  std::vector<SerialPortInfo> now = lister_ ? lister_() : std::vector<SerialPortInfo>();
  // The count() test forces the first build even when the lister returns no ports; after that, the
  // placeholder row keeps count() above zero.
  if (count() > 0 && SameDevices(now, ports_)) return false;
  // Taken before ports_ is replaced, because Chosen() looks the current row up in ports_.
  const auto chosen = Chosen();
  ports_ = std::move(now);
  const QSignalBlocker quiet(this);  // rebuilding is not the user's choice
  clear();
  for (const auto& p : ports_) {
    auto* item = new QListWidgetItem(Text(PortEntryText(MainText(), p)), this);
    const std::string detail = PortDetailText(MainText(), p);
    if (!detail.empty()) item->setToolTip(Text(detail));
  }
  if (ports_.empty()) {
    auto* none = new QListWidgetItem(Text(MainText().GetFirstLine("GI_AppInd_Port_None")), this);
    // No flags make the placeholder unselectable, so Chosen() and the double click never report
    // it.
    none->setFlags(Qt::NoItemFlags);
  }
  // The earlier choice is found again by device, so it stays chosen when other ports appear or
  // vanish; when its port is gone, no row is current afterwards.
  if (chosen) {
    for (std::size_t i = 0; i < ports_.size(); ++i)
      if (ports_[i].device == chosen->device) setCurrentRow(static_cast<int>(i));
  }
  return true;
}

bool PortListBox::Choose(const std::string& device, int comPort) {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    const auto& p = ports_[i];
    // A given device decides alone; the COM number is compared only when the device is empty and
    // the number is positive.
    if ((!device.empty() && p.device == device) || (device.empty() && comPort > 0 && p.comPort == comPort)) {
      setCurrentRow(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

std::optional<SerialPortInfo> PortListBox::Chosen() const {
  const int r = currentRow();
  if (r < 0 || r >= static_cast<int>(ports_.size()) || !currentItem() || !currentItem()->isSelected())
    return std::nullopt;
  return ports_[r];
}

// ---- finding the cable -------------------------------------------------------------

CableSearchDialog::CableSearchDialog(PortLister lister, QWidget* owner, int timeoutMs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lister_(std::move(lister)),
      timeoutMs_(timeoutMs),
      timer_(new QTimer(this)) {
  setObjectName("CableSearchDialog");
  setWindowTitle(Text(MainText().GetFirstLine("GI_AppInd_Port_Find_Caption")));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName("CableSearchText");
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  // A minimum width of 44 'W' characters keeps the wrapped step texts from making the window
  // narrow and tall.
  text_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(44, 'W')));
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  next_ = new QPushButton(Text(MainText().GetLine("GI_AppInd_Port_Find_Buttons", 0)), this);
  next_->setObjectName("CableSearchNext");
  next_->setDefault(true);
  auto* cancel = new QPushButton(Text(MainText().GetLine("GI_AppInd_Port_Find_Buttons", 1)), this);
  cancel->setObjectName("CableSearchCancel");
  buttons->addWidget(next_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(next_, &QPushButton::clicked, this, [this] { Next(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
  ShowStep(MainText().GetSectionText("GI_AppInd_Port_Find_Unplug"), false);
  next_->setFocus(Qt::OtherFocusReason);
}

void CableSearchDialog::ShowStep(const std::string& text, bool waiting) {
  text_->setText(Text(text));
  // Next is hidden while waiting, so the snapshot cannot be retaken during a search; adjustSize
  // fits the window to the new text.
  next_->setVisible(!waiting);
  adjustSize();
}

void CableSearchDialog::Next() {
  // The ports now, with the cable unplugged: the one that appears next is it.
  search_.emplace(lister_ ? lister_() : std::vector<SerialPortInfo>());
  waitedMs_ = 0;
  ShowStep(MainText().GetSectionText("GI_AppInd_Port_Find_PlugIn"), true);
  timer_->start(kPollMs);
}

void CableSearchDialog::Poll() {
  if (!search_) return;
  // Time is counted in ticks, not by the clock: with the default 60000 ms the search gives up
  // after 240 polls.
  waitedMs_ += kPollMs;
  if (auto port = search_->Poll(lister_ ? lister_() : std::vector<SerialPortInfo>())) {
    timer_->stop();
    found_ = port;
    accept();
    return;
  }
  if (waitedMs_ >= timeoutMs_) {
    timer_->stop();
    search_.reset();
    // The relabelled button still calls Next, so pressing it takes a fresh snapshot.
    next_->setText(Text(MainText().GetLine("GI_AppInd_Port_Find_Buttons", 2)));
    // Try again starts over from the unplugged cable.
    ShowStep(MainText().GetSectionText("GI_AppInd_Port_Find_NotFound") + "\n\n" +
                 MainText().GetSectionText("GI_AppInd_Port_Find_Unplug"),
             false);
  }
}

}  // namespace twk
