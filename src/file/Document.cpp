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
  ClearHistory();
  fileName_.clear();
}

int Document::Open(const std::string& path, Dialogs* dialogs, std::string* problem, EepromImage* asRead) {
  EepromImage working;
  const int code = LoadCloneFile(path, current_.Size(), working, dialogs, problem);
  if (code != kCloneOk) return code;
  if (asRead) asRead->Assign(working);
  fileName_ = path;
  current_.Assign(working);
  AfterLoad(current_);
  MarkClean();
  ClearHistory();
  return kCloneOk;
}

int Document::SaveAs(const std::string& path, Dialogs* dialogs, std::string* problem) {
  Normalize(current_, true);
  changes_.Amend(current_);  // the pass is no change of the user's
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
  changes_.MarkSaved();
}

bool Document::UpdateDirty() {
  if (dirty_ || !current_.NotEquals(saved_)) return false;
  dirty_ = true;
  return true;
}

void Document::AdoptReadImage(const EepromImage& read, const std::function<std::string()>& stepName) {
  changes_.Begin(current_);
  current_.Assign(read);
  AfterLoad(current_);
  changes_.End(current_, stepName);
  changes_.ForgetSavedPoint();
  dirty_ = true;
  fileName_.clear();
}

const EepromImage& Document::PrepareWrite() {
  UpdateDirty();
  const bool modified = dirty_;
  Normalize(current_, false);
  changes_.Amend(current_);  // the pass is no change of the user's
  if (!modified) MarkClean();
  return current_;
}

bool Document::EndChange(const std::function<std::string()>& name) {
  if (!changes_.End(current_, name)) return false;
  UpdateDirty();
  return true;
}

const ChangeStep* Document::Undo() { return Move(false); }
const ChangeStep* Document::Redo() { return Move(true); }

const ChangeStep* Document::Move(bool redo) {
  if (changes_.Recording()) return nullptr;  // never inside an action
  const ChangeStep* step = redo ? changes_.Redo(current_) : changes_.Undo(current_);
  if (step == nullptr) return nullptr;
  dirty_ = !changes_.AtSavedPoint();
  // Back at the saved state: it is the image to compare with from now on
  // (bytes a sheet tidied when shown are no change of the user's).
  if (!dirty_) saved_.Assign(current_);
  return step;
}

void Document::SetReferenceFromCurrent() {
  reference_.Resize(current_.Size());
  reference_.Assign(current_);
}

}  // namespace twk
