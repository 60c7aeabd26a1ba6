#include <gtest/gtest.h>

#include "data/EepromImage.h"
#include "data/MemoryMap.h"
#include "data/TreeSheets.h"
#include "sheet/CellDescriptor.h"

namespace twk {
namespace {

// The CANADA switch is bit 2 and the weather switch bit 1 while their nodes
// carry Flag2 and Flag3: the crossing is where a slip would hide.
TEST(TreeSheets, EachFlagFollowsItsCondition) {
  struct Case {
    int switches, model;
    bool maker;
    bool shown[5];  // Flag0..Flag4
  } cases[] = {
      {0x00, 0, false, {false, false, false, false, true}},
      {mem::kSwitchUsa, 0, false, {false, true, false, false, true}},
      {mem::kSwitchCanada, 0, false, {false, false, true, false, true}},
      {mem::kSwitchWeather, 0, false, {false, false, false, true, true}},
      {0xF8, 1, true, {true, false, false, false, false}},  // option bits are no plan
  };
  for (const auto& c : cases) {
    EepromImage image(mem::kImageSize);
    image.SetByte(mem::kPlanSwitches, static_cast<std::uint8_t>(c.switches));
    const TreeConditions conditions = TreeConditionsOf(image, c.model, c.maker);
    for (int flag = 0; flag < 5; ++flag)
      EXPECT_EQ(TreeFlagShown(flag, conditions), c.shown[flag])
          << "switches " << c.switches << " flag " << flag;
    for (int flag = 5; flag < 8; ++flag) EXPECT_TRUE(TreeFlagShown(flag, conditions)) << flag;
  }
}

TEST(TreeSheets, NodeShowsOnlyWhenEveryFlagDoes) {
  CellDescriptor plain, usaMaker;
  usaMaker.SetUserFlag(1, true);
  usaMaker.SetUserFlag(0, true);
  const TreeConditions usaOnly{mem::kSwitchUsa, 0, false};
  const TreeConditions both{mem::kSwitchUsa, 0, true};
  EXPECT_TRUE(TreeNodeShown(plain, TreeConditions{}));
  EXPECT_FALSE(TreeNodeShown(usaMaker, usaOnly));
  EXPECT_TRUE(TreeNodeShown(usaMaker, both));
  EXPECT_EQ(TreeConditionsOf(EepromImage(0x100), 0, false).planSwitches, 0) << "an image too short";
}

}  // namespace
}  // namespace twk
