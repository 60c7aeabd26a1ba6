/*
 * Keeps the installed reporter and the stop flag as plain globals, with no locking.
 */
#include "base/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "base/Platform.h"

namespace twk {
namespace {

FatalReporter* g_reporter = nullptr;
bool g_happened = false;

}  // namespace

FatalReporter* SetFatalReporter(FatalReporter* reporter) {
  FatalReporter* old = g_reporter;
  g_reporter = reporter;
  return old;
}

bool FatalStopHappened() { return g_happened; }

void Fatal(const std::string& text) {
  // The flag is set before reporting, so shutdown code sees it even when the reporter ends the
  // process itself.
  g_happened = true;
  if (g_reporter) {
    g_reporter->Report(text);
    throw FatalStop{text};
  }
  std::fprintf(stderr, "%s: %s\n", ProgramFileName().c_str(), text.c_str());
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors, so nothing gets saved on the way out.
  std::_Exit(kFatalExitStatus);
}

std::string ProgramFileName() {
  std::string path = ExecutablePath();
  auto slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProgramFolder() {
  std::string path = ExecutablePath();
  auto slash = path.find_last_of(kPathSeparators);
  // A path with no separator gives "./", keeping the trailing separator callers rely on.
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace twk
