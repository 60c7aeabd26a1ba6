// What the core asks of the operating system besides the serial port
// (clone/SerialDevice.h), the settings store and the single instance: where
// the program runs from, its command line and console, and the folders it
// keeps the user's traces and backups in. PlatformPosix.cpp implements it for
// Linux, PlatformWin.cpp for Windows; the build takes one of them.
//
// Text is UTF-8 throughout the program, paths included; the Windows side
// converts at the system calls.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace twk {

// Characters that end a folder in a path: '/' on Linux, '\\' and '/' on Windows.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "\\/";
#else
inline constexpr const char* kPathSeparators = "/";
#endif

// The full path of the running program's file; "" when it cannot be found.
std::string ExecutablePath();

// The program's arguments after its name, as UTF-8. On Windows they are taken
// from the wide command line, whatever the code page is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// For a console program: UTF-8 text printed to a console appears as such,
// and standard input and output carry bytes unchanged (on Windows the
// console's own code page and the C library's CR LF translation would get in
// between). Nothing to do on Linux.
void SetUpConsole();

// True when `stream` is a terminal or console (progress lines go there only).
bool IsTerminal(std::FILE* stream);

int CurrentProcessId();

// `when` in the local time zone.
std::tm LocalTime(std::time_t when);

// Folders for files the program keeps for the user, "" when the system names
// none:
//   traces:  Linux $XDG_CACHE_HOME/twk208 (~/.cache/twk208);
//            Windows %LOCALAPPDATA%\Zelt\TW-K208\Traces
//   backups: Linux $XDG_DATA_HOME/twk208/backups (~/.local/share/twk208/backups);
//            Windows %LOCALAPPDATA%\Zelt\TW-K208\Backups
enum class UserFolder { Traces, Backups };
std::string UserFolderPath(UserFolder which);

// A UTF-8 path as a std::filesystem path and back. (On Windows a path made
// from a plain std::string would take the bytes in the ANSI code page.)
inline std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace twk
