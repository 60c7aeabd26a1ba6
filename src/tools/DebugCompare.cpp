/*
 * Compares two EEPROM images byte by byte, where RunDebugCompare lists the differences and then
 * makes the reference a copy of the current image, and JoinLines turns a listing into the window's
 * text.
 */
#include "tools/DebugCompare.h"

#include <cstdio>

#include "data/EepromImage.h"

namespace twk {

std::vector<std::string> CompareListing(const EepromImage& reference, const EepromImage& current) {
  // Checking sizes first keeps the indexing below inside both images.
  if (reference.Size() != current.Size()) return {"Not match size !"};
  std::vector<std::string> lines;
  const std::uint8_t* before = reference.Data();
  const std::uint8_t* now = current.Data();
  for (int i = 0; i < current.Size(); ++i) {
    if (before[i] == now[i]) continue;
    // Example: address 0x1A changing from 0x00 to 0xFF gives "001A : 00 -> FF".
    char line[32];
    std::snprintf(line, sizeof line, "%04X : %02X -> %02X", static_cast<unsigned>(i),
                  static_cast<unsigned>(before[i]), static_cast<unsigned>(now[i]));
    lines.emplace_back(line);
  }
  return lines;
}

std::vector<std::string> RunDebugCompare(EepromImage& reference, const EepromImage& current) {
  // The listing is taken before the copy; the other order would compare equal images and list
  // nothing.
  std::vector<std::string> lines = CompareListing(reference, current);
  SetComparisonBase(reference, current);
  return lines;
}

void SetComparisonBase(EepromImage& reference, const EepromImage& current) {
  reference.Assign(current);  // takes the current image's size too
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // Separators go only between lines, so there is no trailing line feed and an empty listing
    // gives empty text.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace twk
