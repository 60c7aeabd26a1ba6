#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/FileAccess.h"

namespace twk {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The file a save replaces, checked: a link is followed to its file (saving
// over a link replaces the file it points to, not the link); only a regular
// file is replaced (the rename would put a file in place of a folder, a
// pipe or a device, as root even of /dev/null), and only one the user may
// write. Ok, or why not with `problem` set.
AtomicWriteResult CheckTarget(const std::string& path, std::string& target, struct stat& st, bool& exists,
                              std::string& problem) {
  namespace fs = std::filesystem;
  exists = false;
  target = path;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
      problem = "the link cannot be followed";
      return AtomicWriteResult::CannotOpen;
    }
    target = resolved.string();
  }
  if (target.empty()) {
    problem = "there is no such file";
    return AtomicWriteResult::CannotOpen;
  }
  exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    problem =
        S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a file (a pipe, a socket or a device)";
    return AtomicWriteResult::NotAFile;
  }
  // A file the user may not write stays refused, as opening it would be.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    problem = "you may not write it";
    return AtomicWriteResult::CannotOpen;
  }
  return AtomicWriteResult::Ok;
}

bool WriteAll(int fd, const char* p, std::size_t left, int& failure) {
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failure = w < 0 ? errno : ENOSPC;
      return false;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault, std::string* problemOut) {
  std::string problem;
  const auto finish = [&](AtomicWriteResult r) {
    if (problemOut) *problemOut = problem;
    return r;
  };
  std::string target;
  struct stat st {};
  bool exists = false;
  if (const AtomicWriteResult r = CheckTarget(path, target, st, exists, problem); r != AtomicWriteResult::Ok)
    return finish(r);

  // The new file is built beside the target, so the final rename stays on
  // one file system and replaces the target in one step. Temporary files
  // that earlier saves left behind when they were killed go first.
  const std::string folder = FolderOf(target);
  RemoveStaleTemps(folder);
  std::string tmpName;
  const int fd = CreateTempBeside(target, tmpName);
  if (fd < 0) {
    problem = "no file can be created in its folder " + folder + " (" + std::strerror(errno) + ")";
    return finish(AtomicWriteResult::CannotCreate);
  }

  // Keep the permissions of a file being replaced; a new file gets the
  // usual ones (0666 less the umask).
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  bool ok = true;
  int failure = 0;
  std::size_t offset = 0;
  while (ok && offset < content.size()) {
    std::size_t len;
    if (fault) {
      // One line per write, so that a failure falls inside the data.
      const std::size_t end = content.find('\n', offset);
      len = (end == std::string::npos ? content.size() : end + 1) - offset;
      if (!fault(offset, len)) {
        ok = false;
        failure = ENOSPC;
        break;
      }
    } else {
      len = std::min(kChunk, content.size() - offset);
    }
    ok = WriteAll(fd, content.data() + offset, len, failure);
    offset += len;
  }
  if (ok && ::fsync(fd) != 0) ok = false, failure = errno;
  if (::close(fd) != 0 && ok) ok = false, failure = errno;
  if (ok && std::rename(tmpName.c_str(), target.c_str()) != 0) ok = false, failure = errno;
  if (!ok) {
    ::unlink(tmpName.c_str());
    problem = "writing failed (" + std::string(std::strerror(failure ? failure : EIO)) + ")";
    return finish(AtomicWriteResult::WriteFailed);
  }
  // Make the rename itself durable.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return finish(AtomicWriteResult::Ok);
}

std::string SaveTargetProblem(const std::string& path) {
  std::string target, problem;
  struct stat st {};
  bool exists = false;
  if (CheckTarget(path, target, st, exists, problem) != AtomicWriteResult::Ok) return problem;
  const std::string folder = FolderOf(target);
  struct stat fs {};
  if (::stat(folder.c_str(), &fs) != 0) return "its folder " + folder + " does not exist";
  if (!S_ISDIR(fs.st_mode)) return folder + " is not a folder";
  std::string tmp;
  const int fd = CreateTempBeside(target, tmp);
  if (fd < 0) return "no file can be created in its folder " + folder + " (" + std::strerror(errno) + ")";
  ::close(fd);
  ::unlink(tmp.c_str());
  return {};
}

}  // namespace twk
