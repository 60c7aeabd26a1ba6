#include "text/ResourceFolder.h"

#include <filesystem>
#include <system_error>

#include "base/Fatal.h"
#include "base/Platform.h"
#include "text/TextStore.h"

namespace twk {

std::string ResourceFolderFor(const std::string& programFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(PathFromUtf8(MainResourceName(programFolder, kShortCode)), ec)) return programFolder;
  const fs::path shared = (fs::path(programFolder) / ".." / "share" / "twk208").lexically_normal();
  std::string folder = shared.string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (fs::exists(MainResourceName(folder, kShortCode), ec)) return folder;
  return programFolder;
}

std::string ResourceFolder() { return ResourceFolderFor(ProgramFolder()); }

}  // namespace twk
