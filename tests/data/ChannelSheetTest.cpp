// Channel list sheets: 256 rows, the used-channels view with its row count,
// slot order and title suffix, and the "Only_UsaModel" body option.
#include <gtest/gtest.h>

#include "data/ChannelSheet.h"
#include "data/DataTestSupport.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "sheet/Labels.h"
#include "sheet/RecordingCanvas.h"

namespace twk::test {
namespace {

// Each test gets a fresh DataEnv (the shipped resources and initial image, with the fake hooks
// installed) and a canvas that the sheets paint to.
class ChannelSheetTest : public ::testing::Test {
 protected:
  DataEnv env;
  RecordingCanvas canvas;

  // The sheet reads the hooks' used-channels flag and model index while it builds, so Build sets
  // both before constructing. The key selects the sheet's section in the main text store.
  std::unique_ptr<ChannelSheet> Build(const std::string& key, bool used, int model = 0) {
    env.hooks.usedView = used;
    env.hooks.model = model;
    auto sheet = std::make_unique<ChannelSheet>(nullptr, nullptr, 0, 0, MainText(), key, nullptr);
    sheet->SetScreenCanvas(&canvas);
    sheet->Build();
    return sheet;
  }
  // Slot indexes of the data rows (the cells bound to the channel number).
  std::vector<int> Slots(Sheet& s) {
    // Only cells labelled CL_ChList_No are collected, so header cells and cells of other labels
    // are skipped. The scan is row by row, so the result lists the slots top to bottom, one per
    // data row when each row has one such cell.
    std::vector<int> slots;
    for (int r = 0; r < s.RowCount(); ++r)
      for (int c = 0; c < s.ColCount(); ++c)
        if (s.CellAt(c, r).label == CL_ChList_No) slots.push_back(s.CellAt(c, r).index);
    return slots;
  }
  // Loads one record from the hooks' image, changes only its not-in-use flag (a cleared flag means
  // in use) and stores it back. The other flags and the plan marks stay as loaded.
  void SetInUse(RecordKind kind, int slot, bool inUse) {
    ItemRecord r(&env.hooks.image);
    r.Load(kind, slot);
    if (inUse)
      r.flags &= ~ItemRecord::kFlagNotInUse;
    else
      r.flags |= ItemRecord::kFlagNotInUse;
    r.Store();
  }
};

// In the normal view each plan sheet lists slots 0 to 255 in order. Its title does not carry the
// used-channels suffix.
TEST_F(ChannelSheetTest, EveryPlanSheetHasA256SlotBody) {
  for (const char* key : {"GI_Sheet_IntCh", "GI_Sheet_UsaCh", "GI_Sheet_CanCh"}) {
    auto sheet = Build(key, false);
    const std::vector<int> slots = Slots(*sheet);
    ASSERT_EQ(slots.size(), 256u) << key;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(slots[static_cast<size_t>(i)], i) << key;
    ASSERT_TRUE(sheet->Title().has_value()) << key;
    EXPECT_EQ(sheet->Title()->find(MainText().GetFirstLine("GI_AppInd_chSheet_Usable_Title")),
              std::string::npos);
  }
}

TEST_F(ChannelSheetTest, UsedChannelsViewShowsUsedSlotsAndThePAndCChannels) {
  const RecordKind kind = RecordKind::IntChannel;
  // All slots are cleared first, so only the slots listed below count as in use.
  for (int s = 0; s < 256; ++s) SetInUse(kind, s, false);
  // Ten slots in use (the C channel 18 among them), the P channel 32 not.
  const std::vector<int> used = {18, 20, 22, 24, 26, 28, 30, 34, 36, 38};
  for (int s : used) SetInUse(kind, s, true);
  // Slot 32 is not in use but carries the P mark in the initial image, and that mark is what puts
  // it in the view.
  ItemRecord p(&env.hooks.image);
  p.Load(kind, 32);
  ASSERT_TRUE(p.planMarks & ItemRecord::kMarkP);
  // Ten slots in use plus the P channel make 11. The C channel 18 is already one of the used
  // slots, so it is counted once.
  ASSERT_EQ(ShownSlotCount(env.hooks.image, kind), 11);

  auto sheet = Build("GI_Sheet_IntCh", true);
  std::vector<int> expected = used;
  // Inserting 32 at position 7 puts it between 30 and 34, so the expected list stays in ascending
  // slot order.
  expected.insert(expected.begin() + 7, 32);
  EXPECT_EQ(Slots(*sheet), expected);
  EXPECT_EQ(sheet->RowCount(), 12) << "a header row and 11 channel rows";
  const std::string suffix = MainText().GetFirstLine("GI_AppInd_chSheet_Usable_Title");
  ASSERT_TRUE(sheet->Title().has_value());
  // The title must end with a space followed by the suffix, which is why the comparison starts one
  // character before the suffix length.
  EXPECT_EQ(sheet->Title()->substr(sheet->Title()->size() - suffix.size() - 1), " " + suffix);
  Font expectedFont;
  // The expected font is built by applying the GI_AppInd_chSheet_Usable_Font text line to a
  // default Font.
  ApplyFontSpec(MainText().GetFirstLine("GI_AppInd_chSheet_Usable_Font"), expectedFont);
  EXPECT_EQ(sheet->TitleFont(), expectedFont);
  // Every row's cells follow the row's slot.
  for (int r = 1; r < sheet->RowCount(); ++r)
    for (int c = 1; c < sheet->ColCount(); ++c)
      EXPECT_EQ(sheet->CellAt(c, r).index, sheet->CellAt(0, r).index) << r << "," << c;
}

// With model 0 all three rows appear. With model 1 or 3, the two cell lines after the option are
// dropped, which leaves only slot 2.
TEST_F(ChannelSheetTest, OnlyUsaModelHidesLinesForOtherModels) {
  // A minimal section for the key "T": style, basic-cell and cells blocks, each ended by "#", then
  // the end-of-file marker.
  std::vector<std::string> lines = {
      "#T_Style",
      "(FixedRows=1)",
      "#T_BasicCell",
      "{(%CT_UsaCh.)}",
      "#T_Cells",
      "Head",
      ":(Only_UsaModel 2)",
      "{(%CL_ChList_No[0])}",
      "{(%CL_ChList_No[1])}",
      "{(%CL_ChList_No[2])}",
      "#",
      "#End_Of_Ovl",
  };
  TextStore store;
  store.SetLines(lines);
  struct Case {
    int model;
    std::vector<int> slots;
  } cases[] = {{0, {0, 1, 2}}, {1, {2}}, {3, {2}}};
  for (const Case& c : cases) {
    env.hooks.model = c.model;
    // The sheet is built from this local store instead of MainText. The model is taken from the
    // hooks when Build runs.
    ChannelSheet sheet(nullptr, nullptr, 0, 0, store, "T", nullptr);
    sheet.SetScreenCanvas(&canvas);
    sheet.Build();
    EXPECT_EQ(Slots(sheet), c.slots) << "model " << c.model;
  }
}

// In the used-channels view every cell of a row follows the row's slot, also
// one of another category (a plain slot number column); header rows stay.
TEST_F(ChannelSheetTest, UsedChannelsViewMovesEveryCellOfTheRow) {
  // A looped data row pairs the channel-number cell with a 0-based number cell of another
  // category. The header's second cell has index 5.
  std::vector<std::string> lines = {
      "#GI_Sheet_IntCh_Style",
      "(FixedRows=1)",
      "#GI_Sheet_IntCh_BasicCell",
      "{(%CT_IntCh.)}",
      "#GI_Sheet_IntCh_Cells",
      "Head|{(%CT_Null.CL_Misc_ChNo_0Base[5])}",
      ":(LoopFrom)",
      "{(%CL_ChList_No[0])}|{(%CT_Null.CL_Misc_ChNo_0Base[0])}",
      ":(LoopTo)",
      "#",
      "#End_Of_Ovl",
  };
  TextStore store;
  store.SetLines(lines);
  // Only slots 40 and 41 are in use. Slots 18 and 32 appear only because they are the C and P
  // channels.
  for (int s = 0; s < 256; ++s) SetInUse(RecordKind::IntChannel, s, s == 40 || s == 41);
  env.hooks.usedView = true;
  ChannelSheet sheet(nullptr, nullptr, 0, 0, store, "GI_Sheet_IntCh", nullptr);
  sheet.SetScreenCanvas(&canvas);
  sheet.Build();
  EXPECT_EQ(Slots(sheet), (std::vector<int>{18, 32, 40, 41})) << "C 18, P 32, and the two in use";
  for (int r = 1; r < sheet.RowCount(); ++r)
    EXPECT_EQ(sheet.CellAt(1, r).index, sheet.CellAt(0, r).index) << "row " << r;
  // Header rows are not remapped, so the header cell keeps its written index 5.
  EXPECT_EQ(sheet.CellAt(1, 0).index, 5) << "a header row keeps its indexes";
}

// A plan key gives a ChannelSheet. For another key the result is either another sheet type or
// null, and the check on b passes in both cases.
TEST_F(ChannelSheetTest, FactoryMakesChannelSheetsOnlyForThePlanKeys) {
  auto a = CreateSheetFor(nullptr, nullptr, 0, 0, MainText(), "GI_Sheet_CanCh", nullptr);
  auto b = CreateSheetFor(nullptr, nullptr, 0, 0, MainText(), "GI_Sheet_WxCh", nullptr);
  EXPECT_NE(dynamic_cast<ChannelSheet*>(a.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ChannelSheet*>(b.get()), nullptr);
}

// ChannelListTargetSlot picks the slot for the cursor after the switch to the used-channels view.
TEST_F(ChannelSheetTest, AfterTheViewSwitchTheCursorGoesToAShownSlot) {
  const RecordKind kind = RecordKind::IntChannel;
  EepromImage& image = env.hooks.image;
  for (int s = 0; s < 256; ++s) SetInUse(kind, s, false);
  // The plan's P and C channels carry marks even when not in use.
  const int plan = PlanIndexOf(kind);
  // The P and C channels of the plan are read from its two words in the image.
  const int p = image.GetWord(mem::PChannelWord(plan)), c = image.GetWord(mem::CChannelWord(plan));
  struct Case {
    const char* what;
    std::vector<int> inUse;
    int from, to;
  } cases[] = {
      {"a slot in use stays", {40}, 40, 40},
      {"upwards to the next slot in use", {40, 60}, 41, 60},
      {"past 255: downwards from 255", {40}, 250, std::max({40, p, c})},
      {"a marked slot stops the search", {}, std::min(p, c), std::min(p, c)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (int s = 0; s < 256; ++s) SetInUse(kind, s, false);
    for (int s : k.inUse) SetInUse(kind, s, true);
    EXPECT_EQ(ChannelListTargetSlot(image, kind, k.from), k.to);
  }
  // Nothing in use and no marks: slot 0.
  image.SetWord(mem::PChannelWord(plan), 300);
  image.SetWord(mem::CChannelWord(plan), 300);
  for (int s = 0; s < 256; ++s) SetInUse(kind, s, false);
  EXPECT_EQ(ChannelListTargetSlot(image, kind, 100), 0);
}

}  // namespace
}  // namespace twk::test
