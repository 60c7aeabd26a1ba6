// Linux side of base/Platform.h.
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "base/Platform.h"

namespace twk {

std::string ExecutablePath() {
  char buf[PATH_MAX + 1];
  // readlink does not terminate the text, so its returned length makes the string; a failure (-1)
  // or an empty result gives "".
  const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void SetUpConsole() {}

// isatty returns 1 only for a terminal.
bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::tm LocalTime(std::time_t when) {
  std::tm tm{};
  ::localtime_r(&when, &tm);
  return tm;
}

std::string UserFolderPath(UserFolder which) {
  namespace fs = std::filesystem;
  const bool traces = which == UserFolder::Traces;
  const char* xdg = std::getenv(traces ? "XDG_CACHE_HOME" : "XDG_DATA_HOME");
  fs::path base;
  // XDG_DATA_HOME is used only when it is an absolute path. A relative value such as "data" falls
  // back to $HOME/.local/share, while XDG_CACHE_HOME is taken as it is.
  if (xdg && *xdg && (traces || fs::path(xdg).is_absolute())) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = traces ? fs::path(home) / ".cache" : fs::path(home) / ".local" / "share";
  } else {
    return "";
  }
  return (traces ? base / "twk208" : base / "twk208" / "backups").string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace twk
