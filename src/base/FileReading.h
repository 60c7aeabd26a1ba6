// The reading loop both platform sides of ReadRegularFile share: what an
// opened descriptor gives, appended to `text` and held to `limit` (a file
// that grows while it is read is held to it too).
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "base/FileAccess.h"

namespace twk {

// `readSome(buffer, size)` reads into `buffer`: the count read, 0 at the
// end, or a negative count with errno set.
template <class ReadSome>
void AppendUpTo(ReadSome readSome, std::uint64_t limit, std::string& text, FileCheck& check) {
  char buf[65536];
  for (;;) {
    const auto n = readSome(buf, sizeof buf);
    if (n < 0) {
      check.error = errno;
      check.problem = FileProblem::ReadFailed;
      return;
    }
    if (n == 0) return;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > limit) {
      check.size = text.size();
      check.problem = FileProblem::TooLarge;
      return;
    }
  }
}

}  // namespace twk
