// The label handler over the shipped resources and the initial image: what
// the cells show, what keys, committed texts and popup choices do to the
// image, which marks appear, and the handler's fixed steps.
#include <gtest/gtest.h>

#include "data/DataCells.h"
#include "data/DataTestSupport.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "data/RowOperation.h"
#include "sheet/RecordingCanvas.h"
#include "sheet/Sheet.h"

namespace twk::test {
namespace {

// Key codes passed to env.Key: ASCII space toggles a cell, and carriage return opens its editor or
// list.
constexpr int kSpace = 32;
constexpr int kEnter = 13;

// Every test starts from the env's initial image; env.initial keeps an untouched copy for
// comparisons, and env.hooks records the statuses, messages, popups and commands the handler
// posts.
class LabelHandlerTest : public ::testing::Test {
 protected:
  DataEnv env;
  // Raw attribute byte of one slot in one plan table, read from the live image.
  int Attr(int planTable, int slot) const { return env.Byte(planTable + slot); }
  // The returned record reads and writes env.hooks.image, so a Store on it changes what the
  // handler shows next.
  ItemRecord Load(RecordKind kind, int index) {
    ItemRecord r(&env.hooks.image);
    r.Load(kind, index);
    return r;
  }
  // Load, modify, then store, so the other flags of the slot stay as they are.
  void SetNotInUse(RecordKind kind, int slot, bool notInUse) {
    ItemRecord r = Load(kind, slot);
    if (notInUse)
      r.flags |= ItemRecord::kFlagNotInUse;
    else
      r.flags &= ~ItemRecord::kFlagNotInUse;
    r.Store();
  }
};

// ---- plan channel rows ---------------------------------------------------------

TEST_F(LabelHandlerTest, ChannelNumberColumn) {
  // Even slot 2n shows n followed by two spaces, and odd slot 2n + 1 shows n followed by 'A'. Slot
  // 233 is 116 * 2 + 1, hence "116A".
  struct Case {
    int slot;
    std::string expected;
  } cases[] = {
      {1, "0A"},
      {2, "1  "},
      {32, "16  "},
      {233, "116A"},
  };
  for (const Case& c : cases) EXPECT_EQ(env.Show(CT_IntCh, CL_ChList_No, c.slot), c.expected) << c.slot;
  // Slot 234 shows free channel 0's short name and a space.
  ItemRecord fc = Load(RecordKind::FreeChannel, 0);
  fc.shortName = {'W', 'K', '1'};
  fc.Store();
  EXPECT_EQ(env.Show(CT_UsaCh, CL_ChList_No, 234), "WK1 ");
}

TEST_F(LabelHandlerTest, SlotNotInUseMasksDataCellsAndRefusesTyping) {
  // Precondition from the initial image: INT slot 0 is not in use.
  ASSERT_TRUE(Load(RecordKind::IntChannel, 0).flags & ItemRecord::kFlagNotInUse);
  for (int label : {CL_ChList_Tag, CL_ChList_TxInh, CL_ChList_Poc, CL_ChList_Comment})
    EXPECT_EQ(env.Show(CT_IntCh, label, 0), "---") << LabelName(label);
  // Only the data columns are masked; the attribute column, where the in-use flag is toggled,
  // stays shown.
  EXPECT_NE(env.Show(CT_IntCh, CL_ChList_No, 0), "---");
  EXPECT_NE(env.Show(CT_IntCh, CL_ChList_Atr, 0), "---");
  {
    // The masked cell is also painted in the read-only colour.
    RecordingCanvas canvas;
    CellDescriptor d = CellActions::CellOf(CT_IntCh, CL_ChList_Tag, 0);
    Displaying(env.hooks).Painting(&canvas).Show(d);
    EXPECT_EQ(canvas.GetFont().color, kReadOnlyTextColour);
  }

  // The key is refused with rc 0 and the image stays equal to the initial copy. The status line
  // shows the restriction text in alert colours.
  DataEnv::Result r = env.Key(CT_IntCh, CL_ChList_Comment, 0, 'A');
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(env.hooks.image.Equals(env.initial));
  auto status = env.hooks.LastStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->text, env.StatusOf("GI_Botttom_EditRestrected"));
  EXPECT_EQ(status->v1, static_cast<std::intptr_t>(kAlertText));
  EXPECT_EQ(status->v2, static_cast<std::int32_t>(kAlertBack));
}

TEST_F(LabelHandlerTest, SimplexRuleForOddAndFreeChannelSlots) {
  // Both slots are put in use first, so the "---" of slot 3 comes from the simplex rule, not from
  // the not-in-use mask. Slot 240 is free channel 6, whose simplex state follows its two
  // frequencies, so its column shows a value but Space is refused.
  SetNotInUse(RecordKind::UsaChannel, 3, false);
  SetNotInUse(RecordKind::UsaChannel, 240, false);
  EXPECT_EQ(env.Show(CT_UsaCh, CL_ChList_Simp, 3), "---");
  const std::string shown = env.Show(CT_UsaCh, CL_ChList_Simp, 240);
  EXPECT_NE(shown, "---");
  EXPECT_FALSE(shown.empty());
  const EepromImage before(env.hooks.image);
  env.Key(CT_UsaCh, CL_ChList_Simp, 240, kSpace);
  EXPECT_TRUE(env.hooks.image.Equals(before));
  EXPECT_EQ(env.hooks.LastStatus()->text, env.StatusOf("GI_Botttom_EditRestrected"));
}

// Each flag column toggles exactly its bit of the attribute byte.
TEST_F(LabelHandlerTest, FlagColumnsToggleTheirBit) {
  struct Case {
    int label;
    int bit;
  } cases[] = {
      {CL_ChList_Tag, mem::kAttrTag},
      {CL_ChList_TxInh, mem::kAttrTxInhibit},
      {CL_ChList_Poc, mem::kAttrLowPower},
      {CL_ChList_Simp, mem::kAttrSimplex},
  };
  const int slot = 32;  // channel 16, in use in every plan
  for (const Case& c : cases) {
    const int before = Attr(mem::kPlanTableInt, slot);
    const std::string shownBefore = env.Show(CT_IntCh, c.label, slot);
    env.Key(CT_IntCh, c.label, slot, kSpace);
    // XOR with the bit checks that one press flips it either way and touches nothing else of the
    // byte. The USA byte of the same slot must not change.
    EXPECT_EQ(Attr(mem::kPlanTableInt, slot), before ^ c.bit) << LabelName(c.label);
    EXPECT_NE(env.Show(CT_IntCh, c.label, slot), shownBefore);
    EXPECT_EQ(Attr(mem::kPlanTableUsa, slot), env.initial.GetByte(mem::kPlanTableUsa + slot));
  }
}

TEST_F(LabelHandlerTest, ChannelNameIsCleanedAndStored) {
  // '#' becomes a space and the letters come back as "Sea KayaK". The ten-byte name in the image
  // is padded with one trailing space.
  env.Commit(CT_CanCh, CL_ChList_Comment, 32, "sea#kayak");
  EXPECT_EQ(env.Show(CT_CanCh, CL_ChList_Comment, 32), "Sea KayaK");
  // Eleven zeroed chars, of which ReadBlock fills ten.
  char name[11] = {};
  env.hooks.image.ReadBlock(mem::ChannelName(32), reinterpret_cast<std::uint8_t*>(name), 10);
  EXPECT_EQ(std::string(name, 10), "Sea KayaK ");
}

TEST_F(LabelHandlerTest, AttributeMenuMarksAndInUseToggle) {
  // Initial INT marks: slot 32 is the P channel and slot 18 the C channel.
  EXPECT_EQ(env.Show(CT_IntCh, CL_ChList_Atr, 32), "P");
  EXPECT_EQ(env.Show(CT_IntCh, CL_ChList_Atr, 18), "C");
  // Choice 1 makes slot 20 the P channel (and in use), posting kAttributeChanged.
  SetNotInUse(RecordKind::IntChannel, 20, true);
  // v1 of kAttributeChanged is 0 for this choice and 1 for choice 5 below, which tells the two
  // changes apart.
  env.Choose(CT_IntCh, CL_ChList_Atr, 20, 1);
  EXPECT_EQ(env.hooks.image.GetWord(mem::PChannelWord(mem::kPlanInt)), 20);
  EXPECT_FALSE(Load(RecordKind::IntChannel, 20).flags & ItemRecord::kFlagNotInUse);
  ASSERT_EQ(env.hooks.Of(msg::kAttributeChanged).size(), 1u);
  EXPECT_EQ(env.hooks.Of(msg::kAttributeChanged)[0].v1, 0);
  // Space toggles the in-use flag while the used-channels view is off.
  env.Key(CT_IntCh, CL_ChList_Atr, 24, kSpace);
  // The expected value is the initial not-in-use bit flipped, masked to that bit alone.
  EXPECT_EQ(Attr(mem::kPlanTableInt, 24) & mem::kAttrNotInUse,
            (env.initial.GetByte(mem::kPlanTableInt + 24) ^ mem::kAttrNotInUse) & mem::kAttrNotInUse);
  // ... and does nothing in the used-channels view.
  env.hooks.usedView = true;
  const int now = Attr(mem::kPlanTableInt, 24);
  env.Key(CT_IntCh, CL_ChList_Atr, 24, kSpace);
  EXPECT_EQ(Attr(mem::kPlanTableInt, 24), now);
  // Choice 5 asks for the list type toggle; Enter opens the right list.
  env.Choose(CT_IntCh, CL_ChList_Atr, 24, 5);
  EXPECT_EQ(env.hooks.Of(msg::kAttributeChanged).back().v1, 1);
  env.Key(CT_IntCh, CL_ChList_Atr, 24, kEnter);
  ASSERT_FALSE(env.hooks.popups.empty());
  EXPECT_EQ(env.hooks.popups.back().first, "GI_Sheet_Sel_ChATRUse");
}

TEST_F(LabelHandlerTest, PChannelNotInUseIsAnError) {
  // Slot 32 is the P channel. Taking it out of use in the USA table marks an error only in the USA
  // row, while the INT row keeps no mark.
  EXPECT_EQ(env.Marks(CT_UsaCh, CL_ChList_Atr, 32), 0);
  SetNotInUse(RecordKind::UsaChannel, 32, true);
  EXPECT_EQ(env.Marks(CT_UsaCh, CL_ChList_Atr, 32), cellstate::kError);
  EXPECT_EQ(env.Marks(CT_IntCh, CL_ChList_Atr, 32), 0);
}

// ---- weather, user channels, DSC --------------------------------------------------

TEST_F(LabelHandlerTest, WeatherFlagAndName) {
  // Choice 1 sets bit 3 of the weather word. That masks the row's name and posts a repaint whose
  // v2 is the attribute label.
  env.Choose(CT_WxCh, CL_WX_ChAtr, 3, 1);
  EXPECT_TRUE(env.hooks.image.GetWord(mem::kWeatherFlags) & (1 << 3));
  EXPECT_EQ(env.Show(CT_WxCh, CL_WX_ChComment, 3), "---");
  ASSERT_FALSE(env.hooks.Of(msg::kRepaintLabel).empty());
  EXPECT_EQ(env.hooks.Of(msg::kRepaintLabel)[0].v2, CL_WX_ChAtr);
  // One channel off gives no mark; all ten bits set (0x3FF) put an error on the attribute cell of
  // row 0.
  EXPECT_EQ(env.Marks(CT_WxCh, CL_WX_ChAtr, 0), 0);
  env.hooks.image.SetWord(mem::kWeatherFlags, 0x3FF);
  EXPECT_EQ(env.Marks(CT_WxCh, CL_WX_ChAtr, 0), cellstate::kError);
}

TEST_F(LabelHandlerTest, UserChannelFrequenciesAndShortName) {
  // "156.8" is shown with five decimals. The same value in the transmit cell then shows "<-".
  env.Commit(CT_FreeCh, CL_Fch_FreqR, 2, "156.8");
  EXPECT_EQ(env.Show(CT_FreeCh, CL_Fch_FreqR, 2), "156.80000");
  env.Commit(CT_FreeCh, CL_Fch_FreqT, 2, "156.8");
  EXPECT_EQ(env.Show(CT_FreeCh, CL_Fch_FreqT, 2), "<-");
  {
    // "<-" is drawn left-aligned, a value right-aligned.
    CellDescriptor d = CellActions::CellOf(CT_FreeCh, CL_Fch_FreqT, 2);
    // The layout flag is preset to right, so the check sees Show switch it to left for "<-" and
    // back to right for a value.
    d.layoutFlags = kAlignRight;
    Displaying(env.hooks).Show(d);
    EXPECT_EQ(d.HAlignment(), kAlignLeft);
    d.label = CL_Fch_FreqR;
    Displaying(env.hooks).Show(d);
    EXPECT_EQ(d.HAlignment(), kAlignRight);
  }
  // Equal frequencies: bit 1 of slot 236 in all three plans.
  for (int k = 0; k < mem::kPlanCount; ++k)
    EXPECT_TRUE(env.Byte(mem::PlanTable(k) + 236) & mem::kAttrSimplex) << k;
  // A linked first frequency drags the second along.
  env.Commit(CT_FreeCh, CL_Fch_FreqR, 2, "157.0375");
  // The two frequencies were equal, so the new receive value is copied into transmit as well.
  EXPECT_EQ(Load(RecordKind::FreeChannel, 2).secondFrequency, 157037500u);
  // 157037500 Hz is 25126 steps of 6250 Hz, but 156013000 is not a whole number of steps, and the
  // refused commit leaves the old value.
  env.Commit(CT_FreeCh, CL_Fch_FreqR, 2, "156.013");  // off the grid: refused
  EXPECT_EQ(Load(RecordKind::FreeChannel, 2).firstFrequency, 157037500u);
  env.Commit(CT_FreeCh, CL_Fch_ChName, 2, "ab1");
  EXPECT_EQ(env.Show(CT_FreeCh, CL_Fch_ChName, 2), "ab");
}

TEST_F(LabelHandlerTest, DscIdsWarnOnlyOnTheLaterDuplicate) {
  // The same MMSI in rows 4 and 9 warns only on row 9, the later one. It packs as 36 61 23 45 60:
  // the ninth digit 6 and a 0 make the last byte.
  env.Commit(CT_DscIndId, CL_DscIndId_Id, 4, "366123456");
  env.Commit(CT_DscIndId, CL_DscIndId_Id, 9, "366123456");
  EXPECT_EQ(env.Show(CT_DscIndId, CL_DscIndId_Id, 9), "366123456");
  EXPECT_EQ(env.Marks(CT_DscIndId, CL_DscIndId_Id, 4), 0);
  EXPECT_EQ(env.Marks(CT_DscIndId, CL_DscIndId_Id, 9), cellstate::kWarning);
  EXPECT_EQ(env.Byte(mem::DscId(9) + 4), 60) << "digit 9 is stored as 0";
  // Eight digits empty the ID.
  env.Commit(CT_DscIndId, CL_DscIndId_Id, 9, "36612345");
  for (int b = 0; b < 5; ++b) EXPECT_EQ(env.Byte(mem::DscId(9) + b), 0xFF);
  EXPECT_EQ(env.Marks(CT_DscIndId, CL_DscIndId_Id, 9), 0);
  // The name of a valid record must not be blank.
  EXPECT_EQ(env.Marks(CT_DscIndId, CL_DscIndId_Comment, 4), cellstate::kError);
  env.Commit(CT_DscIndId, CL_DscIndId_Comment, 4, "harbour");
  EXPECT_EQ(env.Show(CT_DscIndId, CL_DscIndId_Comment, 4), "harbo");
  EXPECT_EQ(env.Marks(CT_DscIndId, CL_DscIndId_Comment, 4), 0);
}

TEST_F(LabelHandlerTest, TypingIntoNameOfEmptyDscRowJumpsToTheId) {
  // Row 7 has no valid ID, so the name cell does not take the key. Through the context it asks to
  // jump to the ID cell of the same row and repeat '3' there, and nothing is written.
  DataEnv::Result r = env.Key(CT_DscIndId, CL_DscIndId_Comment, 7, '3');
  EXPECT_TRUE(r.ctx.jumpRequest);
  EXPECT_EQ(r.ctx.jumpLabel, CL_DscIndId_Id);
  EXPECT_EQ(r.ctx.jumpIndex, 7);
  EXPECT_EQ(r.ctx.repeatKey, '3');
  EXPECT_EQ(env.Show(CT_DscIndId, CL_DscIndId_Comment, 7), "");
  EXPECT_TRUE(env.hooks.image.Equals(env.initial));
}

// The record sheets number every row, empty ones included (a DSC row
// without a valid ID shows nothing in its cells of the DSC category).
TEST_F(LabelHandlerTest, RecordSheetsNumberEveryRow) {
  struct Case {
    const char* key;
    int rows;
  } cases[] = {
      {"GI_Sheet_WxCh", 10},
      {"GI_Sheet_FreeCh", 22},
      {"GI_Sheet_DscIndId", 30},
  };
  RecordingCanvas canvas;
  for (const Case& c : cases) {
    Sheet sheet(nullptr, nullptr, 0, 0, MainText(), c.key, nullptr);
    sheet.SetScreenCanvas(&canvas);
    sheet.Build();
    // RowCount includes one header row, and column 0 of row r shows r.
    ASSERT_EQ(sheet.RowCount(), c.rows + 1) << c.key;
    for (int r = 1; r <= c.rows; ++r) {
      EXPECT_EQ(Displaying(env.hooks).Show(sheet.CellAt(0, r)).Output(), std::to_string(r))
          << c.key << " row " << r;
    }
  }
}

TEST_F(LabelHandlerTest, SelfId) {
  // Empty: the "not set" text, check byte 0xFF, no mark.
  EXPECT_EQ(env.Show(CT_None, CL_ComDsc_SelfId, 0), env.StatusOf("GI_AppInd_Dsc_SelfIdOff"));
  EXPECT_EQ(env.Byte(mem::kSelfIdCheck), 0xFF);
  EXPECT_EQ(env.Marks(CT_None, CL_ComDsc_SelfId, 0), 0);
  // A valid ID sets the check byte from the five packed bytes; the ID "011234567" is marked as an
  // error.
  env.Commit(CT_None, CL_ComDsc_SelfId, 0, "211234567");
  EXPECT_EQ(env.Show(CT_None, CL_ComDsc_SelfId, 0), "211234567");
  std::uint8_t id[5];
  env.hooks.image.ReadBlock(mem::kSelfId, id, 5);
  EXPECT_EQ(env.Byte(mem::kSelfIdCheck), PackedIdCheckByte(id));
  EXPECT_EQ(env.Marks(CT_None, CL_ComDsc_SelfId, 0), 0);
  env.Commit(CT_None, CL_ComDsc_SelfId, 0, "011234567");
  EXPECT_EQ(env.Marks(CT_None, CL_ComDsc_SelfId, 0), cellstate::kError);
  // Enter on an empty ID opens the editor empty, not with the "not set" text.
  env.Commit(CT_None, CL_ComDsc_SelfId, 0, "");
  DataEnv::Result r = env.Key(CT_None, CL_ComDsc_SelfId, 0, kEnter);
  EXPECT_EQ(r.rc, kActionOpenEditor);
  EXPECT_EQ(r.output, "");
}

// ---- settings ----------------------------------------------------------------------

// Every settings cell: Space changes exactly its bit (or, for the weather
// alert, its byte), and the shown text follows.
TEST_F(LabelHandlerTest, EverySettingCellWritesOnlyItsBit) {
  // The image is reset before each cell, so every difference is against env.initial. Every model
  // byte except the cell's address must stay equal. A cell with mask 0 owns its whole byte and
  // need only change it; any other cell must change its byte by exactly its mask.
  for (const SettingCell& cell : SettingCells()) {
    env.hooks.image.Assign(env.initial);
    const std::string before = env.Show(CT_None, cell.label, 0);
    // "error" would be shown when the current value has no line in the cell's list.
    EXPECT_NE(before, "error") << LabelName(cell.label) << " has its value in " << cell.list;
    env.Key(CT_None, cell.label, 0, kSpace);
    for (int a = 0; a < EepromImage::kModelSize; ++a) {
      const int diff = env.Byte(a) ^ env.initial.GetByte(a);
      if (a != cell.address) {
        ASSERT_EQ(diff, 0) << LabelName(cell.label) << " at " << a;
      } else if (cell.mask != 0) {
        EXPECT_EQ(diff, cell.mask) << LabelName(cell.label);
      } else {
        EXPECT_NE(diff, 0) << LabelName(cell.label);
      }
    }
    EXPECT_NE(env.Show(CT_None, cell.label, 0), before) << LabelName(cell.label);
  }
}

// The choice index is written as the byte value, so 0x7E becomes 0 and then 1, with none of its
// other bits kept.
TEST_F(LabelHandlerTest, WeatherAlertWritesTheWholeByte) {
  env.hooks.image.SetByte(mem::kWeatherAlert, 0x7E);
  env.Choose(CT_None, CL_ComSet_WxAlert, 0, 0);
  EXPECT_EQ(env.Byte(mem::kWeatherAlert), 0);
  env.Choose(CT_None, CL_ComSet_WxAlert, 0, 1);
  EXPECT_EQ(env.Byte(mem::kWeatherAlert), 1);
}

TEST_F(LabelHandlerTest, PlanSwitchPostsPlanChangeAndGreysDependentCells) {
  RecordingCanvas canvas;
  // The font colour is reset before each paint, so a cell that sets no colour reads back as
  // clWindowText.
  auto colourOf = [&](int label) {
    CellDescriptor d = CellActions::CellOf(CT_None, label, 0);
    canvas.SetFontColor(clWindowText);
    Displaying(env.hooks).Painting(&canvas).Show(d);
    return canvas.GetFont().color;
  };
  ASSERT_TRUE(env.Byte(mem::kPlanSwitches) & mem::kSwitchCanada);
  EXPECT_EQ(colourOf(CL_ComDsc_CanCh), clWindowText);
  // Choice 0 clears the CANADA switch, posts one plan change and greys the CANADA cell of the DSC
  // settings.
  env.Choose(CT_None, CL_ComExp_Canada, 0, 0);
  EXPECT_FALSE(env.Byte(mem::kPlanSwitches) & mem::kSwitchCanada);
  ASSERT_EQ(env.hooks.Of(msg::kPlanOptionsChanged).size(), 1u);
  EXPECT_EQ(colourOf(CL_ComDsc_CanCh), kGreyTextColour);
  // A cell without a grey rule stays as it is.
  EXPECT_EQ(colourOf(CL_ComDsc_IntCh), clWindowText);
  // A change of another option posts no plan change.
  env.Key(CT_None, CL_ComExp_TotFun, 0, kSpace);
  EXPECT_EQ(env.hooks.Of(msg::kPlanOptionsChanged).size(), 1u);
}

TEST_F(LabelHandlerTest, DisplaySettingsUseTheModelsListAndSplitTheBits) {
  // The choice index is split over two bytes. Bit 1 of the index goes to 0x10 of the high byte and
  // bit 0 to 0x01 of the low byte, so 3 sets both and 2 only the high one.
  env.Choose(CT_None, CL_ComExp_LcdUsa, 0, 3);
  EXPECT_TRUE(env.Byte(mem::kDisplayHigh) & 0x10);
  EXPECT_TRUE(env.Byte(mem::kDisplayLow) & 0x01);
  env.Choose(CT_None, CL_ComExp_LcdUsa, 0, 2);
  EXPECT_TRUE(env.Byte(mem::kDisplayHigh) & 0x10);
  EXPECT_FALSE(env.Byte(mem::kDisplayLow) & 0x01);
  const std::string u = env.Show(CT_None, CL_ComExp_LcdUsa, 0);
  EXPECT_EQ(
      u,
      MainText().GetLine("GI_Sheet_Sel_UserSetLcdUsaU_Cells", 2).substr(std::string("{(%Flex0[2])}").size()));
  // Model 1 switches to the E list instead of the U list, and Enter then opens the E popup on the
  // current choice 2.
  env.hooks.model = 1;
  const std::string e = env.Show(CT_None, CL_ComExp_LcdUsa, 0);
  EXPECT_EQ(
      e,
      MainText().GetLine("GI_Sheet_Sel_UserSetLcdUsaE_Cells", 2).substr(std::string("{(%Flex0[2])}").size()));
  env.Key(CT_None, CL_ComExp_LcdUsa, 0, kEnter);
  EXPECT_EQ(env.hooks.popups.back(), std::make_pair(std::string("GI_Sheet_Sel_UserSetLcdUsaE"), 2));
}

TEST_F(LabelHandlerTest, NumberCells) {
  struct Case {
    int label;
    std::string input;
    int address;
    int expected;
  } cases[] = {
      {CL_MakerR_DscAmp13, "200", 0xFEC, 200},  {CL_MakerR_DscAmp21, "300", 0xFED, 255},
      {CL_MakerR_ScanSpeed, "0.1", 0xFFB, 100}, {CL_MakerR_ScanSpeed, "9", 0xFFB, 200},
      {CL_Free_Byte_Dec, "17", 0x123, 17},
  };
  // A value above a byte is limited, so "300" is stored as 255. CL_Free_Byte_Dec takes its address
  // from the index, 0x123.
  for (const Case& c : cases) {
    env.Commit(CT_None, c.label, c.label == CL_Free_Byte_Dec ? 0x123 : 0, c.input);
    EXPECT_EQ(env.Byte(c.address), c.expected) << LabelName(c.label) << " " << c.input;
  }
  env.Commit(CT_None, CL_MakerR_TotTimer, 0, "0");
  env.Key(CT_None, CL_MakerR_TotTimer, 0, 8);  // Backspace at 0 wraps to 600
  EXPECT_EQ(env.hooks.image.GetWord(mem::kMakerTotTimer), 600);
}

TEST_F(LabelHandlerTest, CloneCommentStoresOnlyPrintableBytes) {
  // The tab is stored as a space, and the field after the text is filled with spaces up to byte
  // 15.
  env.Commit(CT_None, CL_ComCom_CloneComment, 0, "My boat\tname");
  EXPECT_EQ(env.Show(CT_None, CL_ComCom_CloneComment, 0), "My boat name");
  EXPECT_EQ(env.Byte(mem::kCloneComment + 15), ' ');
}

// ---- fixed steps, information cells, commands --------------------------------------

TEST_F(LabelHandlerTest, EditsRestartTheSettleDeadlineAndUpdateTheDirtyFlag) {
  // Show alone neither restarts the settle deadline nor updates the dirty flag; each of the two
  // edits does both once.
  env.Show(CT_IntCh, CL_ChList_Tag, 32);
  EXPECT_EQ(env.hooks.settleRestarts, 0);
  env.Key(CT_IntCh, CL_ChList_Tag, 32, kSpace);
  env.Commit(CT_IntCh, CL_ChList_Comment, 32, "X");
  EXPECT_EQ(env.hooks.settleRestarts, 2);
  EXPECT_EQ(env.hooks.dirtyUpdates, 2);
}

TEST_F(LabelHandlerTest, InformationCells) {
  // Debug row 0x2A starts at address 0x2A0, shown in four characters, and column 3 of that row is
  // byte 0x2A3 in two hex digits.
  EXPECT_EQ(env.Show(CT_None, CL_Misc_ChNo_0Base, 7), "7");
  EXPECT_EQ(env.Show(CT_None, CL_Misc_ChNo_1Base, 7), "8");
  EXPECT_EQ(env.Show(CT_None, CL_EeDebugWin_Adr, 0x2A), " 2A0");
  env.hooks.image.SetByte(0x2A3, 0x5C);
  EXPECT_EQ(env.Show(CT_None, CL_EeDebugWin_3, 0x2A), "5C");
  EXPECT_EQ(env.Show(CT_None, CL_CloneInfo_Model, 0), MainText().GetLine("GI_AppInd_Model", 0));
  // Label 263 has no behaviour and shows its number followed by "*Yet*".
  EXPECT_EQ(env.Show(CT_None, 263, 0), "263 *Yet*");
  EXPECT_EQ(env.Show(CT_None, CL_ComAtis_AtisId, 0), "");
  // A read-only dummy refuses typing.
  env.Key(CT_None, CL_Dummy, 0, 'x');
  EXPECT_EQ(env.hooks.LastStatus()->text, env.StatusOf("GI_Botttom_EditRestrected"));
}

// The model index of Clone Info comes from the radio: an index the model
// list has no line for shows the number, never a line of another section.
TEST_F(LabelHandlerTest, CloneInfoModelOutsideTheModelList) {
  // The hooks return the model index set in reported, and the image is copied so the rest matches
  // env.
  struct Hooks : FakeHooks {
    int reported = 0;
    int CloneInfoModel() const override { return reported; }
  } hooks;
  hooks.image.Assign(env.hooks.image);
  // Counts the model lines: the first line starting with '#' belongs to the next section.
  int models = 0;
  while (MainText().GetLine("GI_AppInd_Model", models).rfind('#', 0) != 0) ++models;
  struct Case {
    int reported;
    std::string expected;
  } cases[] = {
      {0, MainText().GetLine("GI_AppInd_Model", 0)},
      {models, std::to_string(models)},
      {255, "255"},
  };
  for (const Case& c : cases) {
    hooks.reported = c.reported;
    CellDescriptor d = CellActions::CellOf(CT_Null, CL_CloneInfo_Model, 0);
    EXPECT_EQ(Displaying(hooks).Show(d).Output(), c.expected) << c.reported;
  }
}

TEST_F(LabelHandlerTest, DebugCellsSearchDifferencesAndWriteBytes) {
  // The compare image differs from the live one only at 0x500. F3 from row 0x10 (address 0x100)
  // finds it and posts a focus message with the address in v2. F4 searches below 0x100, finds
  // nothing and posts no second message. Column F of row 0x20 is byte 0x20F, and the lower-case
  // hex "a5" is accepted.
  EepromImage other(env.hooks.image);
  other.SetByte(0x500, other.GetByte(0x500) ^ 1);
  env.hooks.compare = &other;
  env.Key(CT_None, CL_EeDebugWin_0, 0x10, 0x7200);  // F3 from 0x100
  ASSERT_FALSE(env.hooks.Of(msg::kEeDebugFocus).empty());
  EXPECT_EQ(env.hooks.Of(msg::kEeDebugFocus).back().v2, 0x500);
  env.Key(CT_None, CL_EeDebugWin_0, 0x10, 0x7300);  // F4 finds nothing below 0x100
  EXPECT_EQ(env.hooks.Of(msg::kEeDebugFocus).size(), 1u);
  env.Commit(CT_None, CL_EeDebugWin_F, 0x20, "a5");
  EXPECT_EQ(env.Byte(0x20F), 0xA5);
}

TEST_F(LabelHandlerTest, CommandsRunOnEnterAndDoubleClick) {
  // Key 0 shows the cell without a key and runs nothing; Enter on the debug window item runs
  // nothing either.
  struct Case {
    int label;
    int index;
    int key;
    bool runs;
  } cases[] = {
      {CL_Menu_File_Open, 0, kEnter, true},
      {CL_Menu_Clone_Read, 0, 256, true},
      {CL_Menu_Clone_Write, 0, 0, false},
      {CL_Menu_Debug_Window, 0, kEnter, false},
  };
  for (const Case& c : cases) {
    env.hooks.commands.clear();
    CellDescriptor d = CellActions::CellOf(CT_Null, c.label, c.index);
    Displaying(env.hooks).Show(d, c.key);
    EXPECT_EQ(env.hooks.commands.size(), c.runs ? 1u : 0u) << LabelName(c.label);
  }
  // Recent file items: caption, disabled and hidden when empty.
  env.hooks.recent0 = "/boats/a.cln";
  // Item 0 with a recent file gets "&1 " and the path as its caption. Item 3 has no file and is
  // both disabled and hidden.
  CellDescriptor d = CellActions::CellOf(CT_Null, CL_Menu_File_Recent, 0);
  EXPECT_EQ(Displaying(env.hooks).Show(d).Output(), "&1 /boats/a.cln");
  EXPECT_TRUE(d.UserFlag(kMenuCaption));
  EXPECT_FALSE(d.UserFlag(kMenuDisabled));
  d.index = 3;
  Displaying(env.hooks).Show(d);
  EXPECT_TRUE(d.UserFlag(kMenuDisabled));
  EXPECT_TRUE(d.UserFlag(kMenuHidden));
  // An empty list: the first item keeps its own caption, disabled.
  env.hooks.recent0.clear();
  d.index = 0;
  Displaying(env.hooks).Show(d);
  EXPECT_FALSE(d.UserFlag(kMenuCaption));
  EXPECT_TRUE(d.UserFlag(kMenuDisabled));
  EXPECT_FALSE(d.UserFlag(kMenuHidden));
}

// Menu item states: checked, hidden and disabled as the document reports.
TEST_F(LabelHandlerTest, MenuItemStates) {
  // Overrides of the values the menus read: font size 2, toolbar off, COM port 6; editItems is set
  // for each case.
  struct Hooks : FakeHooks {
    int FontSizeIndex() const override { return 2; }
    bool ToolbarVisible() const override { return false; }
    int ComPort() const override { return 6; }
  } hooks;
  hooks.image.Assign(env.hooks.image);
  auto flags = [&](int category, int label, int index, int editItems) {
    hooks.editItems = editItems;
    CellDescriptor d = CellActions::CellOf(category, label, index);
    Displaying(hooks).Show(d);
    return std::make_tuple(d.UserFlag(kMenuChecked), d.UserFlag(kMenuHidden), d.UserFlag(kMenuDisabled));
  };
  struct Case {
    int category, label, index, editItems;
    bool checked, hidden, disabled;
  } cases[] = {
      {CT_Null, CL_Menu_View_FontSize, 2, -1, true, false, false},
      {CT_Null, CL_Menu_View_FontSize, 1, -1, false, false, false},
      {CT_Null, CL_Menu_View_ToolBar, 0, -1, false, false, false},
      {CT_Null, CL_Menu_Port_Com, 6, -1, true, false, false},
      {CT_Null, CL_Menu_Port_Com, 1, -1, false, false, false},
      {CT_Null, CL_Menu_Port_Usb, 0, -1, true, false, false},
      {CT_Null, CL_Model, 0, -1, true, false, false},
      {CT_Null, CL_Menu_File_Print_Current, 0, -1, false, false, true},
      {CT_PopupMenu, CL_PMenu_NoItem, 0, 1, false, false, true},
      {CT_PopupMenu, CL_PMenu_NoItem, 0, 3, false, true, true},
      {CT_PopupMenu, CL_PMenu_Delete, 0, -1, false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(flags(c.category, c.label, c.index, c.editItems),
              std::make_tuple(c.checked, c.hidden, c.disabled))
        << LabelName(c.label) << " " << c.index;
  // A device path in use: no numbered port is checked, "Other port" is.
  struct PathHooks : FakeHooks {
    // With a device path in use, COM 1 is not checked even though ComPort returns 1.
    int ComPort() const override { return 1; }
    bool UsesDevicePath() const override { return true; }
  } pathHooks;
  pathHooks.image.Assign(env.hooks.image);
  for (const auto& [label, index, checked] :
       {std::tuple{CL_Menu_Port_Com, 1, false}, std::tuple{CL_Menu_Port_Usb, 0, true}}) {
    CellDescriptor d = CellActions::CellOf(CT_Null, label, index);
    Displaying(pathHooks).Show(d);
    EXPECT_EQ(d.UserFlag(kMenuChecked), checked) << LabelName(label);
  }
  // The Edit menu item asks to be filled when it has no sub items.
  flags(CT_Null, CL_Menu_Edit_Top, 0, 0);
  // With no sub items the Edit item posts one command naming "GI_PMenu_NoItem"; with two items it
  // posts none.
  ASSERT_EQ(hooks.commands.size(), 1u);
  EXPECT_EQ(std::get<2>(hooks.commands[0]), "GI_PMenu_NoItem");
  flags(CT_Null, CL_Menu_Edit_Top, 0, 2);
  EXPECT_EQ(hooks.commands.size(), 1u);
}

// A few settings cells against the memory map, to catch a slip in the table.
TEST_F(LabelHandlerTest, SettingCellAddresses) {
  // Checks the address, mask and list of a few cells against fixed values, and that the contrast
  // cell has no setting entry.
  struct Case {
    int label;
    int address;
    int mask;
    const char* list;
  } cases[] = {
      {CL_ComSet_ScanF, 0x436, 0x01, "GI_Sheet_Sel_ScanF"},
      {CL_ComSet_WxAlert, 0x438, 0, "GI_Sheet_Sel_Misc_OnOff"},
      {CL_ComDsc_TX_Distress, 0x428, 0x08, "GI_Sheet_Sel_Misc_I_OnOff"},
      {CL_ComDsc_GroupCall_ChCall, 0x42B, 0x40, "GI_Sheet_Sel_ChCall"},
      {CL_ComExp_PttScan, 0x418, 0x08, "GI_Sheet_Sel_Misc_I_Accept"},
      {CL_MakerR_UsaIni, 0x439, 0x80, "GI_Sheet_Sel_Misc_OnOff"},
  };
  for (const Case& c : cases) {
    const SettingCell* cell = FindSettingCell(c.label);
    ASSERT_NE(cell, nullptr) << LabelName(c.label);
    EXPECT_EQ(cell->address, c.address) << LabelName(c.label);
    EXPECT_EQ(cell->mask, c.mask) << LabelName(c.label);
    EXPECT_STREQ(cell->list, c.list) << LabelName(c.label);
  }
  EXPECT_EQ(FindSettingCell(CL_ComSet_Contrast), nullptr);
  // The distress item of the all-call group has no behaviour, while the routine power item of the
  // same group has.
  EXPECT_TRUE(LabelWithoutBehaviour(CL_ComDsc_AllCall_Distress));
  EXPECT_FALSE(LabelWithoutBehaviour(CL_ComDsc_AllCall_Routine_Pow));
}

TEST_F(LabelHandlerTest, PopupCommandsOutsideTheRowRangeDoNothing) {
  // Row 10 is past the ten weather rows, so Copy fills no clipboard. Copy on a settings cell posts
  // no copy status, and Help on a channel cell records its label once.
  env.Command(CT_WxCh, CL_WX_ChComment, 10, CL_PMenu_Copy);
  EXPECT_FALSE(RecordClipboard().Holds(RecordKind::Weather));
  env.Command(CT_Null, CL_ComSet_Beep, 0, CL_PMenu_Copy);
  EXPECT_TRUE(env.hooks.Of(msg::kStatusText).empty() ||
              env.hooks.LastStatus()->text != env.StatusOf("GI_AppMess_S_Copy"));
  env.Command(CT_IntCh, CL_ChList_Comment, 32, CL_PMenu_Help);
  ASSERT_EQ(env.hooks.helpLabels.size(), 1u);
  EXPECT_EQ(env.hooks.helpLabels[0], CL_ChList_Comment);
}

}  // namespace
}  // namespace twk::test
