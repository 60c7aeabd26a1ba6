// Windows side of base/FileAccess.h (FileAccessPosix.cpp is the Linux side).
// Descriptors are the C library's, made from the Win32 handles.
#include "base/FileAccess.h"

#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/FileReading.h"
#include "base/Platform.h"
#include "base/WinUnicode.h"

namespace twk {

namespace {

// The same tag and cap as on the Linux side, so temporary names have one layout that
// RemoveStaleTemps parses.
constexpr const char* kTempTag = "~twk208-";
constexpr std::size_t kMaxNamePart = 160;

std::string HostName() {
  wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  // On input n is the buffer size; on success it holds the name's length without the terminator.
  if (!::GetComputerNameW(buf, &n) || n == 0) return "localhost";
  std::string host = Utf8FromWide(std::wstring(buf, n));
  for (char& c : host)
    if (c == '/' || c == '\\' || c == '~' || c == '@' || static_cast<unsigned char>(c) < 32) c = '_';
  return host;
}

// Turns Win32 errors into errno values, so FileCheck::error carries errno codes on both platforms.
// An invalid name counts as not found, a sharing violation as access denied, and anything else
// becomes EIO.
int ErrnoOf(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    default: return EIO;
  }
}

// If opening fails, the process counts as gone only for ERROR_INVALID_PARAMETER; access denied or
// any other error keeps it as running. With a handle, a zero-timeout wait that is signalled means
// the process has exited.
bool ProcessGone(unsigned long pid) {
  HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!h) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool exited = ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  ::CloseHandle(h);
  return exited;
}

}  // namespace

bool IsWindowsDeviceName(const std::string& path) {
  if (path.rfind("\\\\?\\", 0) == 0) return false;
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // Only the part before an extension or a stream counts, without trailing
  // spaces ("NUL .txt" is NUL too).
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (name == device) return true;
  // A bare "COM" or "LPT" is not a device; exactly one more character must follow. "COM3" matches,
  // while "COM10" has two digits and does not.
  if (name.size() < 4 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "LPT") != 0)) return false;
  const std::string digit = name.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";  // ¹ ² ³
}

int OpenRegularFile(const std::string& path, std::uint64_t limit, FileCheck& check) {
  check = FileCheck{};
  // A device name is rejected before anything is opened.
  if (IsWindowsDeviceName(path)) {
    check.problem = FileProblem::NotRegular;
    return -1;
  }
  // Backup semantics: a folder opens too, and is then named as such.
  HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    check.error = ErrnoOf(e);
    check.problem = e == ERROR_PIPE_BUSY    ? FileProblem::NotRegular  // a named pipe in use
                    : check.error == ENOENT ? FileProblem::Missing
                    : check.error == EACCES ? FileProblem::NoAccess
                                            : FileProblem::ReadFailed;
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // Pipes and character devices are not disk files and are refused here.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    check.problem = FileProblem::NotRegular;
  } else if (!::GetFileInformationByHandle(h, &info)) {
    check.error = EIO;
    check.problem = FileProblem::ReadFailed;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    check.problem = FileProblem::Folder;
  } else {
    // The size is joined from two 32-bit halves; a high word of 1 and a low word of 0 give
    // 4294967296 bytes.
    check.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (check.size > limit) check.problem = FileProblem::TooLarge;
  }
  if (check.problem != FileProblem::None) {
    ::CloseHandle(h);
    return -1;
  }
  // On success the descriptor owns the handle, and closing the descriptor closes it. On failure
  // the handle is still ours, so it is closed here.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    check.error = EIO;
    check.problem = FileProblem::ReadFailed;
  }
  return fd;
}

FileCheck ReadRegularFile(const std::string& path, std::uint64_t limit, std::string& text) {
  text.clear();
  FileCheck check;
  const int fd = OpenRegularFile(path, limit, check);
  if (fd < 0) return check;
  // The count is passed as unsigned because _read takes one; AppendUpTo's buffer size fits that
  // type.
  AppendUpTo([fd](char* buf, std::size_t size) { return ::_read(fd, buf, static_cast<unsigned>(size)); },
             limit, text, check);
  ::_close(fd);
  if (!check) text.clear();
  return check;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  // Only attributes are asked for, and backup semantics lets folders be compared too; any failure
  // to open or query gives false.
  for (auto [path, info] : {std::pair{&a, &ia}, std::pair{&b, &ib}}) {
    HANDLE h = ::CreateFileW(WideFromUtf8(*path).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::GetFileInformationByHandle(h, info) != 0;
    ::CloseHandle(h);
    if (!ok) return false;
  }
  // The same volume and the same 64-bit file index mean the same file.
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

int CreateTempBeside(const std::string& target, std::string& tmpPath) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The generator is created once per process and seeded from the system, the process id and the
  // tick count.
  static std::mt19937 random{std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount()};
  const std::filesystem::path p = PathFromUtf8(target);
  std::string name = Utf8FromPath(p.filename());
  if (name.size() > kMaxNamePart) name.resize(kMaxNamePart);
  const std::string folder = Utf8FromPath(p.parent_path());
  const std::string stem = (folder.empty() ? std::string() : folder + "\\") + "." + name + kTempTag +
                           std::to_string(CurrentProcessId()) + "@" + HostName() + "~";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmpPath = stem;
    // kChars holds 62 letters and digits, so an index from 0 to 61 never reaches the terminator.
    for (int i = 0; i < 6; ++i) tmpPath += kChars[random() % 62];
    // CREATE_NEW never overwrites an existing file, and a share mode of 0 keeps the new file to
    // this process while it is open.
    HANDLE h = ::CreateFileW(WideFromUtf8(tmpPath).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // A name that is already taken is retried with a new suffix, up to 100 times in all. Any
      // other error sets errno and stops.
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      errno = ErrnoOf(::GetLastError());
      break;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd >= 0) return fd;
    ::CloseHandle(h);
    ::DeleteFileW(WideFromUtf8(tmpPath).c_str());
    errno = EIO;
    break;
  }
  tmpPath.clear();
  return -1;
}

int RemoveStaleTemps(const std::string& folderIn) {
  namespace fs = std::filesystem;
  const fs::path folder = folderIn.empty() ? fs::path(".") : PathFromUtf8(folderIn);
  const std::string host = HostName();
  int removed = 0;
  std::error_code ec;
  // If the folder cannot be listed, ec is set and the loop does not run, so 0 is returned.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = Utf8FromPath(e.path().filename());
    if (name.empty() || name[0] != '.') continue;
    const std::size_t tag = name.rfind(kTempTag);
    if (tag == std::string::npos) continue;
    const std::size_t at = name.find('@', tag);
    const std::size_t tilde = name.rfind('~');
    if (at == std::string::npos || tilde == std::string::npos || tilde < at || name.size() - tilde - 1 != 6)
      continue;
    const std::size_t from = tag + std::strlen(kTempTag);
    const std::string pidText = name.substr(from, at - from);
    if (pidText.empty() || pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos)
      continue;
    if (name.substr(at + 1, tilde - at - 1) != host) continue;
    const unsigned long pid = std::stoul(pidText);
    // Entries are skipped for a zero id, for this process's own files, and for a writer that is
    // still running.
    if (pid == 0 || static_cast<int>(pid) == CurrentProcessId() || !ProcessGone(pid)) continue;
    std::error_code e2;
    if (!e.is_regular_file(e2)) continue;
    if (fs::remove(e.path(), e2)) ++removed;
  }
  return removed;
}

}  // namespace twk
