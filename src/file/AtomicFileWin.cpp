// Windows side of file/AtomicFile.h (AtomicFilePosix.cpp is the Linux side): a new file beside the target (never
// one that exists), written, FlushFileBuffers, then MoveFileExW with
// MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH, the rename that
// replaces the target in one step and returns only once it is on the disk.
// The target's hidden, system and not-indexed attributes go over to the new
// file first (as the Linux side keeps the mode); its access list is the
// folder's, as for any new file there.
//
// Not ReplaceFileW: it cannot write through, and Wine's leaves a file of its
// own ("rf*.tmp") in the user's folder when the target is held open.
#include <io.h>

#include "app/Platform.h"
#include "app/WinUnicode.h"
#include "file/AtomicFile.h"
#include "file/FileAccess.h"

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


enum class Existing { None, RegularFile, Refused };

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What `target` is now. A link is followed: `target` becomes the file it
// points to. Refused: not a file on a disk (a folder, a device such as NUL
// or COM1, a pipe), read-only, or not even its attributes can be read.
// `kept` gets the attributes of an existing file that the new one takes over.
Existing Examine(std::wstring& target, DWORD& kept) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    // A device name (NUL, COM1) has no attributes but opens below.
    if (e == ERROR_FILE_NOT_FOUND) return Existing::None;
  } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    return Existing::Refused;
  }
  Handle file;
  file.h = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file.h == INVALID_HANDLE_VALUE) return Existing::Refused;
  if (::GetFileType(file.h) != FILE_TYPE_DISK) return Existing::Refused;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return Existing::Refused;
  kept = info.dwFileAttributes & kKeptAttributes;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // Saving over a link replaces the file it points to.
    std::wstring final(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(file.h, final.data(),
                                                static_cast<DWORD>(final.size()), 0);
    if (n == 0 || n >= final.size()) return Existing::Refused;
    final.resize(n);
    target = final;
  }
  return Existing::RegularFile;
}

std::string SystemText(DWORD e) { return SystemErrorText(e); }

// The target as it will be replaced: Ok, or why not with `problem` set.
AtomicWriteResult CheckTarget(const std::string& path, std::wstring& target, Existing& existing,
                              DWORD& kept, std::string& problem) {
  if (path.empty()) {
    problem = "there is no such file";
    return AtomicWriteResult::CannotOpen;
  }
  target = WideFromUtf8(path);
  existing = Examine(target, kept);
  if (existing == Existing::Refused) {
    problem = "is not a file this program may replace (a folder, a device, or read-only)";
    return AtomicWriteResult::CannotOpen;
  }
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
  Existing existing = Existing::None;
  DWORD kept = 0;
  if (const AtomicWriteResult r = CheckTarget(path, target, existing, kept, problem);
      r != AtomicWriteResult::Ok)
    return done(r);

  // The new file beside the target, named so that one a killed save left is
  // recognised and removed by the next save in that folder.
  const std::string targetUtf8 = Utf8FromWide(target);
  const std::string folder = Utf8FromPath(PathFromUtf8(targetUtf8).parent_path());
  RemoveStaleTemps(folder);
  std::string tmpName;
  const int fd = CreateTempBeside(targetUtf8, tmpName);
  if (fd < 0) {
    problem = "no file can be created in its folder " + folder;
    return done(AtomicWriteResult::CannotOpen);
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
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (existing == Existing::RegularFile ? MOVEFILE_REPLACE_EXISTING : 0);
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
  Existing existing = Existing::None;
  DWORD kept = 0;
  std::string problem;
  if (CheckTarget(path, target, existing, kept, problem) != AtomicWriteResult::Ok) return problem;
  std::string tmp;
  const int fd = CreateTempBeside(Utf8FromWide(target), tmp);
  if (fd < 0)
    return "no file can be created in its folder " +
           Utf8FromPath(PathFromUtf8(Utf8FromWide(target)).parent_path());
  ::_close(fd);
  ::DeleteFileW(WideFromUtf8(tmp).c_str());
  return "";
}

}  // namespace twk
