// The change history on its own: steps, undo and redo byte for byte, the
// redo steps a new change drops, the saved point, nesting, the bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ChangeHistory.h"

namespace twk {
namespace {

// Model-sized image with every byte equal to fill.
EepromImage Image(std::uint8_t fill) {
  EepromImage image(EepromImage::kModelSize);
  image.Fill(fill);
  return image;
}

// Runs one change through Begin/End as an action does.
bool Change(ChangeHistory& h, EepromImage& image, int address, std::uint8_t value, const std::string& name) {
  h.Begin(image);
  image.SetByte(address, value);
  // Returns End's result, which is true only when a step was recorded; the name is built only
  // then.
  return h.End(image, [&] { return name; });
}

TEST(ChangeHistory, UndoAndRedoRestoreEveryStepByteForByte) {
  ChangeHistory h;
  EepromImage image = Image(0);
  // states[k] holds the image after k changes, so undoing step i must give back states[i-1].
  std::vector<EepromImage> states{image};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(Change(h, image, 0x100 * i, static_cast<std::uint8_t>(i), "Step " + std::to_string(i)));
    states.push_back(image);
  }
  EXPECT_EQ(h.UndoName(), "Step 3");
  EXPECT_EQ(h.RedoName(), "");
  for (int i = 3; i >= 1; --i) {
    const ChangeStep* step = h.Undo(image);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->name, "Step " + std::to_string(i));
    EXPECT_TRUE(image.Equals(states[static_cast<std::size_t>(i - 1)])) << i;
  }
  EXPECT_FALSE(h.CanUndo());
  // With nothing to undo, Undo returns null and leaves the image as it was.
  EXPECT_EQ(h.Undo(image), nullptr);
  EXPECT_TRUE(image.Equals(states[0])) << "nothing to undo leaves the image";
  EXPECT_EQ(h.RedoName(), "Step 1");
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(h.Redo(image), nullptr);
    EXPECT_TRUE(image.Equals(states[static_cast<std::size_t>(i)])) << i;
  }
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.Redo(image), nullptr);
}

TEST(ChangeHistory, ANewChangeAfterAnUndoDropsTheRedoSteps) {
  ChangeHistory h;
  EepromImage image = Image(0);
  Change(h, image, 1, 1, "A");
  Change(h, image, 2, 2, "B");
  h.Undo(image);
  ASSERT_TRUE(h.CanRedo());
  // C replaces the undone B, which leaves A and C as the two undo steps.
  Change(h, image, 3, 3, "C");
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.UndoCount(), 2u);
  EXPECT_EQ(h.UndoName(), "C");
  h.Undo(image);
  EXPECT_EQ(h.UndoName(), "A");
  EXPECT_EQ(image.GetByte(2), 0) << "B is gone for good";
}

TEST(ChangeHistory, ChangesThatChangeNothingAreNotRecorded) {
  ChangeHistory h;
  EepromImage image = Image(0);
  bool asked = false;
  h.Begin(image);
  image.SetByte(5, 9);
  image.SetByte(5, 0);  // and back
  EXPECT_FALSE(h.End(image, [&] {
    asked = true;
    return std::string("X");
  }));
  EXPECT_FALSE(asked) << "the name is only made for a step";
  // Equal before and after images record nothing.
  EXPECT_FALSE(h.Record("Y", image, image));
  Change(h, image, 1, 1, "A");
  h.Undo(image);
  // After the undo, byte 1 is already 0, so writing 0 changes nothing and no redo step is dropped.
  EXPECT_FALSE(Change(h, image, 1, 0, "same")) << "a no-op keeps the redo steps";
  EXPECT_TRUE(h.CanRedo());
}

TEST(ChangeHistory, NestedActionsAreOneStepNamedByTheOutermost) {
  ChangeHistory h;
  EepromImage image = Image(0);
  h.Begin(image);
  // Each inner Begin/End sits inside the outer one, so each returns false and all five cells
  // become one step.
  for (int cell = 0; cell < 5; ++cell) EXPECT_FALSE(Change(h, image, cell, 7, "Cell"));
  EXPECT_TRUE(h.Recording());
  EXPECT_TRUE(h.End(image, [] { return std::string("Import INT channels.csv"); }));
  EXPECT_FALSE(h.Recording());
  EXPECT_EQ(h.UndoCount(), 1u);
  EXPECT_EQ(h.UndoName(), "Import INT channels.csv");
  h.Undo(image);
  EXPECT_TRUE(image.Equals(Image(0)));
  // An empty name function is fine here because End never asks for a name.
  EXPECT_FALSE(h.End(image, {})) << "an End without a Begin does nothing";
}

