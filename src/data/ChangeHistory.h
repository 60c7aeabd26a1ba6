// The document's change history: undo and redo of every change to the image.
// Each step is one action a person took ("Channel name 16", "Paste 5 rows",
// "Clone Read"), kept as the whole image before and after it: simple and
// exact, a step is undone or redone byte for byte whatever the action did.
//
// The history is bounded (by default 1,000 steps or 16 MB, the oldest steps
// dropped first), a new step after an undo drops the steps that could have
// been redone, and a step that changes nothing is never recorded. It knows
// the saved point (the state last opened or saved), so that the dirty flag
// can follow undo and redo. It lives only in memory: nothing of it is ever
// written to a clone file or sent to the radio.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "data/EepromImage.h"

namespace twk {

struct ChangeStep {
  std::string name;
  EepromImage before;
  EepromImage after;
};

class ChangeHistory {
 public:
  static constexpr std::size_t kDefaultMaxSteps = 1000;
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{16} << 20;

  explicit ChangeHistory(std::size_t maxSteps = kDefaultMaxSteps, std::size_t maxBytes = kDefaultMaxBytes);

  // ---- recording ----
  // An action that may change the image runs between Begin and End. Begin
  // takes the image as it is; the outermost End records one step named by
  // `name` (asked only then) when the image differs from what Begin took.
  // Pairs nest: the inner ones record nothing, so an action made of other
  // actions (a CSV import of many cells) is one step. Returns true when a
  // step was recorded.
  void Begin(const EepromImage& current);
  bool End(const EepromImage& current, const std::function<std::string()>& name);
  bool Recording() const { return depth_ > 0; }
  // Records one step; false (nothing recorded) when before equals after.
  // Clears the steps that could have been redone.
  bool Record(std::string name, const EepromImage& before, const EepromImage& after);

  // ---- undo and redo ----
  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < steps_.size(); }
  // The name of the step Undo (Redo) would take back (apply); "" when none.
  std::string UndoName() const;
  std::string RedoName() const;
  // Puts the image before the last step back (the image after the next
  // step); returns that step, or null when there is none (image untouched).
  const ChangeStep* Undo(EepromImage& image);
  const ChangeStep* Redo(EepromImage& image);

  // ---- the document around it ----
  // Open and New: no steps; the saved point is here. An open Begin starts
  // over from `current`.
  void Clear(const EepromImage& current);
  // The document was saved (or opened): the saved point is here.
  void MarkSaved();
  // The state now is saved nowhere any more (a Clone Read replaced the
  // document's file): no undo or redo reaches a saved state.
  void ForgetSavedPoint();
  // True while the steps undone and redone lead back to the saved state.
  bool AtSavedPoint() const { return saved_ == static_cast<long long>(position_); }
  // The image changed outside any step without being a change of the
  // user's (the normalizing pass before a save or a write): undo and redo
  // come back to this state, not to the one before the pass.
  void Amend(const EepromImage& current);

  // ---- size ----
  std::size_t UndoCount() const { return position_; }
  std::size_t RedoCount() const { return steps_.size() - position_; }
  std::size_t Bytes() const { return bytes_; }
  const std::deque<ChangeStep>& Steps() const { return steps_; }

 private:
  static std::size_t SizeOf(const ChangeStep& step);
  void DropRedo();
  void Bound();

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::deque<ChangeStep> steps_;
  std::size_t position_ = 0;  // steps before it are done, from it on undone
  long long saved_ = 0;       // the position of the saved state; -1: none
  std::size_t bytes_ = 0;
  int depth_ = 0;
  EepromImage begun_;  // the image the outermost Begin took
};

}  // namespace twk
