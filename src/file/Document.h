// The open document: the current image (what the sheets edit), the saved
// image (the current image as last opened or saved, for the dirty flag), the
// model's template (what New starts from and the normalizing pass fills in
// from), the reference image (the debug compare's), the file name and the
// dirty flag, with the document's operations on them. The editor's main
// frame owns one, its clone commands and the command-line tool use its
// operations; nothing here knows a window.
#pragma once

#include <functional>
#include <string>

#include "data/ChangeHistory.h"
#include "data/EepromImage.h"

namespace twk {

class Dialogs;

// The model's part of the document's steps (the main frame supplies it; a
// document without one normalizes against its template as model 0).
class DocumentModel {
 public:
  virtual ~DocumentModel() = default;
  // After an image was opened or read from the radio, before it counts as
  // the document: the model of the image, then the normalizing pass.
  virtual void AfterLoad(EepromImage& image) = 0;
  // The normalizing pass (`forSaving`: before a save; false: before a
  // write to the radio).
  virtual void Normalize(EepromImage& image, bool forSaving) = 0;
};

class Document {
 public:
  // The current image and the template `imageSize` bytes of 0, the saved
  // and reference images empty until the first MarkClean and
  // SetReferenceFromCurrent; untitled and clean.
  explicit Document(int imageSize);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  void SetModel(DocumentModel* model) { model_ = model; }

  EepromImage& Current() { return current_; }
  const EepromImage& Current() const { return current_; }
  EepromImage& Saved() { return saved_; }
  EepromImage& Template() { return template_; }
  const EepromImage& Template() const { return template_; }
  EepromImage& Reference() { return reference_; }
  const EepromImage& Reference() const { return reference_; }

  const std::string& FileName() const { return fileName_; }
  bool IsUntitled() const { return fileName_.empty(); }
  void SetFileName(const std::string& path) { fileName_ = path; }
  bool Dirty() const { return dirty_; }

  // New: the template as an untitled, clean document.
  void New();
  // Open: reads `path` with every check of LoadCloneFile into a working image
  // of the current image's size; on success that image becomes the current
  // one, `path` the file name, the model's after-load step runs and the
  // document is clean. Returns the clone file code; a failure (shown through
  // `dialogs`) leaves the document exactly as it was. `problem` as for
  // LoadCloneFile; `asRead` (optional) receives the image as the file holds
  // it, before the after-load step.
  int Open(const std::string& path, Dialogs* dialogs, std::string* problem = nullptr,
           EepromImage* asRead = nullptr);
  // Save As: the normalizing pass for saving, then the clone file to `path`
  // (an atomic replacement: a failure leaves the old file as it was). On
  // success `path` is the file name and the document is clean. Returns the
  // clone file code.
  int SaveAs(const std::string& path, Dialogs* dialogs, std::string* problem = nullptr);
  // Save to the file name (SaveAs of it; the caller asks for a name first
  // when the document is untitled).
  int Save(Dialogs* dialogs, std::string* problem = nullptr) { return SaveAs(fileName_, dialogs, problem); }
  // saved := current, clean.
  void MarkClean();
  // The dirty flag follows the current image: it turns on when the current
  // image differs from the saved one (and stays on until MarkClean). True
  // when it turned on now.
  bool UpdateDirty();
  // A Clone Read's image becomes the document: the model's after-load step
  // runs on it; the document is untitled and modified (it is in no file).
  // It is one step of the change history, named by `stepName`; the state
  // saved last belongs to another file, so no undo makes the document clean.
  void AdoptReadImage(const EepromImage& read, const std::function<std::string()>& stepName = nullptr);
  // Before a Clone Write: the normalizing pass for the radio. When the
  // document had no changes before, it stays clean (normalizing alone never
  // makes it modified). Returns the image to send.
  const EepromImage& PrepareWrite();

  // ---- the change history: undo and redo ----
  // New and Open start it afresh (so does ClearHistory); MarkClean sets its
  // saved point; the normalizing passes of a save or a write are no steps
  // (undo and redo come back to the image as normalized). It is never
  // written to a file or sent to the radio.
  const ChangeHistory& Changes() const { return changes_; }
  void ClearHistory() { changes_.Clear(current_); }
  // An action that may change the current image runs between BeginChange
  // and EndChange; the outermost pair records one step named by `name`
  // (asked only then) when the image changed, and updates the dirty flag.
  // True when a step was recorded.
  void BeginChange() { changes_.Begin(current_); }
  bool EndChange(const std::function<std::string()>& name);
  // The image before the last step (after the next one) comes back; the
  // dirty flag follows the saved point. The step, or null when there is
  // none (nothing changes) or an action is still being recorded.
  const ChangeStep* Undo();
  const ChangeStep* Redo();
  // reference := current (the debug compare's "to main").
  void SetReferenceFromCurrent();

 private:
  void AfterLoad(EepromImage& image);
  void Normalize(EepromImage& image, bool forSaving);
  const ChangeStep* Move(bool redo);

  EepromImage current_;
  EepromImage saved_;
  EepromImage template_;
  EepromImage reference_;
  std::string fileName_;
  bool dirty_ = false;
  DocumentModel* model_ = nullptr;
  ChangeHistory changes_;
};

}  // namespace twk
