// Windows side of base/Platform.h.
#include "base/Platform.h"
#include "base/WinUnicode.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

namespace twk {

std::string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A full buffer means the path may have been cut: try again larger.
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8FromWide(buffer);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  std::vector<std::string> args;
  for (int i = 1; i < n; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

void SetUpConsole() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool IsTerminal(std::FILE* stream) {
  // _isatty is also true for NUL; a console has a console mode.
  DWORD mode = 0;
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

int CurrentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

std::tm LocalTime(std::time_t when) {
  std::tm tm{};
  ::localtime_s(&tm, &when);
  return tm;
}

std::string UserFolderPath(UserFolder which) {
  // %LOCALAPPDATA% as the session sets it (it can be redirected like the XDG
  // folders on Linux), else the known folder it normally names.
  std::filesystem::path local;
  if (const wchar_t* env = ::_wgetenv(L"LOCALAPPDATA"); env && *env) {
    local = env;
  } else {
    wchar_t* known = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) local = known;
    ::CoTaskMemFree(known);
  }
  if (local.empty()) return "";
  const std::filesystem::path base = local / L"Zelt" / L"TW-K208";
  return Utf8FromPath(base / (which == UserFolder::Traces ? L"Traces" : L"Backups"));
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return ::_wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

}  // namespace twk
