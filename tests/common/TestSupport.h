// Deterministic stand-ins for the core's interfaces, shared by all tests
// (GoogleTest and Qt Test alike: nothing here depends on a test framework).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Fatal.h"
#include "base/FileDialogs.h"

namespace twk::test {

// Installs a reporter for its lifetime: a fatal stop throws FatalStop
// instead of ending the process, and the texts are recorded.
class FatalCatcher : public FatalReporter {
 public:
  FatalCatcher();
  ~FatalCatcher() override;
  void Report(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;

 private:
  FatalReporter* previous_;
};

// Runs fn and returns the text of the fatal stop it caused, or "" if none.
std::string FatalTextOf(const std::function<void()>& fn);

// Message boxes answered from a script; every box shown is recorded.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    std::string text, caption;
    MsgIcon icon;
    MsgButtons buttons;
  };
  MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  std::deque<MsgAnswer> answers;  // popped in order; empty: Ok / Cancel
  std::vector<Shown> shown;
};

// File dialogs answered from a script: each entry is a chosen path, "" cancels; an empty
// script cancels. Every request is recorded.
class ScriptedFileDialogs : public FileDialogs {
 public:
  struct Asked {
    bool save = false;
    FileDialogRequest request;
  };
  bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) override {
    return Answer(false, request, path);
  }
  bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) override {
    return Answer(true, request, path);
  }
  std::deque<std::string> answers;
  std::vector<Asked> asked;

 private:
  bool Answer(bool save, const FileDialogRequest& request, std::string& path) {
    asked.push_back({save, request});
    if (answers.empty()) return false;
    path = answers.front();
    answers.pop_front();
    return !path.empty();
  }
};

// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The id of a process of this user that has ended (a child that exited at
// once). On Windows the id stays reserved while the object lives.
class EndedProcess {
 public:
  EndedProcess();
  ~EndedProcess();
  EndedProcess(const EndedProcess&) = delete;
  EndedProcess& operator=(const EndedProcess&) = delete;
  int id() const { return id_; }

 private:
  int id_ = 0;
#ifdef _WIN32
  void* handle_ = nullptr;  // the ended process
#endif
};

// Closes a descriptor of the C library (as CreateTempBeside returns).
void CloseDescriptor(int fd);

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

#ifndef _WIN32
// Runs a program through the shell with `args` (already quoted), standard
// input from /dev/null, the serial trace folder (scratch/cache) and the
// user's data folder with the backups (scratch/data) inside `scratch`, and
// returns its exit status and what it printed.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};
ProgramRun RunProgram(const std::filesystem::path& exe, const std::string& args,
                      const std::filesystem::path& scratch);
// RunProgram of the built twk208-cli.
ProgramRun RunCli(const std::string& args, const std::filesystem::path& scratch);
// A path quoted for the shell.
std::string Quoted(const std::filesystem::path& p);
#endif

// The source tree and the folder of the built binaries and resources.
inline std::filesystem::path SourceDir() { return TWK208_SOURCE_DIR; }
inline std::filesystem::path BinDir() { return TWK208_BIN_DIR; }

}  // namespace twk::test
