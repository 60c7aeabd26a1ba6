#include "file/Document.h"

#include "data/Normalize.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"

namespace twk {

Document::Document(int imageSize) {
  current_.Resize(imageSize);
  current_.Fill(0);
  template_.Resize(imageSize);
  template_.Assign(current_);
}

void Document::AfterLoad(EepromImage& image) {
  if (model_)
    model_->AfterLoad(image);
  else
    NormalizeImage(image, template_, 0);
}

void Document::Normalize(EepromImage& image, bool forSaving) {
  if (model_)
    model_->Normalize(image, forSaving);
  else
    NormalizeImage(image, template_, 0);
}

void Document::New() {
  current_.Resize(template_.Size());
  current_.Assign(template_);
  MarkClean();
  fileName_.clear();
}

int Document::Open(const std::string& path, Dialogs* dialogs, std::string* problem,
                   EepromImage* asRead) {
  EepromImage working;
  const int code = LoadCloneFile(path, current_.Size(), working, dialogs, problem);
  if (code != kCloneOk) return code;
  if (asRead) asRead->Assign(working);
  fileName_ = path;
  current_.Assign(working);
  AfterLoad(current_);
  MarkClean();
  return kCloneOk;
}

int Document::SaveAs(const std::string& path, Dialogs* dialogs, std::string* problem) {
  Normalize(current_, true);
  const int code = WriteCloneFile(path, current_, dialogs, problem);
  if (code != kCloneOk) return code;
  fileName_ = path;
  MarkClean();
  return kCloneOk;
}

void Document::MarkClean() {
  saved_.Resize(current_.Size());
  saved_.Assign(current_);
  dirty_ = false;
}

bool Document::UpdateDirty() {
  if (dirty_ || !current_.NotEquals(saved_)) return false;
  dirty_ = true;
  return true;
}

void Document::AdoptReadImage(const EepromImage& read) {
  current_.Assign(read);
  AfterLoad(current_);
  dirty_ = true;
  fileName_.clear();
}

const EepromImage& Document::PrepareWrite() {
  UpdateDirty();
  const bool modified = dirty_;
  Normalize(current_, false);
  if (!modified) MarkClean();
  return current_;
}

void Document::SetReferenceFromCurrent() {
  reference_.Resize(current_.Size());
  reference_.Assign(current_);
}

}  // namespace twk
