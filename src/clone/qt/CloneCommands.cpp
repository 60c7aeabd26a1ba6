#include "clone/qt/CloneCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/qt/EditorFrame.h"
#include "app/qt/SheetDialog.h"
#include "app/qt/TForm1.h"
#include "base/AppSettings.h"
#include "data/ChangeSteps.h"
#include "data/Validation.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"
#include "sheet/qt/SheetView.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {

namespace {

constexpr const char* kInfoSheetKey = "GI_Sheet_CloneInfo";

std::string Title() { return MainText().GetFirstLine("GI_Sys_AppTitle"); }

// Strips the accelerator marks ("&x" shows x, "&&" shows "&").
QString WithoutAccelerators(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return QString::fromStdString(out);
}

}  // namespace

// ---- progress bar and window ---------------------------------------------------------

CloneProgressBar::CloneProgressBar(const cmcCloneControl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
  setFixedSize(256, 14);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int CloneProgressBar::FilledCells(int bytes, int expected) {
  if (expected <= 0) return 0;
  return static_cast<int>(static_cast<long long>(bytes) * 33 / expected);
}

void CloneProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The active colours: the window is disabled along with its owner.
  const QColor lit = palette().color(QPalette::Active, QPalette::Highlight);
  const QColor unlit = palette().color(QPalette::Active, QPalette::Base);
  const int filled = FilledCells(control_.DataBytes(), control_.ExpectedDataBytes());
  const int cell = (width() + 1) / 32;
  for (int i = 0; i < 32; ++i) {
    const int left = cell * i;
    const int gap = cell * (i + 1) - 1;
    p.fillRect(QRect(left, 0, gap - left, height()), i < filled ? lit : unlit);
    p.fillRect(QRect(gap, 0, 1, height()), unlit);
  }
}

CloneProgressWindow::CloneProgressWindow(const cmcCloneControl& control, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("CloneProgressWindow");
  setWindowTitle("Cloning");
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setFixedSize(258, 16);
  bar_ = new CloneProgressBar(control, panel);
  bar_->move(1, 1);
  panel->move(16, 8);
  setFixedSize(16 + 258 + 16, 8 + 16 + 24);
}

void CloneProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

// ---- COM selection -----------------------------------------------------------------

bool ParseComEntry(const std::string& text, int* port, std::string* path) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  const std::string t = text.substr(b, e - b);
  *port = 0;
  path->clear();
  if (t.find('/') != std::string::npos) {
    // A device path is absolute; "1/dev/ttyUSB0" (a number typed in front
    // of a path) must not become port 1 or a path nobody meant.
    if (t[0] != '/') return false;
    *path = t;
    return true;
  }
  // The leading decimal number, with its sign; 0 when there is none.
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  long long n = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && n <= 100000)
    n = n * 10 + (t[i++] - '0');
  if (negative) n = -n;
  if (n < 1 || n > 256) return false;
  *port = static_cast<int>(n);
  return true;
}

namespace {
// A fixed-size dialog with a title bar and a system menu holding only Close:
// no minimise or maximise box. (The hints take effect only with
// CustomizeWindowHint.)
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                         Qt::MSWindowsFixedSizeDialogHint;
// Long enough for any device path.
constexpr int kComEntryMaxLength = 255;
}  // namespace

