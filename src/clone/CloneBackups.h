// Automatic backups of what crosses the cable: after every successful Clone
// Read the image read from the radio, and before every Clone Write the
// image about to be sent, each saved as a clone file (the atomic writer) in
// the backup folder, named with the model, the direction, the local date
// and time and a key of the radio:
//
//   TW-K208_2026-12-10_14-03-22_read_5f3a09c1.cln
//
// Backups are kept by age (a year), never by count, and the first backup of
// each radio, and its first read (the memory as it was before this program
// ever wrote to it), are never removed. Files of other names in the folder
// are never touched.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "clone/cmcCloneControl.h"
#include "data/EepromImage.h"
#include "text/ResourceKeys.h"

namespace twk {

// Where backups go: $XDG_DATA_HOME/twk208/backups (usually
// ~/.local/share/twk208/backups) on Linux, %LOCALAPPDATA%\Zelt\TW-K208\Backups
// on Windows; "" when the system names no such folder.
std::string BackupFolder();

enum class BackupKind { Read, Write };

constexpr int kBackupDaysKept = 365;

// Eight hex digits naming the radio by its clone info (model codes and
// identification block); "unknown" when no identification was kept.
std::string RadioKey(const CloneInfo& info);

// The file name of a backup taken at `when` (local time); `serial` > 1
// tells apart backups taken in the same second.
std::string BackupFileName(BackupKind kind, const std::string& radioKey, std::time_t when, int serial = 1);

struct BackupName {
  std::time_t when = 0;
  BackupKind kind = BackupKind::Read;
  std::string radioKey;
};
// Reads a backup's file name; false for any other name.
bool ParseBackupFileName(const std::string& name, BackupName* out);

struct BackupResult {
  int code = 0;      // 0, or the clone file code of the failed save
  std::string path;  // the file written (or that could not be)
};

// Saves `image` (0x000-0xFFF) in `folder` (created when missing), then
// removes what has aged out there. Never replaces an existing file.
BackupResult SaveCloneBackup(const EepromImage& image, BackupKind kind, const CloneInfo& radio,
                             const std::string& folder = BackupFolder(),
                             std::time_t now = std::time(nullptr));

// Removes the backups in `folder` older than `daysKept` days, except the
// first backup and the first read of each radio. Returns the removed paths.
std::vector<std::string> PruneBackups(const std::string& folder, std::time_t now,
                                      int daysKept = kBackupDaysKept);

// The texts the editor and the tool use to report backups.
std::vector<KeyUse> BackupKeys();

}  // namespace twk
