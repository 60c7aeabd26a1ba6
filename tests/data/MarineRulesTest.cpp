// The marine rules: MMSI forms, the MID table as data/ holds it, the
// four-digit designators of the USA and CANADA plans' "A" channels, the
// maritime bands and the duplex channels of the international plan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "base/Csv.h"
#include "common/TestSupport.h"
#include "data/MarineRules.h"

namespace twk {
namespace {

using marine::MmsiForm;

// Parses a CSV under the source tree's data directory. A parse failure is only a non-fatal
// expectation and the rows are still returned, so callers ASSERT on the row count before they
// index.
std::vector<CsvRow> DataRows(const char* file) {
  const CsvParseResult csv = CsvParse(test::ReadFileBytes(test::SourceDir() / "data" / file));
  EXPECT_TRUE(csv.ok) << file << ": " << csv.error;
  return csv.rows;
}

// The leading digits choose the form, and the MID is read from the place that form gives. For
// example, "023208591" is a group call with MID 232 after one zero, "002320017" is a coast station
// with 232 after two zeros, and "111366770" is a SAR aircraft with 366 after 111.
TEST(MarineRules, MmsiFormsAndTheirMid) {
  struct Case {
    const char* digits;
    MmsiForm form;
    const char* mid;
  };
  const Case cases[] = {
      {"366123456", MmsiForm::ShipStation, "366"},
      {"211234567", MmsiForm::ShipStation, "211"},
      {"775000001", MmsiForm::ShipStation, "775"},
      {"023208591", MmsiForm::GroupCall, "232"},
      {"002320017", MmsiForm::CoastStation, "232"},
      {"111366770", MmsiForm::SarAircraft, "366"},
      {"812345678", MmsiForm::Handheld, "123"},
      {"982351234", MmsiForm::CraftOfParentShip, "235"},
      {"992351234", MmsiForm::AidToNavigation, "235"},
      {"970123456", MmsiForm::AisSart, ""},
      {"972123456", MmsiForm::ManOverboard, ""},
      {"974123456", MmsiForm::EpirbAis, ""},
      {"199999999", MmsiForm::None, ""},  // 1 not followed by 11
      {"112345678", MmsiForm::None, ""},
      {"979123456", MmsiForm::None, ""},
      {"900000000", MmsiForm::None, ""},
      {"36612345", MmsiForm::None, ""},  // eight digits
      {"36612345X", MmsiForm::None, ""},
  };
  // Both fields are checked for each case, and the digits label any failure.
  for (const Case& c : cases) {
    const marine::MmsiClass got = marine::ClassifyMmsi(c.digits);
    EXPECT_EQ(got.form, c.form) << c.digits;
    EXPECT_EQ(got.mid, c.mid) << c.digits;
  }
}

// The data rows must each hold two cells and a three-character MID whose first digit is 2-7, with
// no MID twice. Each MID must look up to its file administration, and the count must equal the
// data rows, so the table holds exactly the file's MIDs.
TEST(MarineRules, EveryMidOfTheDataFileIsKnownWithItsAdministration) {
  const std::vector<CsvRow> rows = DataRows("mid-allocations.csv");
  ASSERT_GT(rows.size(), 1u);
  EXPECT_EQ(rows[0], (CsvRow{"mid", "administration"}));
  std::set<std::string> seen;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 2u) << "line " << i + 1;
    const std::string& mid = rows[i][0];
    EXPECT_TRUE(mid.size() == 3 && mid[0] >= '2' && mid[0] <= '7') << mid;
    EXPECT_TRUE(seen.insert(mid).second) << mid << " twice";
    EXPECT_EQ(marine::MidAdministration(mid), rows[i][1]) << mid;
  }
  EXPECT_EQ(marine::AllocatedMidCount(), static_cast<int>(rows.size() - 1));
  EXPECT_EQ(marine::MidAdministration("366"), "United States of America");
  EXPECT_EQ(marine::MidAdministration("316"), "Canada");
  // "36" and "3660" show that lookup needs an exact three-character match, not a prefix.
  for (const char* unallocated : {"123", "200", "217", "999", "000", "36", "3660"})
    EXPECT_EQ(marine::MidAdministration(unallocated), "") << unallocated;
}

