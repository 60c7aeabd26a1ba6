#include <gtest/gtest.h>

#include "sheet/SheetAddress.h"

namespace twk {
namespace {

// The argument is what follows the first comma after the prefix: a comma in
// the prefix belongs to the prefix, and later commas to the argument.
TEST(SheetAddress, KeyAndArgument) {
  struct Case {
    const char* address;
    const char* key;
    const char* argument;  // null: none
  } cases[] = {
      {"GI_Sheet_FreeCh", "GI_Sheet_FreeCh", nullptr},
      {"K,", "K", ""},
      {"K,3,4", "K", "3,4"},
      {"[a,b]K,3", "K", "3"},
      {"[a,b]K", "K", nullptr},
      {"[open,3", "", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    const SheetAddress a = ParseSheetAddress(c.address);
    EXPECT_EQ(a.key, c.key) << c.address;
    ASSERT_EQ(a.argument.has_value(), c.argument != nullptr) << c.address;
    if (c.argument) {
      EXPECT_EQ(*a.argument, c.argument) << c.address;
    }
  }
}

}  // namespace
}  // namespace twk