ComSelectDialog::ComSelectDialog(int comPort, const std::string& devicePath, Dialogs& boxes, QWidget* owner,
                                 PortLister ports)
    : QDialog(owner, kDialogFlags), boxes_(boxes), lister_(std::move(ports)) {
  setObjectName("ComSelectDialog");
  setWindowTitle(QString::fromStdString(MainText().GetFirstLine("GI_AppInd_Opt_ComSel_Caption")));
  const QFontMetrics fm(font());
  const int h = fm.height();
  auto* label =
      new QLabel(WithoutAccelerators(MainText().GetSectionText("GI_AppInd_Opt_ComSel_Notice")), this);
  label->setTextFormat(Qt::PlainText);
  label->adjustSize();
  label->move(h, h);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("ComSelectEdit");
  // A number takes at most 4 characters, a device path more: the box
  // always takes a whole path (one cut short would name another device).
  edit_->setMaxLength(kComEntryMaxLength);
  edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit_->setText(devicePath.empty() ? QString::number(comPort) : QString::fromStdString(devicePath));
  const int editHeight = std::max(fm.height(), edit_->sizeHint().height());
  // Wide enough for a number and for a usual device path.
  const int editWidth = std::max(fm.horizontalAdvance("255WWWW"), fm.horizontalAdvance("/dev/ttyUSB127WW"));
  edit_->setGeometry(h + fm.horizontalAdvance("WW"), label->geometry().bottom() + 1 + h / 2, editWidth,
                     editHeight);
  // The ports present now, under the edit box, as wide as the notice (and
  // wide enough for a USB adapter's entry); the port in use chosen.
  auto* listTitle =
      new QLabel(QString::fromStdString(MainText().GetFirstLine("GI_AppInd_Port_ListTitle")), this);
  listTitle->setTextFormat(Qt::PlainText);
  listTitle->adjustSize();
  listTitle->move(h, edit_->geometry().bottom() + 1 + h);
  ports_ = new PortListBox(lister_, this);
  listTitle->setBuddy(ports_);
  const int listWidth = std::max({label->width(), listTitle->width(),
                                  fm.horizontalAdvance("USB-Serial Controller (/dev/ttyUSB127) - COM132WW")});
  ports_->setGeometry(h, listTitle->geometry().bottom() + 1 + h / 4, listWidth, 6 * (fm.height() + 4));
  ports_->Choose(devicePath, devicePath.empty() ? comPort : 0);
  auto* find =
      new QPushButton(QString::fromStdString(MainText().GetFirstLine("GI_AppInd_Port_FindButton")), this);
  find->setObjectName("ComSelectFind");
  find->setAutoDefault(false);
  auto* ok =
      new QPushButton(QString::fromStdString(MainText().GetLine("GI_AppInd_Opt_ComSel_Buttons", 0)), this);
  auto* cancel =
      new QPushButton(QString::fromStdString(MainText().GetLine("GI_AppInd_Opt_ComSel_Buttons", 1)), this);
  ok->setObjectName("ComSelectOk");
  cancel->setObjectName("ComSelectCancel");
  ok->setDefault(true);
  const int bw = std::max(fm.horizontalAdvance(QString::fromStdString(
                              MainText().GetFirstLine("GI_AppInd_Opt_ComSel_SizeOfButtons"))),
                          std::max(ok->sizeHint().width(), cancel->sizeHint().width()));
  const int bh = std::max(2 * fm.height(), ok->sizeHint().height());
  // The buttons keep their distance from the box above them (now the list).
  const int top = ports_->geometry().bottom() + 1 + 2 * editHeight;
  const int right = std::max(label->geometry().right(), ports_->geometry().right()) + 1;
  cancel->setGeometry(std::max(0, right - bw), top, bw, bh);
  ok->setGeometry(std::max(0, cancel->x() - bh / 2 - bw), top, bw, bh);
  find->setGeometry(h, top, std::max(find->sizeHint().width(), bw), bh);
  const int width = std::max(
      {label->width() + 2 * h, edit_->geometry().right() + 1 + h, cancel->geometry().right() + 1 + h});
  setFixedSize(width, top + bh * 3 / 2);
  connect(ok, &QPushButton::clicked, this, [this] { TryAccept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(find, &QPushButton::clicked, this, [this] { FindCable(); });
  // A port chosen in the list is what the edit box holds; Enter then takes
  // it (the default button), as does a double click.
  connect(ports_, &PortListBox::PortChosen, this,
          [this](const SerialPortInfo& p) { edit_->setText(QString::fromStdString(PortEntryValue(p))); });
  connect(ports_, &PortListBox::PortAccepted, this, [this](const SerialPortInfo& p) {
    edit_->setText(QString::fromStdString(PortEntryValue(p)));
    TryAccept();
  });
  // Typing another port: the list no longer shows a choice of its own.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const auto chosen = ports_->Chosen();
    if (chosen && QString::fromStdString(PortEntryValue(*chosen)) != typed.trimmed())
      ports_->clearSelection();
  });
  // Typing replaces the entry, as in any dialog's first edit box.
  edit_->selectAll();
  edit_->setFocus(Qt::OtherFocusReason);
  PlaceDialogOver(this, owner);
}

bool ComSelectDialog::TryAccept() {
  int port = 0;
  std::string path;
  if (!ParseComEntry(edit_->text().toStdString(), &port, &path)) {
    boxes_.MessageBox(MainText().GetSectionText("GI_AppInd_Opt_ComSel_OutofRange"), Title(), MsgIcon::Error,
                      MsgButtons::Ok);
    edit_->setFocus();
    return false;
  }
  port_ = port;
  path_ = path;
  accept();
  return true;
}

void ComSelectDialog::FindCable() {
  CableSearchDialog search(lister_, this);
  PlaceDialogOver(&search, this);
  if (search.exec() != QDialog::Accepted || !search.Found()) return;
  const SerialPortInfo& port = *search.Found();
  ports_->Refresh();
  if (!ports_->Choose(port.device)) edit_->setText(QString::fromStdString(PortEntryValue(port)));
  edit_->selectAll();
  edit_->setFocus(Qt::OtherFocusReason);
}

// ---- the commands ------------------------------------------------------------------

