// The program's icon (a handheld marine radio on a wave), the same as the
// installed desktop icon: the windows show it, and the about box.
#pragma once

#include <QIcon>

namespace twk {

// Every size of the icon (16 to 256 pixels), compiled into the program.
QIcon ProgramIcon();

// The desktop entry's name without ".desktop", which desktops match windows
// to their entry (and icon) by.
inline constexpr const char* kDesktopFileName = "com.zelt.twk208";

}  // namespace twk
