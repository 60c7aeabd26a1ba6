// Sheet addresses: how the navigation tree, the sheet history and the sheet
// list name a sheet to open, "[prefix]KEY,argument". The bracketed prefix and
// the argument (the text after the first comma that follows the prefix) are
// optional; KEY is the sheet's resource key ("GI_Sheet_IntCh").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace twk {

struct SheetAddress {
  std::string key;                      // "" when the prefix has no "]"
  std::optional<std::string> argument;  // none without a comma
};

inline SheetAddress ParseSheetAddress(std::string_view address) {
  if (!address.empty() && address[0] == '[') {
    const std::size_t close = address.find(']');
    if (close == std::string_view::npos) return {};
    address.remove_prefix(close + 1);
  }
  const std::size_t comma = address.find(',');
  if (comma == std::string_view::npos) return {std::string(address), std::nullopt};
  return {std::string(address.substr(0, comma)), std::string(address.substr(comma + 1))};
}

// The key part of a sheet address: "[prefix]key,argument" -> "key".
inline std::string KeyOfAddress(std::string_view address) { return ParseSheetAddress(address).key; }

}  // namespace twk
