// Replacing a file in one step: the new content goes into a temporary file
// beside the target, is flushed and synced, and is then renamed over the
// target, so that a failure at any point leaves the old file as it was.
// Clone files and the PDF files of printing are saved this way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace twk {

enum class AtomicWriteResult {
  Ok,
  CannotOpen,   // refused before anything was written (no such folder, no
                // permission, the target is not a regular file)
  WriteFailed,  // writing, syncing or renaming failed; the target is untouched
};

// Test seam: asked before every block is written, with the bytes written so
// far and the block's length; returning false fails that write as a
// failing disk would.
using WriteFault = std::function<bool(std::size_t offset, std::size_t length)>;

// Writes `content` to `path`. A symbolic link is followed (the file it
// points to is replaced, not the link); a file the user may not write is
// refused; the permissions of a replaced file are kept. With a fault seam
// the content is written one line per block.
AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& content,
                                      const WriteFault& fault = {});

}  // namespace twk
