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
#include <random>

#include "app/WinUnicode.h"
#include "file/AtomicFile.h"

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

std::wstring RandomSuffix() {
  static const wchar_t kChars[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount()};
  std::wstring s = L".";
  for (int i = 0; i < 6; ++i) s += kChars[random() % 62];
  return s;
}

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

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault) {
  if (path.empty()) return AtomicWriteResult::CannotOpen;
  std::wstring target = WideFromUtf8(path);
  DWORD kept = 0;
  const Existing existing = Examine(target, kept);
  if (existing == Existing::Refused) return AtomicWriteResult::CannotOpen;

  // The new file beside the target, so that replacing it stays on one volume.
  Handle file;
  std::wstring tmpName;
  for (int attempt = 0; attempt < 100 && file.h == INVALID_HANDLE_VALUE; ++attempt) {
    tmpName = target + RandomSuffix();
    file.h = ::CreateFileW(tmpName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file.h == INVALID_HANDLE_VALUE) return AtomicWriteResult::CannotOpen;

  auto writeAll = [&file](const char* p, std::size_t left) {
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left);
      if (!::WriteFile(file.h, p, chunk, &written, nullptr) || written == 0) return false;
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
  if (ok && !::FlushFileBuffers(file.h)) ok = false;
  if (!file.Close()) ok = false;
  if (ok && kept) ::SetFileAttributesW(tmpName.c_str(), kept);
  // Over the target only when it was there: never over a file that appeared
  // meanwhile. A target another program holds open without sharing refuses.
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (existing == Existing::RegularFile ? MOVEFILE_REPLACE_EXISTING : 0);
  if (ok && !::MoveFileExW(tmpName.c_str(), target.c_str(), flags)) ok = false;
  if (!ok) {
    ::DeleteFileW(tmpName.c_str());
    return AtomicWriteResult::WriteFailed;
  }
  return AtomicWriteResult::Ok;
}

}  // namespace twk
