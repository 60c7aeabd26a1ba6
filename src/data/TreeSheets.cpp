#include "data/TreeSheets.h"

#include "data/EepromImage.h"
#include "data/MemoryMap.h"
#include "sheet/CellDescriptor.h"

namespace twk {

namespace {
constexpr int kFlagCount = 8;
}  // namespace

TreeConditions TreeConditionsOf(const EepromImage& image, int modelIndex, bool makerMode) {
  const int plans = image.InRange(mem::kPlanSwitches) ? image.GetByte(mem::kPlanSwitches) : 0;
  return {plans, modelIndex, makerMode};
}

bool TreeFlagShown(int flag, const TreeConditions& c) {
  switch (flag) {
    case 0: return c.makerMode;
    case 1: return (c.planSwitches & mem::kSwitchUsa) != 0;
    case 2: return (c.planSwitches & mem::kSwitchCanada) != 0;
    case 3: return (c.planSwitches & mem::kSwitchWeather) != 0;
    case 4: return c.modelIndex == 0;
    default: return true;
  }
}

bool TreeNodeShown(const CellDescriptor& cell, const TreeConditions& c) {
  for (int flag = 0; flag < kFlagCount; ++flag)
    if (cell.UserFlag(flag) && !TreeFlagShown(flag, c)) return false;
  return true;
}

}  // namespace twk
