// Helpers shared by the clone file commands of twk208-cli.
#pragma once

#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "data/EepromImage.h"
#include "file/Document.h"

namespace twk::cli {

// Exit status of a command whose clone file failed to open: 20 + the code.
constexpr int kCloneFileExitBase = 20;

// Makes the program's own resources (beside the binary) the text stores, so
// that messages can be shown. Does nothing when stores are already set up.
void UseProgramResources();

// The message boxes of a clone file operation, kept until the command can
// print them with the file's name:
//   twk208-cli: boat.cln: there is no such file
//   The clone file could not be used. The file could not be opened. ...
class FileMessages : public Dialogs {
 public:
  MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  // Prints the kept messages (and the system's `problem`, when known) as
  // the messages about `path`.
  void Print(const std::string& path, const std::string& problem) const;

 private:
  std::vector<std::string> texts_;
};

// The document's reading checks on `path` into `image` (model size), without
// the normalizing. A failure is printed naming the file. Returns the clone
// file code.
int OpenForCli(const std::string& path, EepromImage& image);

// Opens `path` as the document (Document::Open: the reading checks and the
// normalizing against its template); `raw` (optional) receives the bytes as
// the file holds them. A failure is printed naming the file. Returns the
// clone file code.
int OpenDocumentFileForCli(const std::string& path, Document& document, EepromImage* raw = nullptr);

// Loads the model's initial file beside the program into `tmpl`. Returns 0,
// or 20 + the clone file code with a message on stderr.
int LoadTemplateForCli(EepromImage& tmpl);

// Saving the document to `path` as the editor's Save does; a failure is
// printed naming the file. Returns 0 or 20 + the code.
int SaveForCli(const std::string& path, Document& document);

// The bytes opening a file changes by the radio's rules (the normalizing
// pass against the model's template): the addresses where `normalized`
// differs from `raw`.
std::vector<int> NormalizedAddresses(const EepromImage& raw, const EepromImage& normalized);

// Refuses (with a message naming both, and true) when `output` is the same
// file as one of `inputs`: device and inode, so a link or another spelling
// of the path counts too. Nothing has been written when this is asked.
bool OutputIsAnInput(const std::string& command, const std::string& output,
                     const std::vector<std::string>& inputs);

}  // namespace twk::cli
