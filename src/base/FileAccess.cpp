// What both platform sides of FileAccess.h share: the words for a file that
// cannot be read.
#include "base/FileAccess.h"

#include <cerrno>
#include <cstring>

namespace twk {

namespace {

std::string MegaBytes(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace

std::string FileProblemText(const FileCheck& check, std::uint64_t limit) {
  switch (check.problem) {
    case FileProblem::None: return {};
    case FileProblem::Missing: return "there is no such file";
    case FileProblem::Folder: return "is a folder, not a file";
#ifdef _WIN32
    case FileProblem::NotRegular: return "is not a file (a pipe or a device)";
    // Windows refuses a file another program holds open the same way.
    case FileProblem::NoAccess: return "you may not read it (it may be open in another program)";
#else
    case FileProblem::NotRegular: return "is not a file (a pipe, a socket or a device)";
    case FileProblem::NoAccess:
      return "you may not read it (" + std::string(std::strerror(check.error)) + ")";
#endif
    case FileProblem::TooLarge:
      return "is " + MegaBytes(check.size) + ", far larger than any such file (at most " + MegaBytes(limit) +
             " is read): check that it is the right file";
    case FileProblem::ReadFailed:
      return "cannot be read (" + std::string(std::strerror(check.error ? check.error : EIO)) + ")";
  }
  return {};
}

}  // namespace twk