TEST(ChangeHistory, TheSavedPointFollowsUndoAndRedo) {
  struct Case {
    const char* what;
    int changes;  // steps recorded after opening
    int savedAt;  // steps done when saved (-1: never saved after opening)
    int undos;
    bool newChange;  // a new change after the undos
    bool atSaved;
  };
  const Case cases[] = {
      {"opened, unchanged", 0, -1, 0, false, true},
      {"one change", 1, -1, 0, false, false},
      {"undone to the opened state", 2, -1, 2, false, true},
      {"one step short of it", 2, -1, 1, false, false},
      {"saved, then one more", 2, 1, 0, false, false},
      {"undone back to the save", 2, 1, 1, false, true},
      {"undone past the save", 2, 1, 2, false, false},
      {"saved state redone away, then a new change", 2, 2, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeHistory h;
    EepromImage image = Image(0);
    // Clear marks the opened image as the saved point, which is why the first case expects true.
    h.Clear(image);
    for (int i = 0; i < c.changes; ++i) {
      Change(h, image, i, 1, "S");
      // Example for "undone back to the save": savedAt 1 marks the state after the first change,
      // and one undo of the two returns to it.
      if (i + 1 == c.savedAt) h.MarkSaved();
    }
    for (int i = 0; i < c.undos; ++i) h.Undo(image);
    if (c.newChange) {
      Change(h, image, 0x200, 5, "N");
      // Example for the last case: saved after 2 changes, 1 undo, then N drops the saved step, so
      // undoing N lands on the one-change state, which is not saved.
      h.Undo(image);  // one step back: still not the saved state, which is gone
    }
    EXPECT_EQ(h.AtSavedPoint(), c.atSaved);
  }
  // Redoing past the saved point and back.
  ChangeHistory h;
  EepromImage image = Image(0);
  h.Clear(image);
  Change(h, image, 1, 1, "A");
  h.Undo(image);
  EXPECT_TRUE(h.AtSavedPoint());
  h.Redo(image);
  EXPECT_FALSE(h.AtSavedPoint());
  // After ForgetSavedPoint no state counts as saved, not even the opened one.
  h.ForgetSavedPoint();
  h.Undo(image);
  EXPECT_FALSE(h.AtSavedPoint()) << "a Clone Read's document is saved nowhere";
}

TEST(ChangeHistory, ClearStartsAFreshHistory) {
  ChangeHistory h;
  EepromImage image = Image(0);
  Change(h, image, 1, 1, "A");
  Change(h, image, 2, 2, "B");
  h.Undo(image);
  h.Clear(image);
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  EXPECT_TRUE(h.AtSavedPoint());
  EXPECT_EQ(h.Bytes(), 0u);
  // An action that opened a file: its Begin starts over from the opened image.
  h.Begin(image);
  EepromImage opened = Image(0x55);
  image.Assign(opened);
  // Clear inside an open Begin restarts the history from the opened image, so End finds no change
  // and records nothing.
  h.Clear(image);
  EXPECT_FALSE(h.End(image, [] { return std::string("Open"); }));
  EXPECT_FALSE(h.CanUndo());
}

TEST(ChangeHistory, AmendedStatesAreWhereUndoAndRedoComeBack) {
  ChangeHistory h;
  EepromImage image = Image(0);
  Change(h, image, 1, 1, "A");
  Change(h, image, 2, 2, "B");
  h.Undo(image);               // at the state after A
  image.SetByte(0x300, 0x33);  // a normalizing pass before a save
  // Amend stores the current image as the state at this position, so undo and redo later come back
  // to it, byte 0x300 included.
  h.Amend(image);
  const EepromImage normalized = image;
  h.Redo(image);
  h.Undo(image);
  EXPECT_TRUE(image.Equals(normalized));
  h.Undo(image);
  h.Redo(image);
  EXPECT_TRUE(image.Equals(normalized));
}

TEST(ChangeHistory, TheBoundDropsTheOldestSteps) {
  // Bytes used by one single-byte step, the unit for the byte bounds below.
  const std::size_t stepBytes = [] {
    ChangeHistory h;
    EepromImage image = Image(0);
    Change(h, image, 0, 1, "x");
    return h.Bytes();
  }();
  struct Case {
    const char* what;
    std::size_t maxSteps, maxBytes;
    std::size_t kept;
  };
  // Three and a half steps' bytes hold 3 steps; a 1-byte bound is below one step, yet the newest
  // step is kept.
  const Case cases[] = {
      {"by steps", 4, ChangeHistory::kDefaultMaxBytes, 4},
      {"by bytes", 1000, stepBytes * 3 + stepBytes / 2, 3},
      {"the newest always stays", 1000, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeHistory h(c.maxSteps, c.maxBytes);
    EepromImage image = Image(0);
    h.Clear(image);
    for (int i = 0; i < 10; ++i) Change(h, image, i, 1, "x");
    EXPECT_EQ(h.UndoCount(), c.kept);
    // The newest step may exceed maxBytes on its own, hence the max.
    EXPECT_LE(h.Bytes(), std::max(c.maxBytes, stepBytes));
    while (h.Undo(image) != nullptr) {
    }
    // The oldest steps went: undo stops at the state before the oldest kept.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(image.GetByte(i), i < static_cast<int>(10 - c.kept) ? 1 : 0) << i;
    EXPECT_FALSE(h.AtSavedPoint()) << "the opened state went with the oldest step";
  }
  // The default bound: 1,000 steps of 4 KB images stay within 16 MB.
  ChangeHistory h;
  EepromImage image = Image(0);
  for (int i = 0; i < 1005; ++i)
    Change(h, image, i % 0x1000, static_cast<std::uint8_t>(i / 0x1000 + 1 + (i & 1)), "x");
  EXPECT_EQ(h.UndoCount(), ChangeHistory::kDefaultMaxSteps);
  EXPECT_LE(h.Bytes(), ChangeHistory::kDefaultMaxBytes);
}

}  // namespace
}  // namespace twk
