// Debug compare and the comparison base of the maker tools: the bytes that
// changed since a reference point, and moving that point to the current
// image. The reference image belongs to the document's owner (the main
// frame); these functions only compare and copy.
#pragma once

#include <string>
#include <vector>

namespace twk {

class EepromImage;

// One line "%04X : %02X -> %02X" (address, reference byte, current byte) per
// byte that differs, in ascending address order; none when nothing changed.
// Images of different sizes give the single line "Not match size !".
std::vector<std::string> CompareListing(const EepromImage& reference, const EepromImage& current);

// Debug compare: the listing above, then the reference becomes a copy of the
// current image (so the next compare lists only later changes).
std::vector<std::string> RunDebugCompare(EepromImage& reference, const EepromImage& current);

// Set comparison base: reference := copy of the current image.
void SetComparisonBase(EepromImage& reference, const EepromImage& current);

// The listing as the Debug compare window shows it: one line each, joined
// with line feeds.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace twk
