// Where the program's resources lie (text stores, initial file, help file).
#pragma once

#include <string>

namespace twk {

// The folder of the program's resources (the OVL files and the initial
// file), with a trailing separator: beside the program when they lie there
// (a build, or a program unpacked into one folder), otherwise the installed
// layout's share/twk208/ beside the program's bin/ folder. When neither
// holds them it is the program's folder, so that the error names the file
// expected there.
std::string ResourceFolder();
std::string ResourceFolderFor(const std::string& programFolder);

}  // namespace twk