CloneCommands::CloneCommands(EditorFrame& frame)
    : frame_(frame),
      control_(std::make_unique<cmcCloneControl>(frame.Timers())),
      backupFolder_(BackupFolder()) {
  control_->SetTextStore(&MainText());
  control_->SetIdentificationHandler([this](cmcCloneResult& r) {
    if (r.code == CloneCode::Ok && r.mode == CloneMode::Identify) CheckIdentity(r, info_);
  });
  control_->SetReadHandler([](cmcCloneResult& r) {
    if (r.code == CloneCode::Ok && r.mode == CloneMode::Read) CheckImage(r);
  });
  control_->SetErrorSink([this](const std::string& text, const cmcCloneResult& r) {
    if (text.empty()) return;
    // A box over a disabled window would be disabled with it (Qt disables
    // the owner's child windows too): the transfer is over, enable it.
    SetMainEnabled(true);
    // The port's own reason, the advice for it and the serial trace.
    std::string box = text;
    const std::string details = CloneFailureDetails(MainText(), r, control_->LastTracePath());
    if (!details.empty()) box += "\n\n" + details;
    frame_.Boxes().MessageBox(box, Title(), MsgIcon::Error, MsgButtons::Ok);
  });
  // A high-speed transfer run again at the standard speed: the status line
  // says so (in the alert colours, since the chosen speed did not work).
  control_->SetNoticeSink([this](const std::string& text, const cmcCloneResult&) {
    if (!text.empty()) frame_.Status(text, kAlertText, kAlertBack);
  });
  control_->SetProgressHooks(
      [this] {
        delete progress_.data();
        progress_ = new CloneProgressWindow(*control_, MainWindow());
        PlaceDialogOver(progress_, MainWindow());
        progress_->show();
        SetMainEnabled(false);
        progress_->setEnabled(true);  // a child window is disabled with its owner
      },
      [this] {
        SetMainEnabled(true);
        if (progress_) {
          progress_->hide();
          delete progress_.data();
        }
      },
      [this] {
        if (progress_) progress_->Bar()->repaint();
      });
  if (const char* dev = std::getenv("TWK208_CLONE_PORT"); dev && *dev) {
    int port = 0;
    std::string path;
    if (ParseComEntry(dev, &port, &path) && !path.empty()) devicePath_ = path;
  }
}

CloneCommands::~CloneCommands() {
  control_.reset();  // closes a progress window that is still up
  delete progress_.data();
  delete infoDialog_.data();
}

QWidget* CloneCommands::MainWindow() const { return frame_.Form(); }

void CloneCommands::SetMainEnabled(bool on) {
  QWidget* w = MainWindow();
  if (!w) return;
  if (!on && w->isEnabled()) {
    // Disabling the window takes the keyboard focus from its controls:
    // the control that had it gets it back afterwards.
    QWidget* f = QApplication::focusWidget();
    focusBefore_ = (f != nullptr && f->window() == w) ? f : nullptr;
  }
  w->setEnabled(on);
  if (on) {
    w->activateWindow();
    if (focusBefore_ && focusBefore_->isEnabled() && focusBefore_->isVisible())
      focusBefore_->setFocus(Qt::OtherFocusReason);
  }
}

void CloneCommands::PreparePort() {
  control_->SetPort(frame_.Settings().comPort, devicePath_);
  control_->SetSpeed(frame_.Settings().comSpeedHigh ? CloneSpeed::High : CloneSpeed::Standard);
}

bool CloneCommands::StartIdentification(cmcCloneControl::Completion next) {
  PreparePort();
  control_->SetCodes(frame_.ModelCode() ? frame_.ModelCode() : kModelCode, 0);
  SetMainEnabled(false);
  const bool started = control_->StartIdentification([this, next](cmcCloneResult& r) {
    // The identification's end enables the window; the next step disables
    // it again when it starts a transfer.
    SetMainEnabled(true);
    if (next) next(r);
  });
  if (!started) SetMainEnabled(true);
  return started;
}

void CloneCommands::Read() {
  if (!frame_.ConfirmSave(false)) return;
  if (control_->Busy()) return;
  StartIdentification([this](cmcCloneResult& id) {
    if (id.code != CloneCode::Ok) return;
    control_->SetImageSize(frame_.Current().Size());
    control_->StartRead(ReadRangeList(), [this](cmcCloneResult& r) { AfterRead(r); });
  });
}

void CloneCommands::SaveBackup(const EepromImage& image, BackupKind kind) {
  const BackupResult b = SaveCloneBackup(image, kind, info_, backupFolder_);
  if (b.code == 0) {
    lastBackup_ = b.path;
    backupNote_ = FillText(MainText().GetFirstLine("GI_AppMess_Backup_Saved"), {b.path});
  } else {
    lastBackup_.clear();
    backupFailure_ = FillText(MainText().GetSectionText("GI_AppMess_Backup_Failed"),
                              {b.path.empty() ? backupFolder_ : b.path});
  }
}

