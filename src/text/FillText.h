// Filling a resource text's "%s" places, in order, with arguments.
#pragma once

#include <string>
#include <vector>

namespace twk {

// Each "%s" takes the next argument ("" once they run out); "%%" is "%".
// Everything else is copied as it is, so a text without "%s" stays whole.
std::string FillText(const std::string& format, const std::vector<std::string>& args);

// The number of "%s" places in a text (what FillText consumes).
int FillPlaces(const std::string& format);

}  // namespace twk
