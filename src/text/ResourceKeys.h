// A resource key the program asks for. Each module declares the keys it
// reads next to the code that reads them, as a function returning KeyUse
// entries; lint/RequiredKeys.cpp gathers them into the one list that
// `twk208-cli lint` checks (AllRequiredKeys()).
#pragma once

#include <string>
#include <vector>

namespace twk {

enum class ResourceFile { Main, Help };

struct KeyUse {
  std::string key;
  ResourceFile file = ResourceFile::Main;
  int minLines = 1;  // lines the program reads (0..minLines-1 must exist)
};

// The resources' own keys: the title and the help tables.
std::vector<KeyUse> ResourceBaseKeys();

}  // namespace twk
