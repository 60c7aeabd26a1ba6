#include "cli/CloneCli.h"

#include <cstdio>

#include "base/Fatal.h"
#include "base/FileAccess.h"
#include "data/MemoryMap.h"
#include "file/CloneOpen.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"

namespace twk::cli {

void UseProgramResources() {
  static bool done = false;
  if (done) return;
  done = true;
  static TextStore mainStore;
  static TextStore helpStore;
  mainStore.SetFile(MainResourceName(ResourceFolder(), kShortCode));
  helpStore.SetFile(HelpResourceName(ResourceFolder(), kShortCode));
  SetTextStores(&mainStore, &helpStore);
}

MsgAnswer FileMessages::MessageBox(const std::string& text, const std::string&, MsgIcon, MsgButtons buttons) {
  texts_.push_back(text);
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
}

void FileMessages::Print(const std::string& path, const std::string& problem) const {
  std::fprintf(stderr, "twk208-cli: %s: %s\n", path.c_str(),
               problem.empty() ? "the file cannot be used" : problem.c_str());
  for (std::string text : texts_) {
    // The box's blank line between headline and text is not needed here.
    for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;) text.erase(at, 1);
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

int OpenForCli(const std::string& path, EepromImage& image) {
  UseProgramResources();
  FileMessages messages;
  std::string problem;
  const int code = LoadCloneFile(path, mem::kImageSize, image, &messages, &problem);
  if (code) messages.Print(path, problem);
  return code;
}

int OpenDocumentFileForCli(const std::string& path, Document& document, EepromImage* raw) {
  UseProgramResources();
  FileMessages messages;
  std::string problem;
  const int code = document.Open(path, &messages, &problem, raw);
  if (code) messages.Print(path, problem);
  return code;
}

int LoadTemplateForCli(EepromImage& tmpl) {
  UseProgramResources();
  FileMessages messages;
  const std::string path = InitialFilePath(ResourceFolder(), 0);
  if (int code = LoadTemplateImage(path, tmpl, &messages)) {
    messages.Print(path, "the model's initial file cannot be used (file error " + std::to_string(code) +
                             "); install the program again");
    return kCloneFileExitBase + code;
  }
  return 0;
}

int SaveForCli(const std::string& path, Document& document) {
  UseProgramResources();
  FileMessages messages;
  std::string problem;
  if (int code = document.SaveAs(path, &messages, &problem)) {
    messages.Print(path, problem.empty() ? "the file could not be saved" : problem);
    return kCloneFileExitBase + code;
  }
  return 0;
}

std::vector<int> NormalizedAddresses(const EepromImage& raw, const EepromImage& normalized) {
  std::vector<int> addresses;
  for (int a = mem::kClonedFirst; a <= mem::kClonedLast; ++a)
    if (raw.GetByte(a) != normalized.GetByte(a)) addresses.push_back(a);
  return addresses;
}

bool OutputIsAnInput(const std::string& command, const std::string& output,
                     const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!SameFile(output, input)) continue;
    std::fprintf(stderr,
                 "twk208-cli %s: the output %s is the input %s itself: it would be overwritten. "
                 "Nothing was written; name another output.\n",
                 command.c_str(), output.c_str(), input.c_str());
    return true;
  }
  return false;
}

}  // namespace twk::cli
