// Windows side of base/AtomicFile.h (AtomicFilePosix.cpp is the Linux side): a new file beside the target
// (never one that exists), written, FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH, the rename that replaces the target in one step and returns only once it is on the
// disk. The target's hidden, system and not-indexed attributes go over to the new file first (as the Linux
// side keeps the mode); its access list is the folder's, as for any new file there.
//
// Not ReplaceFileW: it cannot write through, and Wine's leaves a file of its
// own ("rf*.tmp") in the user's folder when the target is held open.
#include <io.h>

#include <cerrno>
#include <cstring>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "base/Platform.h"
#include "base/WinUnicode.h"

namespace twk {
namespace {

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() { Close(); }
  bool Close() {
    if (h == INVALID_HANDLE_VALUE) return true;
    const bool ok = ::CloseHandle(h) != 0;
    h = INVALID_HANDLE_VALUE;
    return ok;
  }
};

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string SystemText(DWORD e) { return SystemErrorText(e); }

std::string FolderOf(const std::string& path) {
  const std::string folder = Utf8FromPath(PathFromUtf8(path).parent_path());
  return folder.empty() ? "." : folder;
}

// The file a save replaces, checked as on Linux: a link is followed (saving
// over a link replaces the file it points to: `target` becomes that file);
// only a file on a disk is replaced, never a folder, a pipe or a device
// (nor a device's reserved name, which is not even opened); a read-only
// file is refused, and so is one another program holds open without
// letting it be deleted (the rename over it would fail after all the
// writing). `exists` tells whether there is a file to replace, `kept` gets
// its attributes that the new file takes over. Ok, or why not with
// `problem` set.
AtomicWriteResult CheckTarget(const std::string& path, std::wstring& target, bool& exists, DWORD& kept,
                              std::string& problem) {
  exists = false;
  kept = 0;
  if (path.empty()) {
    problem = "there is no such file";
    return AtomicWriteResult::CannotOpen;
  }
  if (IsWindowsDeviceName(path)) {
    problem =
        "is not a file: Windows keeps this name for a device (NUL, CON, PRN, AUX, COM1-9, "
        "LPT1-9), in every folder and with any extension";
    return AtomicWriteResult::NotAFile;
  }
  target = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return AtomicWriteResult::Ok;
    // Otherwise (a device path such as \\.\NUL has no attributes) the
    // opening below tells.
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    problem = "is a folder, not a file";
    return AtomicWriteResult::NotAFile;
  }
  Handle file;
  file.h = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file.h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    problem = e == ERROR_ACCESS_DENIED ? "you may not write it" : "cannot be opened (" + SystemText(e) + ")";
    return AtomicWriteResult::CannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file.h) != FILE_TYPE_DISK) {
    problem = "is not a file (a pipe or a device)";
    return AtomicWriteResult::NotAFile;
  }
  if (!::GetFileInformationByHandle(file.h, &info)) {
    problem = "cannot be opened (" + SystemText(::GetLastError()) + ")";
    return AtomicWriteResult::CannotOpen;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    problem = "is a folder, not a file";
    return AtomicWriteResult::NotAFile;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    problem = "you may not write it (it is read-only)";
    return AtomicWriteResult::CannotOpen;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::wstring final(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(file.h, final.data(), static_cast<DWORD>(final.size()), 0);
    if (n == 0 || n >= final.size()) {
      problem = "the link cannot be followed";
      return AtomicWriteResult::CannotOpen;
    }
    final.resize(n);
    target = final;
  }
  file.Close();
  // The rename replaces the file as a deletion would: a program holding it
  // open without sharing deletion refuses that.
  Handle del;
  del.h = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (del.h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    problem = e == ERROR_SHARING_VIOLATION ? "is in use by another program: close it there, then save again"
              : e == ERROR_ACCESS_DENIED   ? "you may not write it"
                                           : "cannot be opened (" + SystemText(e) + ")";
    return AtomicWriteResult::CannotOpen;
  }
  exists = true;
  kept = info.dwFileAttributes & kKeptAttributes;
  return AtomicWriteResult::Ok;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault, std::string* problemOut) {
  std::string problem;
  auto done = [&](AtomicWriteResult r) {
    if (problemOut) *problemOut = problem;
    return r;
  };
  std::wstring target;
  bool exists = false;
  DWORD kept = 0;
  if (const AtomicWriteResult r = CheckTarget(path, target, exists, kept, problem);
      r != AtomicWriteResult::Ok)
    return done(r);

  // The new file beside the target, named so that one a killed save left is
  // recognised and removed by the next save in that folder.
  const std::string targetUtf8 = Utf8FromWide(target);
  const std::string folder = FolderOf(targetUtf8);
  RemoveStaleTemps(folder);
  std::string tmpName;
  const int fd = CreateTempBeside(targetUtf8, tmpName);
  if (fd < 0) {
    problem = "no file can be created in its folder " + folder + " (" + std::strerror(errno) + ")";
    return done(AtomicWriteResult::CannotCreate);
  }
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  auto writeAll = [file](const char* p, std::size_t left) {
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left);
      if (!::WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
      p += written;
      left -= written;
    }
    return true;
  };
  bool ok = true;
  std::size_t offset = 0;
  while (ok && offset < content.size()) {
    std::size_t len = content.size() - offset;
    if (fault) {
      // One line per write, so that a failure falls inside the data.
      const std::size_t end = content.find('\n', offset);
      len = (end == std::string::npos ? content.size() : end + 1) - offset;
      if (!fault(offset, len)) {
        ok = false;
        break;
      }
    }
    ok = writeAll(content.data() + offset, len);
    offset += len;
  }
  DWORD failure = ok ? 0 : ::GetLastError();
  if (ok && !::FlushFileBuffers(file)) ok = false, failure = ::GetLastError();
  if (::_close(fd) != 0 && ok) ok = false, failure = ERROR_WRITE_FAULT;
  const std::wstring tmp = WideFromUtf8(tmpName);
  if (ok && kept) ::SetFileAttributesW(tmp.c_str(), kept);
  // Over the target only when it was there: never over a file that appeared
  // meanwhile. A target another program holds open without sharing refuses.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
  if (ok && !::MoveFileExW(tmp.c_str(), target.c_str(), flags)) ok = false, failure = ::GetLastError();
  if (!ok) {
    ::DeleteFileW(tmp.c_str());
    problem = "writing failed (" + (failure ? SystemText(failure) : std::string("no space left?")) + ")";
    return done(AtomicWriteResult::WriteFailed);
  }
  return done(AtomicWriteResult::Ok);
}

std::string SaveTargetProblem(const std::string& path) {
  std::wstring target;
  bool exists = false;
  DWORD kept = 0;
  std::string problem;
  if (CheckTarget(path, target, exists, kept, problem) != AtomicWriteResult::Ok) return problem;
  const std::string targetUtf8 = Utf8FromWide(target);
  const std::string folder = FolderOf(targetUtf8);
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "its folder " + folder + " does not exist";
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder + " is not a folder";
  std::string tmp;
  const int fd = CreateTempBeside(targetUtf8, tmp);
  if (fd < 0) return "no file can be created in its folder " + folder + " (" + std::strerror(errno) + ")";
  ::_close(fd);
  ::DeleteFileW(WideFromUtf8(tmp).c_str());
  return {};
}

}  // namespace twk
