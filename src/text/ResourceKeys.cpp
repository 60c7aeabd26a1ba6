#include "text/ResourceKeys.h"

namespace twk {

// The keys of the resources themselves: the program's title, used as the
// caption of every message box, and the two help tables, each read until
// its "#" line.
std::vector<KeyUse> ResourceBaseKeys() {
  return {
      {"GI_Sys_AppTitle", ResourceFile::Main, 1},
      {"GI_AppItem_Topic_ID", ResourceFile::Help, 0},
      {"GI_AppItem_Context_ID", ResourceFile::Help, 0},
  };
}

}  // namespace twk
