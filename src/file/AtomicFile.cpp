#include "file/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace twk {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool WriteAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault) {
  namespace fs = std::filesystem;
  // Saving over a link replaces the file it points to, not the link.
  std::string target = path;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) return AtomicWriteResult::CannotOpen;
    target = resolved.string();
  }
  // A file the user may not write stays refused, as opening it would be.
  if (target.empty() ||
      (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0))
    return AtomicWriteResult::CannotOpen;
  // Only a regular file is replaced: the rename would put a file in place of
  // a folder, a pipe or a device (as root even of /dev/null).
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return AtomicWriteResult::CannotOpen;

  // The new file is built beside the target, so the final rename stays on
  // one file system and replaces the target in one step.
  std::string tmpName = target + ".XXXXXX";
  const int fd = ::mkstemp(tmpName.data());
  if (fd < 0) return AtomicWriteResult::CannotOpen;

  // Keep the permissions of a file being replaced; a new file gets the
  // usual ones (0666 less the umask).
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  bool ok = true;
  std::size_t offset = 0;
  while (ok && offset < content.size()) {
    std::size_t len;
    if (fault) {
      // One line per write, so that a failure falls inside the data.
      const std::size_t end = content.find('\n', offset);
      len = (end == std::string::npos ? content.size() : end + 1) - offset;
      if (!fault(offset, len)) {
        ok = false;
        break;
      }
    } else {
      len = std::min(kChunk, content.size() - offset);
    }
    ok = WriteAll(fd, content.data() + offset, len);
    offset += len;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmpName.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmpName.c_str());
    return AtomicWriteResult::WriteFailed;
  }
  // Make the rename itself durable.
  const fs::path parent = fs::path(target).parent_path();
  const int dfd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return AtomicWriteResult::Ok;
}

}  // namespace twk
