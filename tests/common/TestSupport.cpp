/*
 * Provides the deterministic helpers the tests share, each undoing on destruction what it changed
 * in the process: the fatal catcher restores the previous reporter, the temporary folder is
 * deleted with its contents, and the ended process releases its handle. Scripted message boxes
 * take answers from the front of a queue. Outside Windows, programs run through the shell with
 * their output redirected into files in a scratch folder, which are then read back.
 */
#include "common/TestSupport.h"

#include <stdlib.h>
#ifdef _WIN32
#include <io.h>

#include "common/Win32.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace twk::test {

// Installs itself and keeps the reporter it replaced, so catchers nested in scopes restore in
// reverse order.
FatalCatcher::FatalCatcher() : previous_(SetFatalReporter(this)) {}
FatalCatcher::~FatalCatcher() { SetFatalReporter(previous_); }

// The local catcher turns a fatal stop into a thrown FatalStop, whose text is returned; a run with
// no fatal stop yields an empty string.
std::string FatalTextOf(const std::function<void()>& fn) {
  FatalCatcher catcher;
  try {
    fn();
  } catch (const FatalStop& stop) {
    return stop.text;
  }
  return "";
}

MsgAnswer ScriptedDialogs::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                      MsgButtons buttons) {
  // Every box is recorded before it is answered, whether or not the script supplies the answer.
  shown.push_back({text, caption, icon, buttons});
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // With no scripted answer, an Ok-only box returns Ok and any other set of buttons returns
  // Cancel.
  return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

TempDir::TempDir() {
#ifdef _WIN32
  // A new folder of a random name: create_directory fails on one that exists.
  std::mt19937 random{std::random_device{}()};
  // At most 100 names are tried; the folder stays empty and an exception follows if none could be
  // created.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const auto p =
        std::filesystem::temp_directory_path() / ("twk208-test-" + std::to_string(random() % 100000000));
    if (std::filesystem::create_directory(p)) path_ = p;
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder");
#else
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the buffer must be
  // writable and end in those six characters.
  std::string tmpl = (std::filesystem::temp_directory_path() / "twk208-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
#endif
}

TempDir::~TempDir() {
  // Removal errors are collected in ec and ignored.
  std::error_code ec;
#ifdef _WIN32
  // Windows deletes no read-only file: tests leave some.
  for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
  std::filesystem::remove_all(path_, ec);
}

EndedProcess::EndedProcess() {
#ifdef _WIN32
  // A command interpreter that exits at once; holding its handle keeps the
  // id from being given to another process.
  wchar_t system[MAX_PATH] = {};
  // n is the length GetSystemDirectoryW wrote, so the string takes only the folder's characters.
  const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
  std::wstring exe = std::wstring(system, n) + L"\\cmd.exe";
  // CreateProcessW may write into its command line, so it gets a writable wstring buffer.
  std::wstring command = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
    throw std::runtime_error("cannot start cmd.exe");
  ::CloseHandle(info.hThread);
  ::WaitForSingleObject(info.hProcess, INFINITE);
  handle_ = info.hProcess;
  id_ = static_cast<int>(info.dwProcessId);
#else
  const pid_t child = ::fork();
  // The child leaves with _exit at once, skipping the parent's atexit handlers and stream
  // flushing.
  if (child == 0) ::_exit(0);
  if (child < 0) throw std::runtime_error("fork failed");
  ::waitpid(child, nullptr, 0);
  // The child has been reaped by waitpid, so id_ is the id of a process that has finished.
  id_ = child;
#endif
}

EndedProcess::~EndedProcess() {
#ifdef _WIN32
  if (handle_) ::CloseHandle(handle_);
#endif
}

void CloseDescriptor(int fd) {
#ifdef _WIN32
  ::_close(fd);
#else
  ::close(fd);
#endif
}

std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  // Streaming the whole buffer copies the file byte for byte; a file that cannot be opened yields
  // an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
  // trunc drops any earlier content, so the file holds exactly these bytes.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

#ifndef _WIN32
std::string Quoted(const std::filesystem::path& p) {
  // Single quotes make the shell take every character literally; each embedded quote becomes '\''
  // (close, escaped quote, reopen), so a'b becomes 'a'\''b'.
  std::string out = "'";
  for (char c : p.string()) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

ProgramRun RunProgram(const std::filesystem::path& exe, const std::string& args,
                      const std::filesystem::path& scratch) {
  const auto out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  // The cache and data folders point into scratch, so what the program writes there lands in
  // scratch; args is inserted as given, unquoted.
  const std::string cmd = "XDG_CACHE_HOME=" + Quoted(scratch / "cache") +
                          " XDG_DATA_HOME=" + Quoted(scratch / "data") + " " + Quoted(exe) + " " + args +
                          " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
  const int raw = std::system(cmd.c_str());
  ProgramRun r;
  // A program ended by a signal reports -1 instead of an exit status.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFileBytes(out);
  r.err = ReadFileBytes(err);
  return r;
}

ProgramRun RunCli(const std::string& args, const std::filesystem::path& scratch) {
  return RunProgram(BinDir() / "twk208-cli", args, scratch);
}
#endif

}  // namespace twk::test