// Columns are found by header name, so the file's column order does not matter. An "A" channel in
// use in either plan needs "10" plus its first two characters, so "22A" at slot 45 gives "1022". A
// channel not ending in 'A' must give "". An "A" channel unused in both plans is not checked.
TEST(MarineRules, EveryAChannelOfTheUsaAndCanadaPlansHasItsFourDigitDesignator) {
  const std::vector<CsvRow> rows = DataRows("marine-vhf-channels.csv");
  ASSERT_GT(rows.size(), 1u);
  std::map<std::string, int> col;
  for (std::size_t i = 0; i < rows[0].size(); ++i) col[rows[0][i]] = static_cast<int>(i);
  int usaA = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const CsvRow& row = rows[i];
    const std::string& channel = row[static_cast<std::size_t>(col["channel"])];
    const int slot = std::atoi(row[static_cast<std::size_t>(col["slot"])].c_str());
    const bool a = channel.back() == 'A';
    const bool usedA = a && (row[static_cast<std::size_t>(col["usa_in_use"])] == "1" ||
                             row[static_cast<std::size_t>(col["can_in_use"])] == "1");
    if (a && row[static_cast<std::size_t>(col["usa_in_use"])] == "1") ++usaA;
    if (usedA) {
      EXPECT_EQ(marine::FourDigitDesignator(slot), "10" + channel.substr(0, 2)) << channel;
    } else if (!a) {
      EXPECT_EQ(marine::FourDigitDesignator(slot), "") << channel;
    }
  }
  // Only USA-plan "A" channels are counted here.
  EXPECT_EQ(usaA, 19);  // 01A, 05A, 07A, 18A-23A, 63A, 65A, 66A, 78A-83A, 88A
  EXPECT_EQ(marine::FourDigitDesignator(45), "1022");
  EXPECT_EQ(marine::FourDigitDesignator(177), "1088");
  // Channels without one: a plain channel, the "A" slot of an international
  // simplex channel, slots outside the channel numbers, the user channels.
  for (int slot : {32, 44, 13, 33, 1, 59, 119, 179, 233, 234, 235, 255, -1, 256})
    EXPECT_EQ(marine::FourDigitDesignator(slot), "") << slot;
}

// The ship transmit band includes 156.000 and 157.425 MHz but not one 6.25 kHz step beyond either
// edge. The receive band runs on to 163.275 MHz, so 157.43125 and 162.000 MHz are receive only,
// and 163.28125 MHz is neither.
TEST(MarineRules, MaritimeBandEdges) {
  struct Case {
    std::int64_t hz;
    bool transmit, receive;
  };
  const Case cases[] = {
      {156'000'000, true, true},   {155'993'750, false, false}, {157'425'000, true, true},
      {157'431'250, false, true},  {162'000'000, false, true},  {163'275'000, false, true},
      {163'281'250, false, false}, {100'000'000, false, false}, {156'800'000, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marine::InShipTransmitBand(c.hz), c.transmit) << c.hz;
    EXPECT_EQ(marine::InReceiveBand(c.hz), c.receive) << c.hz;
  }
}

// Maps the ship-side frequency of an international duplex channel to its number, for example
// 157.100 MHz to 22 and 156.025 MHz to 60. Any other frequency gives 0.
TEST(MarineRules, ShipFrequenciesOfInternationalDuplexChannels) {
  EXPECT_EQ(marine::IntDuplexChannelOfShipFrequency(157'100'000), 22);
  EXPECT_EQ(marine::IntDuplexChannelOfShipFrequency(156'050'000), 1);
  EXPECT_EQ(marine::IntDuplexChannelOfShipFrequency(157'400'000), 28);
  EXPECT_EQ(marine::IntDuplexChannelOfShipFrequency(156'025'000), 60);
  // Simplex channels, a coast frequency, a frequency off the plan.
  for (std::int64_t hz : {156'800'000LL, 157'425'000LL, 157'375'000LL, 161'700'000LL, 157'112'500LL})
    EXPECT_EQ(marine::IntDuplexChannelOfShipFrequency(hz), 0) << hz;
}

}  // namespace
}  // namespace twk
