// The user's files as the program reads them: only regular files are read
// (a pipe or a device is refused before it is opened for blocking reads, so
// nothing can hang on it) and nothing far larger than any real file of its
// kind. And the temporary files a save builds its file in (AtomicFile.h):
// their names say whose they are, so that one left behind by a writer that
// was killed is removed at the next save in that folder.
#pragma once

#include <cstdint>
#include <string>

namespace twk {

// Far beyond any real clone file (about 10 KB) or sheet CSV (a few tens of
// KB); reading stops before such a file is read at all.
inline constexpr std::uint64_t kMaxCloneFileBytes = 4u << 20;
inline constexpr std::uint64_t kMaxCsvFileBytes = 4u << 20;

enum class FileProblem {
  None,
  Missing,     // no such file (or a folder on its way is missing)
  Folder,      // a folder, not a file
  NotRegular,  // a pipe, a socket or a device
  TooLarge,    // beyond the limit of its kind
  NoAccess,    // permission refused
  ReadFailed,  // another system error (the text says which)
};

struct FileCheck {
  FileProblem problem = FileProblem::None;
  int error = 0;           // errno of a system failure, else 0
  std::uint64_t size = 0;  // the file's size when known
  explicit operator bool() const { return problem == FileProblem::None; }
};

// What is wrong, in words for a message after the file's name: "there is no
// such file", "is a folder, not a file", "is larger than 4 MB, far more than
// any such file", ... Empty for FileProblem::None.
std::string FileProblemText(const FileCheck& check, std::uint64_t limit);

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes: opened without blocking, checked with fstat, then switched to
// blocking reads. Returns the descriptor (close it), or -1 with `check` set.
int OpenRegularFile(const std::string& path, std::uint64_t limit, FileCheck& check);

// The whole content of a regular file of at most `limit` bytes.
FileCheck ReadRegularFile(const std::string& path, std::uint64_t limit, std::string& text);

#ifdef _WIN32
// Whether the last part of `path` is a name Windows keeps for a device in
// every folder: CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9 (and COM/LPT with
// a superscript 1-3), CONIN$, CONOUT$, in any case, alone or followed by an
// extension ("NUL.txt", "com1.cln" name the device too). Such a path is
// refused without being opened: opening a serial port, even to look at it,
// would disturb a transfer or a radio on the cable. A "\\?\" path takes
// names as they are, and is not checked.
bool IsWindowsDeviceName(const std::string& path);
#endif

// True when both paths name the same existing file (device and inode, so a
// link or another spelling of the path is caught too).
bool SameFile(const std::string& a, const std::string& b);

// ---- temporary files of saves ----------------------------------------------------

// Creates the temporary file for replacing `target` in the target's folder:
// ".NAME~twk208-PID@HOST~XXXXXX" (hidden, and telling which process of which
// host writes it). Returns the open descriptor and sets `tmpPath`, or -1
// with errno set.
int CreateTempBeside(const std::string& target, std::string& tmpPath);

// Removes the temporary files of this program in `folder` whose writer is
// gone: written on this host by a process that no longer runs. Files of a
// running writer, of another host and everything else are left alone.
// Returns the number removed.
int RemoveStaleTemps(const std::string& folder);

}  // namespace twk
