// Replacing a file in one step: the new content goes into a temporary file
// beside the target (named after its writer, FileAccess.h; stale ones of
// writers that were killed are removed first), is flushed and synced, and is
// then renamed over the target, so that a failure at any point leaves the
// old file as it was. Clone files, exported CSV files and the PDF files of
// printing are saved this way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace twk {

enum class AtomicWriteResult {
  Ok,
  CannotOpen,    // refused before anything was written: a link that cannot be
                 // followed, a file the user may not write
  NotAFile,      // the target is a folder, a pipe or a device
  CannotCreate,  // no temporary file can be created in the folder (missing,
                 // read-only, full)
  WriteFailed,   // writing, syncing or renaming failed; the target is untouched
};

// Test seam: asked before every block is written, with the bytes written so
// far and the block's length; returning false fails that write as a
// failing disk would.
using WriteFault = std::function<bool(std::size_t offset, std::size_t length)>;

// Writes `content` to `path`. A symbolic link is followed (the file it
// points to is replaced, not the link); a file the user may not write is
// refused; the permissions of a replaced file are kept. With a fault seam
// the content is written one line per block. `problem` (optional) receives
// what went wrong in words for a message after the file's name.
AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault = {}, std::string* problem = nullptr);

// Whether `path` can be saved to, checked before a long operation produces
// what is to be saved (a Clone Read): the target as WriteFileAtomically
// checks it, and a temporary file must be creatable in its folder (it is
// removed again). Returns "" or what is wrong, in words for a message after
// the file's name.
std::string SaveTargetProblem(const std::string& path);

}  // namespace twk
