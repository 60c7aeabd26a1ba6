// The check list as report lines: which checks fail, with their sheet's
// title, severity and rows; checks of sheets the tree hides; the marine
// advice after them.
#include <gtest/gtest.h>

#include "data/DataTestSupport.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "data/ValidationReport.h"

namespace twk {
namespace {

class ValidationReportTest : public ::testing::Test {
 protected:
  test::DataEnv env;
  EepromImage image{env.initial};

  void SetInUse(RecordKind kind, int slot, bool on) {
    ItemRecord rec(&image);
    rec.Load(kind, slot);
    if (on)
      rec.flags &= ~ItemRecord::kFlagNotInUse;
    else
      rec.flags |= ItemRecord::kFlagNotInUse;
    rec.StoreAndReload();
  }
  // A directory entry from 9 digits ("" leaves the ID empty) and a name.
  void SetDsc(int i, const std::string& digits, const std::string& name) {
    ItemRecord rec(&image);
    rec.Load(RecordKind::DscId, i);
    for (int b = 0; b < 5; ++b) {
      const std::string pair = (digits + "0").substr(static_cast<std::size_t>(2 * b), 2);
      rec.id[static_cast<std::size_t>(b)] =
          digits.empty() ? 0xFF : static_cast<std::uint8_t>((pair[0] - '0') * 10 + (pair[1] - '0'));
    }
    rec.valid = !digits.empty();
    std::string n = name;
    n.resize(mem::kDscNameLength, ' ');
    for (int k = 0; k < mem::kDscNameLength; ++k)
      rec.name[static_cast<std::size_t>(k)] = n[static_cast<std::size_t>(k)];
    rec.StoreAndReload();
  }
  void SetSelfId(const std::string& digits) {
    for (int b = 0; b < 5; ++b) {
      const std::string pair = (digits + "0").substr(static_cast<std::size_t>(2 * b), 2);
      image.SetByte(mem::kSelfId + b, static_cast<std::uint8_t>((pair[0] - '0') * 10 + (pair[1] - '0')));
    }
  }
  std::vector<std::string> Lines(const ValidationReport& r) {
    std::vector<std::string> v;
    for (const ValidationLine& l : r.failures) v.push_back(l.Text());
    return v;
  }
};

TEST_F(ValidationReportTest, InitialImageHasNothingToReport) {
  const ValidationReport r = ValidateImage(image);
  EXPECT_TRUE(r.failures.empty());
  EXPECT_TRUE(r.advice.empty());
  EXPECT_FALSE(r.HasErrors());
}

TEST_F(ValidationReportTest, PChannelNotInUseIsAnErrorOfItsSheet) {
  SetInUse(RecordKind::IntChannel, 32, false);  // INT 16, the P channel
  const EepromImage before(image);
  const ValidationReport r = ValidateImage(image);
  EXPECT_EQ(Lines(r),
            std::vector<std::string>{"ERROR: INT channels: row 16: the priority channel (P) is not in use"});
  EXPECT_TRUE(r.HasErrors());
  EXPECT_EQ(r.errors, 1);
  EXPECT_TRUE(image.Equals(before)) << "the report does not change the image";
}

TEST_F(ValidationReportTest, ChecksOfSheetsTheTreeHidesAreLeftOut) {
  SetInUse(RecordKind::CanadaChannel, 32, false);
  ASSERT_TRUE(ValidateImage(image).HasErrors());
  image.SetByte(mem::kPlanSwitches, image.GetByte(mem::kPlanSwitches) & ~0x04);  // CANADA off
  EXPECT_FALSE(ValidateImage(image).HasErrors());
}

TEST_F(ValidationReportTest, DuplicateIdIsAWarningAndABlankNameAnError) {
  SetDsc(0, "211234567", "HOME");
  SetDsc(1, "211234567", "DUP");
  ValidationReport r = ValidateImage(image);
  EXPECT_EQ(Lines(r), std::vector<std::string>{"WARNING: " + r.failures.at(0).title +
                                               ": row 2: the same MMSI as row 1"});
  EXPECT_FALSE(r.HasErrors());
  EXPECT_EQ(r.warnings, 1);
  SetDsc(2, "211000001", "");
  r = ValidateImage(image);
  const std::string title = r.failures.at(0).title;
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"ERROR: " + title + ": row 3: an MMSI without a name",
                                                "WARNING: " + title + ": row 2: the same MMSI as row 1"}));
  EXPECT_TRUE(r.HasErrors());
}

TEST_F(ValidationReportTest, MarineAdviceFollowsTheChecksAndCountsAsNothing) {
  // Groups and coast stations are ordinary directory entries; an AIS-SART
  // in the directory is advice only.
  SetDsc(0, "021123456", "GROUP");
  SetDsc(4, "002111234", "COAST");
  SetDsc(5, "970123456", "SART");
  ValidationReport r = ValidateImage(image);
  EXPECT_FALSE(r.HasErrors());
  EXPECT_EQ(r.warnings, 0);
  ASSERT_EQ(r.advice.size(), 1u);
  EXPECT_EQ(r.advice[0].rfind("ADVICE: DSC directory - individual MMSI: row 6: 970123456 is an AIS-SART", 0),
            0u)
      << r.advice[0];
  // An own MMSI of coast station form is advice besides the error of its
  // check, which still decides alone.
  SetSelfId("002114567");
  r = ValidateImage(image);
  EXPECT_EQ(Lines(r), std::vector<std::string>{"ERROR: Own MMSI and ATIS: Own MMSI (DSC self ID): an own "
                                               "MMSI cannot begin with 0 (that is a group call)"});
  EXPECT_EQ(r.errors, 1);
  ASSERT_EQ(r.advice.size(), 3u);
  EXPECT_NE(r.advice[1].find("own MMSI 002114567 is a coast station identity"), std::string::npos)
      << r.advice[1];
  EXPECT_EQ(
      r.advice[2].rfind("INFO: Own MMSI and ATIS: own MMSI 002114567: MID 211 is allocated to Germany", 0),
      0u)
      << r.advice[2];
}

// Every line says why, in the resources' words; rows that share a reason
// share a line, and a row without a first column is still named.
TEST_F(ValidationReportTest, LinesNameTheRuleAndEveryRow) {
  for (int i = 0; i < mem::kWeatherCount; ++i) {
    ItemRecord rec(&image);
    rec.Load(RecordKind::Weather, i);
    rec.flags |= ItemRecord::kFlagWeatherOff;
    rec.StoreAndReload();
  }
  // The CANADA P channel on a user channel slot without a short name.
  ItemRecord rec(&image);
  rec.Load(RecordKind::CanadaChannel, 240);
  rec.planMarks = 1;
  rec.flags |= ItemRecord::kFlagNotInUse;
  rec.StoreAndReload();
  SetDsc(0, "211234567", "HOME");
  SetDsc(3, "211234567", "AWAY");
  SetDsc(6, "211234567", "SEA");
  const ValidationReport r = ValidateImage(image);
  EXPECT_EQ(
      Lines(r),
      (std::vector<std::string>{
          "ERROR: CANADA channels: user channel 7 (no short name): the priority channel (P) is not in use",
          "ERROR: Weather channels: rows 1, 2, 3, 4, 5, 6, 7, 8, 9, 10: no weather channel is in use",
          "WARNING: " + r.failures.at(2).title + ": rows 4, 7: the same MMSI as row 1"}));
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(r.warnings, 1);
}

}  // namespace
}  // namespace twk
