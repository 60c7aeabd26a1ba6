/*
 * Maps sheet labels to the bits and bytes of the EEPROM image behind them, and says which labels
 * carry no behaviour at all. A setting cell ties a label to one address, using either a bit mask
 * or the whole byte, plus a selection list key and an optional grey condition read from another
 * byte. A display cell spreads a value from 0 to 3 over one bit in each of two fixed bytes.
 * FindSettingCell and LabelWithoutBehaviour build their lookup tables once, on the first call,
 * from the constant tables and ComputeWithoutBehaviour. DataCellListKeys and DataCellKeys list the
 * resource keys these tables need, each list key only once.
 */
#include "data/DataCells.h"

#include <algorithm>
#include <cstdint>

#include "data/MemoryMap.h"

namespace twk {

namespace {

using namespace mem;  // the table's addresses and plan switch bits

// Grey address that marks a cell as never greyed: SettingIsGrey returns false for any negative
// grey address.
constexpr int kNoGrey = -1;
// Single-bit mask, e.g. Bit(4) is 0x10.
constexpr int Bit(int n) { return 1 << n; }

// Each entry holds the label, the image address, the mask (0 means the whole byte is the value),
// the selection list key, then the grey byte and mask. A cell is greyed while none of its grey
// mask bits is set, e.g. CL_ComDsc_UsaCh greys while kSwitchUsa is clear in kPlanSwitches.
const std::vector<SettingCell> kSettingCells = {
    // Common settings and their appearance in the user menu.
    {CL_ComSet_ScanF, kCommonSettings, Bit(0), "GI_Sheet_Sel_ScanF", kPlanSwitches, Bit(4), false},
    {CL_ComSet_USetM_ScanF, kAppearance, Bit(0), "GI_Sheet_Sel_Misc_Appear", kPlanSwitches, Bit(4), false},
    {CL_ComSet_ScanT, kCommonSettings, Bit(1), "GI_Sheet_Sel_Misc_OnOff", kPlanSwitches, Bit(4), false},
    {CL_ComSet_USetM_ScanT, kAppearance, Bit(1), "GI_Sheet_Sel_Misc_Appear", kPlanSwitches, Bit(4), false},
    {CL_ComSet_WxAlert, kWeatherAlert, 0, "GI_Sheet_Sel_Misc_OnOff", kPlanSwitches, kSwitchWeather, false},
    {CL_ComSet_USetM_WxAlert, kAppearance, Bit(2), "GI_Sheet_Sel_Misc_Appear", kPlanSwitches, kSwitchWeather,
     false},
    {CL_ComSet_DTCommandMic, kCommonSettings, Bit(3), "GI_Sheet_Sel_DualTri", kOptions419, Bit(6), false},
    {CL_ComSet_USetM_DTCommandMic, kAppearance, Bit(3), "GI_Sheet_Sel_Misc_Appear", kOptions419, Bit(6),
     false},
    {CL_ComSet_Beep, kCommonSettings, Bit(4), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComSet_FavoriteCH, kCommonSettings, Bit(6), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    // DSC.
    {CL_ComDsc_IntCh, kDscAbility, Bit(5), "GI_Sheet_Sel_Misc_Able", kNoGrey, 0, false},
    {CL_ComDsc_UsaCh, kDscAbility, Bit(4), "GI_Sheet_Sel_Misc_Able", kPlanSwitches, kSwitchUsa, false},
    {CL_ComDsc_CanCh, kDscAbility, Bit(6), "GI_Sheet_Sel_Misc_Able", kPlanSwitches, kSwitchCanada, false},
    {CL_ComDsc_CallRepeatF, kDscCallOptions, Bit(0), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_CancelAckF, kDscCallOptions, Bit(1), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_PositionRequestF, kDscCallOptions, Bit(2), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_PositionReportF, kDscCallOptions, Bit(4), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_DscWatch, kCommonSettings, Bit(2), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComSet_USetM_DscWatch, kAppearance, Bit(5), "GI_Sheet_Sel_Misc_Appear", kNoGrey, 0, false},
    {CL_ComDsc_AutoAck, kCommonSettings, Bit(5), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_AutoAckF, kAppearance, Bit(4), "GI_Sheet_Sel_Misc_Appear", kNoGrey, 0, false},
    {CL_ComDsc_TX_Distress, kDscSendCalls, Bit(3), "GI_Sheet_Sel_Misc_I_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_TX_Urgency, kDscSendCalls, Bit(2), "GI_Sheet_Sel_Misc_I_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_TX_Safety, kDscSendCalls, Bit(1), "GI_Sheet_Sel_Misc_I_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_TX_Routine, kDscSendCalls, Bit(0), "GI_Sheet_Sel_Misc_I_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_RX_Distress, kDscReceiveCalls, Bit(3), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_RX_Urgency, kDscReceiveCalls, Bit(2), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_RX_Safety, kDscReceiveCalls, Bit(1), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_RX_Routine, kDscReceiveCalls, Bit(0), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComDsc_AllCall_ChCall, kDscAllShipsCall, Bit(6), "GI_Sheet_Sel_ChCall_AllShips", kNoGrey, 0, false},
    {CL_ComDsc_AllCall_Routine_Pow, kDscAllShipsCall, Bit(0), "GI_Sheet_Sel_DSC_Call", kNoGrey, 0, false},
    {CL_ComDsc_IndvCall_ChCall, kDscIndividualCall, Bit(6), "GI_Sheet_Sel_ChCall", kNoGrey, 0, false},
    {CL_ComDsc_IndvCall_Routine_Pow, kDscIndividualCall, Bit(0), "GI_Sheet_Sel_DSC_Call", kNoGrey, 0, false},
    {CL_ComDsc_GroupCall_ChCall, kDscGroupCall, Bit(6), "GI_Sheet_Sel_ChCall", kNoGrey, 0, false},
    {CL_ComDsc_GroupCall_Routine_Pow, kDscGroupCall, Bit(0), "GI_Sheet_Sel_DSC_Call", kNoGrey, 0, false},
    // Options.
    {CL_ComCom_DualWatchF, kOptions419, Bit(6), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComCom_ScanF, kPlanSwitches, Bit(4), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComExp_Usa, kPlanSwitches, kSwitchUsa, "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, true},
    {CL_ComExp_Canada, kPlanSwitches, kSwitchCanada, "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, true},
    {CL_ComExp_Wx, kPlanSwitches, kSwitchWeather, "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, true},
    {CL_ComExp_TotFun, kOptions419, Bit(5), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComExp_BandEx, kPlanSwitches, Bit(5), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_ComExp_PttScan, kPlanSwitches, Bit(3), "GI_Sheet_Sel_Misc_I_Accept", kNoGrey, 0, false},
    // Maker switches.
    {CL_MakerR_AdjMode, kMakerSwitches, Bit(6), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
    {CL_MakerR_UsaIni, kMakerSwitches, Bit(7), "GI_Sheet_Sel_Misc_OnOff", kNoGrey, 0, false},
};

// Each entry holds the label, its mask in the high display byte, its mask in the low one, and the
// list keys for model index 0 and for any other model.
const std::vector<DisplayCell> kDisplayCells = {
    {CL_ComExp_LcdInt, Bit(5), Bit(1), "GI_Sheet_Sel_UserSetLcdIntU", "GI_Sheet_Sel_UserSetLcdIntE"},
    {CL_ComExp_LcdUsa, Bit(4), Bit(0), "GI_Sheet_Sel_UserSetLcdUsaU", "GI_Sheet_Sel_UserSetLcdUsaE"},
    {CL_ComExp_LcdCan, Bit(6), Bit(2), "GI_Sheet_Sel_UserSetLcdCanU", "GI_Sheet_Sel_UserSetLcdCanE"},
};

// Labels that exist in the resources' vocabulary but carry no behaviour in
// this model: the handler leaves their cells empty and unchanged.
bool ComputeWithoutBehaviour(int label) {
  // Single labels first, then whole label ranges; the ranges rely on each group being contiguous
  // in the label enumeration.
  switch (label) {
    case CL_Null:
    case CL_Sel_Mode_U:
    case CL_FBits:
    case CL_Free_Byte_Hex:
    case CL_Free_DscId:
    case CL_Check_Atis_Call:
    case CL_PMenu_Edit:
    case CL_PMenu_Copy:
    case CL_PMenu_Help:
    case CL_Fch_WN:
    case CL_DscIndId_Atr:
    case CL_AtisCall_Digit:
    case CL_AtisCall_Display:
    case CL_ComSet_Contrast:
    case CL_ComSet_Att:
    case CL_ComSet_ScrUnit:
    case CL_ComSet_USetM_ScrUnit:
    case CL_ComSet_ScrCode:
    case CL_ComSet_USetM_ScrCode:
    case CL_ComDsc_IndvAckF:
    case CL_ComDsc_TimeOffset:
    case CL_ComExp_ScrRe:
    case CL_MakerR_AtisAmp13:
    case CL_MakerR_AtisAmp21:
    case CL_MakerR_RmuteDelay: return true;
    default: break;
  }
  // The bounds of every range are inclusive.
  if (label >= CL_Check_UserCh && label <= CL_Check_Dsc_Cate) return true;
  if (label >= CL_Debug_Mtx_AbsCtrl && label <= CL_Debug_Mtx_Podn) return true;
  if (label >= CL_Deb_Index && label <= CL_Deb_RxFrqNo) return true;
  // The national channel ranges keep only their channel-number designator cells.
  if (label >= CL_INT_ChNo && label <= CL_CANADA_ChComment) return !IsChannelDesignatorLabel(label);
  if (label >= CL_ComAtis_AtisId && label <= CL_ComAtis_TxnoAtis) return true;
  // The DSC call groups: only the channel-call and routine-power items of
  // each group (all ships, individual, group) are stored by this model.
  if (label >= CL_ComDsc_AllCall_Distress && label <= CL_ComDsc_GroupCall_ChCall_Pow) {
    // For example, CL_ComDsc_AllCall_Distress gives true, while CL_ComDsc_AllCall_ChCall gives
    // false.
    return label != CL_ComDsc_AllCall_ChCall && label != CL_ComDsc_AllCall_Routine_Pow &&
           label != CL_ComDsc_IndvCall_ChCall && label != CL_ComDsc_IndvCall_Routine_Pow &&
           label != CL_ComDsc_GroupCall_ChCall && label != CL_ComDsc_GroupCall_Routine_Pow;
  }
  // Every other label has behaviour, including any label not named here.
  return false;
}

}  // namespace

// Read-only access to the tables; FindSettingCell hands out pointers into this same vector, and
// they stay valid for the whole run.
const std::vector<SettingCell>& SettingCells() { return kSettingCells; }
const std::vector<DisplayCell>& DisplayCells() { return kDisplayCells; }

const SettingCell* FindSettingCell(int label) {
  // A direct table by label id: the handler asks on every paint.
  static const std::vector<const SettingCell*> byLabel = [] {
    // One slot for each label from 0 to kLabelCount. Every label in kSettingCells must lie in that
    // range, and a label listed twice would keep its later entry.
    std::vector<const SettingCell*> v(kLabelCount + 1, nullptr);
    for (const SettingCell& c : kSettingCells) v[c.label] = &c;
    return v;
  }();
  // Out-of-range labels get nullptr, the same as labels with no setting entry.
  if (label < 0 || label > kLabelCount) return nullptr;
  return byLabel[label];
}

// A linear search is enough for the three display entries.
const DisplayCell* FindDisplayCell(int label) {
  for (const DisplayCell& c : kDisplayCells)
    if (c.label == label) return &c;
  return nullptr;
}

int ReadSetting(const EepromImage& image, const SettingCell& cell) {
  const std::uint8_t b = image.GetByte(cell.address);
  // With mask 0 the whole byte is the value, read as signed: 0xFF gives -1 and 0x05 gives 5.
  if (cell.mask == 0) return static_cast<std::int8_t>(b);
  // Otherwise the value is 1 when any mask bit is set, e.g. byte 0x13 with mask 0x10 gives 1.
  return (b & cell.mask) ? 1 : 0;
}

void WriteSetting(EepromImage& image, const SettingCell& cell, int value) {
  // Whole-byte cells keep the low 8 bits, so -1 is stored as 0xFF and ReadSetting gives -1 back.
  if (cell.mask == 0) {
    image.SetByte(cell.address, static_cast<std::uint8_t>(value & 0xFF));
    return;
  }
  // Read, modify, then write, so the other bits of a shared byte survive. Any nonzero value sets
  // the mask bits, e.g. 0x03 with mask 0x10 and value 1 becomes 0x13.
  std::uint8_t b = image.GetByte(cell.address);
  if (value != 0)
    b = static_cast<std::uint8_t>(b | cell.mask);
  else
    b = static_cast<std::uint8_t>(b & ~cell.mask);
  image.SetByte(cell.address, b);
}

bool SettingIsGrey(const EepromImage& image, const SettingCell& cell) {
  if (cell.greyAddress < 0) return false;
  // Grey when none of the grey mask bits is set in the controlling byte; a grey mask of 0 would
  // always be grey.
  return (image.GetByte(cell.greyAddress) & cell.greyMask) == 0;
}

int ReadDisplay(const EepromImage& image, const DisplayCell& cell) {
  const int hi = (image.GetByte(mem::kDisplayHigh) & cell.highMask) ? 1 : 0;
  const int lo = (image.GetByte(mem::kDisplayLow) & cell.lowMask) ? 1 : 0;
  // The high bit is worth 2 and the low bit 1: high set and low clear gives 2.
  return hi * 2 + lo;
}

void WriteDisplay(EepromImage& image, const DisplayCell& cell, int value) {
  std::uint8_t hi = image.GetByte(mem::kDisplayHigh);
  std::uint8_t lo = image.GetByte(mem::kDisplayLow);
  // Bit 1 of the value goes to the high byte and bit 0 to the low byte. Higher bits of the value
  // are ignored, and the other bits of both bytes are kept.
  hi = static_cast<std::uint8_t>((value & 2) ? (hi | cell.highMask) : (hi & ~cell.highMask));
  lo = static_cast<std::uint8_t>((value & 1) ? (lo | cell.lowMask) : (lo & ~cell.lowMask));
  image.SetByte(mem::kDisplayHigh, hi);
  image.SetByte(mem::kDisplayLow, lo);
}

// Model index 0 uses listU; any other index, negative ones included, uses listE.
const char* DisplayList(const DisplayCell& cell, int modelIndex) {
  return modelIndex == 0 ? cell.listU : cell.listE;
}

bool IsChannelDesignatorLabel(int label) { return label == CL_USA_ChNo || label == CL_CANADA_ChNo; }

bool LabelWithoutBehaviour(int label) {
  // Built once, on the first call, from ComputeWithoutBehaviour.
  static const std::vector<bool> table = [] {
    std::vector<bool> v(kLabelCount + 1, false);
    // Fills indices 0 to kLabelCount-1; the extra slot stays false and is never read, because of
    // the check below.
    for (int i = 0; i < kLabelCount; ++i) v[i] = ComputeWithoutBehaviour(i);
    return v;
  }();
  // Labels outside 0 to kLabelCount-1, kLabelCount included, count as having behaviour.
  if (label < 0 || label >= kLabelCount) return false;
  return table[label];
}

std::vector<std::string> DataCellListKeys() {
  // These seven lists come first and are not referenced by the tables in this file.
  std::vector<std::string> keys = {
      "GI_Sheet_Sel_ChTag",    "GI_Sheet_Sel_ChTxInh",  "GI_Sheet_Sel_ChPoc",   "GI_Sheet_Sel_ChSimp",
      "GI_Sheet_Sel_ChATRAll", "GI_Sheet_Sel_ChATRUse", "GI_Sheet_Sel_WxChAtr",
  };
  // Appends a key only when it is not yet present, so the result keeps first-seen order without
  // duplicates; the On/Off list shared by many setting cells appears once.
  auto add = [&keys](const std::string& k) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  };
  for (const SettingCell& c : kSettingCells) add(c.list);
  // Both model variants of each display cell are needed, since DisplayList may return either one.
  for (const DisplayCell& c : kDisplayCells) {
    add(c.listU);
    add(c.listE);
  }
  return keys;
}

std::vector<KeyUse> DataCellKeys() {
  std::vector<KeyUse> uses;
  for (const std::string& k : DataCellListKeys()) {
    // Each list key stands for three main-resource entries, formed by these suffixes.
    uses.push_back({k + "_Style", ResourceFile::Main, 1});
    uses.push_back({k + "_BasicCell", ResourceFile::Main, 1});
    uses.push_back({k + "_Cells", ResourceFile::Main, 1});
  }
  // Five more main-resource keys, added as they stand, without suffixes.
  for (const char* k : {"GI_AppInd_TimerOff", "GI_AppInd_Dsc_SelfIdOff", "GI_AppInd_Mode", "GI_AppInd_Model",
                        "GI_Botttom_EditRestrected"})
    uses.push_back({k, ResourceFile::Main, 1});
  return uses;
}

}  // namespace twk
