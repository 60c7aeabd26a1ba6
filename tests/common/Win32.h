// The Win32 API for tests of the Windows side (and UTF-8 <-> UTF-16),
// without the macro that would rename the program's Dialogs::MessageBox.
#pragma once

#include "base/WinUnicode.h"

#undef MessageBox
