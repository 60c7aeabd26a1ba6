/*
 * Keeps undo steps as whole before and after copies of the image in a deque, with position_
 * splitting the done steps (before it) from the undone ones. Begin and End nest through depth_,
 * and only the outermost End records, through Record, which drops the redo tail, appends the step,
 * then trims the oldest steps by count and estimated bytes. saved_ holds the position of the saved
 * state and is shifted, or set to -1, whenever steps around it are dropped.
 */
#include "data/ChangeHistory.h"

#include <utility>

namespace twk {

ChangeHistory::ChangeHistory(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes) {}

void ChangeHistory::Begin(const EepromImage& current) {
  // Post-increment: only the call that lifts depth_ from 0 takes the snapshot, and nested calls
  // only count.
  if (depth_++ > 0) return;
  begun_.Resize(current.Size());
  begun_.Assign(current);
}

bool ChangeHistory::End(const EepromImage& current, const std::function<std::string()>& name) {
  // An End with no matching Begin leaves depth_ at 0 and records nothing.
  if (depth_ == 0 || --depth_ > 0) return false;
  // The name callback runs only once a step is sure to be recorded.
  if (begun_.Equals(current)) return false;
  return Record(name ? name() : std::string(), begun_, current);
}

bool ChangeHistory::Record(std::string name, const EepromImage& before, const EepromImage& after) {
  if (before.Equals(after)) return false;
  DropRedo();
  ChangeStep step;
  step.name = std::move(name);
  step.before.Resize(before.Size());
  step.before.Assign(before);
  step.after.Resize(after.Size());
  step.after.Assign(after);
  bytes_ += SizeOf(step);
  steps_.push_back(std::move(step));
  ++position_;
  Bound();
  return true;
}

std::string ChangeHistory::UndoName() const { return CanUndo() ? steps_[position_ - 1].name : std::string(); }

std::string ChangeHistory::RedoName() const { return CanRedo() ? steps_[position_].name : std::string(); }

const ChangeStep* ChangeHistory::Undo(EepromImage& image) {
  if (!CanUndo()) return nullptr;
  const ChangeStep& step = steps_[--position_];
  image.Resize(step.before.Size());
  image.Assign(step.before);
  return &step;
}

const ChangeStep* ChangeHistory::Redo(EepromImage& image) {
  if (!CanRedo()) return nullptr;
  const ChangeStep& step = steps_[position_++];
  image.Resize(step.after.Size());
  image.Assign(step.after);
  return &step;
}

void ChangeHistory::Clear(const EepromImage& current) {
  steps_.clear();
  position_ = 0;
  saved_ = 0;
  bytes_ = 0;
  // depth_ is kept, so a Begin still open closes normally and compares against the image given
  // here.
  if (depth_ > 0) {
    begun_.Resize(current.Size());
    begun_.Assign(current);
  }
}

void ChangeHistory::MarkSaved() { saved_ = static_cast<long long>(position_); }

void ChangeHistory::ForgetSavedPoint() { saved_ = -1; }

void ChangeHistory::Amend(const EepromImage& current) {
  auto follow = [&](EepromImage& image) {
    image.Resize(current.Size());
    image.Assign(current);
  };
  // Both snapshots that meet at the current position are rewritten, so an undo lands on the
  // amended image and a redo starts from it.
  if (position_ > 0) follow(steps_[position_ - 1].after);
  if (position_ < steps_.size()) follow(steps_[position_].before);
  if (depth_ > 0) follow(begun_);
}

std::size_t ChangeHistory::SizeOf(const ChangeStep& step) {
  return sizeof(ChangeStep) + step.name.size() + static_cast<std::size_t>(step.before.Size()) +
         static_cast<std::size_t>(step.after.Size());
}

void ChangeHistory::DropRedo() {
  // A saved position beyond position_ lies in the tail about to be erased.
  if (saved_ > static_cast<long long>(position_)) saved_ = -1;  // the saved state is gone
  while (steps_.size() > position_) {
    bytes_ -= SizeOf(steps_.back());
    steps_.pop_back();
  }
}

void ChangeHistory::Bound() {
  // The newest step always stays.
  while (steps_.size() > 1 && (steps_.size() > maxSteps_ || bytes_ > maxBytes_)) {
    bytes_ -= SizeOf(steps_.front());
    steps_.pop_front();
    --position_;
    if (saved_ >= 0) --saved_;  // 0 -> -1: the saved state was before the oldest step
  }
}

}  // namespace twk
