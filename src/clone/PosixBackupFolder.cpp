// The backup folder of a Linux desktop: the user's data folder (XDG base
// directories), where files the user may want back belong.
#include <cstdlib>
#include <filesystem>

#include "clone/CloneBackups.h"

namespace twk {

std::string BackupFolder() {
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && fs::path(data).is_absolute())
    return (fs::path(data) / "twk208" / "backups").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "twk208" / "backups").string();
  return "";
}

}  // namespace twk