void CloneCommands::OpenBackupFolder() {
  std::error_code ec;
  if (!backupFolder_.empty()) std::filesystem::create_directories(backupFolder_, ec);
  if (!backupFolder_.empty() && std::filesystem::is_directory(backupFolder_, ec) &&
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(backupFolder_))))
    return;
  frame_.Boxes().MessageBox(FillText(MainText().GetSectionText("GI_AppMess_Backup_Folder"), {backupFolder_}),
                            Title(), MsgIcon::Information, MsgButtons::Ok);
}

void CloneCommands::ReportBackup() {
  // On the status line: at once when the sheet stays open (a write), else
  // once the tick has opened it again after a read.
  if (!backupNote_.empty()) {
    if (frame_.HasOpenSheet())
      frame_.Status(backupNote_);
    else
      frame_.StatusWhenSheetOpen(backupNote_, clWindowText, clBtnFace);
  }
  backupNote_.clear();
  if (backupFailure_.empty()) return;
  const std::string text = std::move(backupFailure_);
  backupFailure_.clear();
  frame_.Boxes().MessageBox(text, Title(), MsgIcon::Warning, MsgButtons::Ok);
}

void CloneCommands::AfterRead(cmcCloneResult& result) {
  if (result.code != CloneCode::Ok) return;  // the document stays as it was
  // The radio's memory as read, before anything of ours touches it.
  SaveBackup(result.image, BackupKind::Read);
  // The model's after-read step (the model of the image without asking,
  // the normalizing pass and kPlanOptionsChanged); untitled and modified.
  // One step of the change history: undo puts the document back as it was.
  frame_.Doc().AdoptReadImage(result.image, [] { return CloneReadStepName(); });
  frame_.UpdateTitle();
  // The sheet history keeps the cursor; the tick reopens the sheet.
  frame_.CloseCurrentSheet();
  frame_.SendMessage(msg::kPlanOptionsChanged);
  ReportBackup();
  // Reopening the sheet clears the status line: a fallback notice shows
  // again once the sheet is back (in place of the backup's note).
  if (control_->FellBack())
    frame_.StatusWhenSheetOpen(MainText().GetFirstLine(kSpeedFallbackKey), kAlertText, kAlertBack);
}

void CloneCommands::Write() {
  frame_.SendMessage(msg::kCommitEditors);
  if (!CloneWriteAllowed(frame_.WarningTree(), frame_)) return;
  if (control_->Busy()) return;
  if (frame_.MakerMode() && !frame_.ConfirmMakerWrite()) return;
  if (frame_.Boxes().MessageBox(MainText().GetSectionText("GI_Mess_Confirm_CloneWrite"), Title(),
                                MsgIcon::Warning, MsgButtons::OkCancel) != MsgAnswer::Ok)
    return;
  StartIdentification([this](cmcCloneResult& id) {
    if (id.code != CloneCode::Ok) return;
    control_->SetImageSize(frame_.Current().Size());
    frame_.UpdateDirty();
    // The normalizing pass (alone it never makes the document modified).
    const EepromImage& current = frame_.Doc().PrepareWrite();
    // What is about to be sent; a backup that fails is reported after the
    // transfer and never holds it up.
    SaveBackup(current, BackupKind::Write);
    control_->StartWrite(current, WriteRangeList(frame_.MakerMode()), [this](cmcCloneResult& r) {
      if (r.code == CloneCode::Ok)
        frame_.Boxes().MessageBox(MainText().GetSectionText("GI_Mess_CloneWrite_Succeeded"), Title(),
                                  MsgIcon::Information, MsgButtons::Ok);
      ReportBackup();
    });
  });
}

void CloneCommands::ShowInfo() {
  frame_.SendMessage(msg::kCommitEditors);
  if (control_->Busy()) return;
  StartIdentification([this](cmcCloneResult& id) {
    if (id.code == CloneCode::Ok) OpenInfoSheet();
  });
}

void CloneCommands::OpenInfoSheet() {
  delete infoDialog_.data();
  infoDialog_ = OpenSheetDialog(MainWindow(), Title(), MainText(), kInfoSheetKey, nullptr);
}

void CloneCommands::SelectPort() {
  ComSelectDialog dlg(frame_.Settings().comPort, devicePath_, frame_.Boxes(), MainWindow(), portLister_);
  if (dlg.exec() != QDialog::Accepted) return;
  if (!dlg.Path().empty()) {
    devicePath_ = dlg.Path();
  } else {
    devicePath_.clear();
    frame_.Settings().comPort = dlg.Port();
  }
  frame_.SendMessage(msg::kMenuStateChanged);
}

}  // namespace twk
