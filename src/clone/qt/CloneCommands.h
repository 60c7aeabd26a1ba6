// The clone commands of the editor: Clone Read, Clone Write and Clone Info
// from the Clone menu, the "Other port" selection dialog, and the progress
// window shown while a read or write runs. The clone controller does the
// transfers and their checks; this class adds the questions before a
// command, the windows, and the document steps after a successful read.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "clone/CloneBackups.h"
#include "clone/cmcCloneControl.h"
#include "clone/qt/PortChoice.h"

class QLineEdit;

namespace twk {

class EditorFrame;

// The index on the Clone Info command label (CL_Menu_Clone_Info[1]) of the
// Clone menu's item that opens the backup folder.
constexpr int kCloneInfoBackupFolder = 1;

// The progress bar: 32 cells of 7 pixels with 1-pixel gaps; a cell lights
// when its share of the expected data has moved.
class CloneProgressBar : public QWidget {
  Q_OBJECT
 public:
  CloneProgressBar(const cmcCloneControl& control, QWidget* parent);
  // Lit cells for `bytes` of `expected` (bytes x 33 / expected; 0 when
  // nothing is expected).
  static int FilledCells(int bytes, int expected);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const cmcCloneControl& control_;
};

// The "Cloning" window: a tool window the user cannot close.
class CloneProgressWindow : public QWidget {
  Q_OBJECT
 public:
  CloneProgressWindow(const cmcCloneControl& control, QWidget* owner);
  CloneProgressBar* Bar() const { return bar_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CloneProgressBar* bar_;
};

// The COM selection dialog. Besides a port number 1-256 it takes a device
// path (a text beginning with '/'), for adapters outside the numbered
// ranges. Below the edit box it lists the serial ports present now (the
// port in use chosen when it is present; choosing an entry puts its COM
// number, or its device, into the edit box; a double click takes it) and
// offers the cable search ("Find my cable...").
class ComSelectDialog : public QDialog {
  Q_OBJECT
 public:
  ComSelectDialog(int comPort, const std::string& devicePath, Dialogs& boxes, QWidget* owner,
                  PortLister ports = ListSerialPorts);
  // OK: true (and the dialog accepted) when the text is a usable port;
  // otherwise the out-of-range box, the focus back in the edit box, and
  // the dialog stays open.
  bool TryAccept();
  QLineEdit* Edit() const { return edit_; }
  PortListBox* Ports() const { return ports_; }
  int Port() const { return port_; }
  const std::string& Path() const { return path_; }
  // The cable search (modal); a port found is chosen in the list.
  void FindCable();

 private:
  Dialogs& boxes_;
  PortLister lister_;
  QLineEdit* edit_;
  PortListBox* ports_;
  int port_ = 0;
  std::string path_;
};

// Reads an entry of the COM selection dialog: surrounding blanks removed,
// then the leading decimal number (0 when none). 1-256 is a port; a text
// beginning with '/' is a device path. False for anything else (also for a
// text that holds a '/' but does not begin with one).
bool ParseComEntry(const std::string& text, int* port, std::string* path);

class CloneCommands {
 public:
  explicit CloneCommands(EditorFrame& frame);
  ~CloneCommands();

  cmcCloneControl& Control() { return *control_; }
  const CloneInfo& Info() const { return info_; }
  // A device path used instead of the COM number ("" = the number).
  void SetDevicePath(const std::string& path) { devicePath_ = path; }
  const std::string& DevicePath() const { return devicePath_; }

  void Read();
  void Write();
  void ShowInfo();
  // The "Other port" dialog (modal).
  void SelectPort();
  // Where the dialog's list of present ports comes from (the system's
  // unless set; tests give their own).
  void SetPortLister(PortLister lister) { portLister_ = std::move(lister); }

  // The automatic backups: after a read, the image read; before a write,
  // the image about to be sent (BackupFolder() unless set).
  void SetBackupFolder(const std::string& folder) { backupFolder_ = folder; }
  // Shows the backup folder in the desktop's file manager (made first when
  // missing); where none can be started, a box names the folder.
  void OpenBackupFolder();
  const std::string& BackupFolderPath() const { return backupFolder_; }
  const std::string& LastBackup() const { return lastBackup_; }

  CloneProgressWindow* ProgressWindow() const { return progress_; }
  QWidget* InfoDialog() const { return infoDialog_; }

 private:
  QWidget* MainWindow() const;
  void SetMainEnabled(bool on);
  void PreparePort();
  bool StartIdentification(cmcCloneControl::Completion next);
  void AfterRead(cmcCloneResult& result);
  void SaveBackup(const EepromImage& image, BackupKind kind);
  // The saved backup on the status line, or the box of a failed one.
  void ReportBackup();
  void OpenInfoSheet();

  EditorFrame& frame_;
  std::unique_ptr<cmcCloneControl> control_;
  CloneInfo info_;
  std::string devicePath_;
  PortLister portLister_ = ListSerialPorts;
  std::string backupFolder_, lastBackup_, backupNote_, backupFailure_;
  QPointer<CloneProgressWindow> progress_;
  QPointer<QWidget> infoDialog_;
  QPointer<QWidget> focusBefore_;  // the main window's control that had the focus
};

}  // namespace twk
