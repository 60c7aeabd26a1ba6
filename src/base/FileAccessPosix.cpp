/*
 * Opens, reads and compares files on Linux, and manages the temporary files written beside a
 * target. OpenRegularFile sorts a path into a FileProblem and hands back a blocking descriptor
 * only for a regular file within the size limit. ReadRegularFile builds on it and on AppendUpTo,
 * so the caller gets either the whole text or an empty string with the reason. CreateTempBeside
 * names each temporary file as a dot, the target's name, the tag, the writer's process id and
 * host, and a six-character suffix. RemoveStaleTemps parses exactly that layout to delete files
 * whose writer on this host has exited.
 */
#include "base/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/FileReading.h"

namespace twk {

namespace {

constexpr const char* kTempTag = "~twk208-";
// Caps the part of the target's name that is copied into a temporary name.
constexpr std::size_t kMaxNamePart = 160;  // keeps the temporary name below NAME_MAX

// ENOTDIR, where a folder in the path is really a file, counts as Missing like ENOENT; every
// unlisted code becomes ReadFailed.
FileProblem ProblemOfErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return FileProblem::Missing;
    case EACCES:
    case EPERM: return FileProblem::NoAccess;
    case EISDIR: return FileProblem::Folder;
    default: return FileProblem::ReadFailed;
  }
}

std::string HostName() {
  char buf[256] = {};
  // One byte is kept back, so the zero-filled buffer stays terminated even when a long name is cut
  // without a terminator.
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == 0) return "localhost";
  std::string host = buf;
  // '/', '~' and '@' are replaced, so the host part cannot split the path or confuse the parsing
  // in RemoveStaleTemps, which looks for '@' and the last '~'.
  for (char& c : host)
    if (c == '/' || c == '~' || c == '@' || static_cast<unsigned char>(c) < 32) c = '_';
  return host;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::uint64_t limit, FileCheck& check) {
  // The check is reset first, so fields left over from an earlier call never leak into this
  // result.
  check = FileCheck{};
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    check.error = errno;
    check.problem = ProblemOfErrno(check.error);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    check.error = errno;
    check.problem = FileProblem::ReadFailed;
  } else if (S_ISDIR(st.st_mode)) {
    check.problem = FileProblem::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    check.problem = FileProblem::NotRegular;
  } else {
    check.size = static_cast<std::uint64_t>(st.st_size);
    // The limit is inclusive: with a limit of 1000 bytes, a 1000-byte file passes and a 1001-byte
    // file is TooLarge.
    if (check.size > limit) check.problem = FileProblem::TooLarge;
  }
  if (check.problem == FileProblem::None) {
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK is cleared again, so the reads done by callers block like ordinary file reads.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      check.error = errno;
      check.problem = FileProblem::ReadFailed;
    }
  }
  // Any problem closes the descriptor here, so the caller owns it only when it gets one back.
  if (check.problem != FileProblem::None) {
    ::close(fd);
    return -1;
  }
  return fd;
}

FileCheck ReadRegularFile(const std::string& path, std::uint64_t limit, std::string& text) {
  text.clear();
  FileCheck check;
  const int fd = OpenRegularFile(path, limit, check);
  if (fd < 0) return check;
  AppendUpTo(
      [fd](char* buf, std::size_t size) {
        ssize_t n;
        // A read interrupted by a signal is retried instead of being reported as a failure.
        do n = ::read(fd, buf, size);
        while (n < 0 && errno == EINTR);
        return n;
      },
      limit, text, check);
  ::close(fd);
  // A failed check leaves the text empty rather than partly read.
  if (!check) text.clear();
  return check;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Both paths must be given and must exist; stat follows symbolic links, so a link and its target
  // compare as the same file.
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int CreateTempBeside(const std::string& target, std::string& tmpPath) {
  const std::filesystem::path p(target);
  std::string name = p.filename().string();
  if (name.size() > kMaxNamePart) name.resize(kMaxNamePart);
  const std::string folder = p.parent_path().string();
  tmpPath = (folder.empty() ? std::string() : folder + "/") + "." + name + kTempTag +
            std::to_string(::getpid()) + "@" + HostName() + "~XXXXXX";
  // mkostemp replaces the trailing XXXXXX and creates the file exclusively; on failure the path is
  // cleared and -1 is returned with errno set.
  const int fd = ::mkostemp(tmpPath.data(), O_CLOEXEC);
  if (fd < 0) tmpPath.clear();
  return fd;
}

int RemoveStaleTemps(const std::string& folderIn) {
  const std::string folder = folderIn.empty() ? "." : folderIn;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const std::string host = HostName();
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] != '.') continue;
    const std::size_t tag = name.rfind(kTempTag);
    if (tag == std::string::npos) continue;
    // PID@HOST~XXXXXX after the tag.
    const std::size_t at = name.find('@', tag);
    const std::size_t tilde = name.rfind('~');
    // Exactly six characters must follow the last '~', and that '~' must come after the '@', as
    // CreateTempBeside writes them.
    if (at == std::string::npos || tilde == std::string::npos || tilde < at || name.size() - tilde - 1 != 6)
      continue;
    const std::string pidText = name.substr(tag + std::strlen(kTempTag), at - tag - std::strlen(kTempTag));
    // At most nine digits, so the value always fits a 32-bit pid_t.
    if (pidText.empty() || pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos)
      continue;
    if (name.substr(at + 1, tilde - at - 1) != host) continue;  // another host's writer
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid <= 0 || pid == ::getpid()) continue;
    // kill with signal 0 only probes. Success, or any error except ESRCH (for example EPERM),
    // means the process exists, so its file is kept.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // the writer still runs
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat does not follow links, so only a plain regular file is removed, never a link or a
    // folder.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace twk
