// Advice of the marine rules over an image: the own MMSI and the DSC
// directory by their MMSI forms and MIDs, the user channels by the maritime
// bands and the duplex channels of the international plan, and the note
// the editor shows on its status line.
#include <gtest/gtest.h>

#include "data/DataTestSupport.h"
#include "data/ItemRecord.h"
#include "data/MarineAdvice.h"
#include "data/MemoryMap.h"
#include "data/Validation.h"

namespace twk {
namespace {

// Each test edits env.hooks.image through the helpers below and runs MarineAdvice over it; the
// image starts as the initial image, which gives no advice.
class MarineAdviceTest : public ::testing::Test {
 protected:
  test::DataEnv env;
  EepromImage& image = env.hooks.image;

  // Packs nine digits into five bytes of two decimal digits each, with a 0 appended as the tenth
  // digit: "366123456" gives 36 61 23 45 60.
  static void Pack(const std::string& digits, std::uint8_t* id) {
    for (int b = 0; b < mem::kPackedIdSize; ++b) {
      const std::string pair = (digits + "0").substr(static_cast<std::size_t>(2 * b), 2);
      id[b] = static_cast<std::uint8_t>((pair[0] - '0') * 10 + (pair[1] - '0'));
    }
  }
  void SetSelfId(const std::string& digits) {
    std::uint8_t id[mem::kPackedIdSize];
    Pack(digits, id);
    image.WriteBlock(mem::kSelfId, id, mem::kPackedIdSize);
  }
  // The entry is marked valid and given a name, and StoreAndReload leaves rec holding what Store
  // wrote.
  void SetDsc(int i, const std::string& digits) {
    ItemRecord rec(&image);
    rec.Load(RecordKind::DscId, i);
    Pack(digits, rec.id.data());
    rec.valid = true;
    for (char& c : rec.name) c = 'X';
    rec.StoreAndReload();
  }
  // Both empty flags are cleared so that Store writes the two frequencies.
  void SetUserChannel(int i, std::int64_t rx, std::int64_t tx) {
    ItemRecord rec(&image);
    rec.Load(RecordKind::FreeChannel, i);
    rec.firstFrequency = static_cast<std::uint32_t>(rx);
    rec.secondFrequency = static_cast<std::uint32_t>(tx);
    rec.firstEmpty = rec.secondEmpty = false;
    rec.StoreAndReload();
  }
  std::vector<std::string> Texts(const MarineAdviceReport& r) {
    std::vector<std::string> v;
    for (const AdviceItem& item : r.items) v.push_back(AdviceWhereAndWhat(item));
    return v;
  }
};

TEST_F(MarineAdviceTest, InitialImageHasNone) {
  const MarineAdviceReport r = MarineAdvice(image);
  EXPECT_TRUE(r.items.empty());
  EXPECT_FALSE(r.HasInfo());
  EXPECT_EQ(AdviceStatusNote(r), "");
  EXPECT_TRUE(MarineAdviceLines(image).empty());
}

// A ship MMSI with an allocated MID gives no advice, only the information line. Other forms give
// one advice line and take their MID after the prefix: "023208591" is 0 + 232, "002320017" is 00 +
// 232 and "111366770" is 111 + 366. An unallocated MID adds an advice line and no information
// line, as 123 does for the 8 + MID form and 217 for a ship.
TEST_F(MarineAdviceTest, OwnMmsiFormsMidsAndAdministration) {
  struct Case {
    const char* digits;
    const char* advice;  // the advice lines, joined by " | "
    const char* info;
  };
  const Case cases[] = {
      {"366123456", "",
       "Own MMSI and ATIS: own MMSI 366123456: MID 366 is allocated to United States of America"},
      {"023208591",
       "Own MMSI and ATIS: own MMSI 023208591 is a group call identity (0 + MID), not a ship station",
       "Own MMSI and ATIS: own MMSI 023208591: MID 232 is allocated to "
       "United Kingdom of Great Britain and Northern Ireland"},
      {"002320017",
       "Own MMSI and ATIS: own MMSI 002320017 is a coast station identity (00 + MID), not a ship station",
       "Own MMSI and ATIS: own MMSI 002320017: MID 232 is allocated to "
       "United Kingdom of Great Britain and Northern Ireland"},
      {"111366770",
       "Own MMSI and ATIS: own MMSI 111366770 is a SAR aircraft identity (111 + MID), not a ship station",
       "Own MMSI and ATIS: own MMSI 111366770: MID 366 is allocated to United States of America"},
      {"970123456", "Own MMSI and ATIS: own MMSI 970123456 is an AIS-SART identity (970), not a ship station",
       ""},
      {"812345678",
       "Own MMSI and ATIS: own MMSI 812345678 is a handheld VHF or diver's radio identity (8 + MID), not a "
       "ship station"
       " | Own MMSI and ATIS: 812345678: MID 123 is not allocated to any administration",
       ""},
      {"199999999",
       "Own MMSI and ATIS: own MMSI 199999999 is an identity of no known MMSI form, not a ship station", ""},
      {"217000001", "Own MMSI and ATIS: 217000001: MID 217 is not allocated to any administration", ""},
  };
  for (const Case& c : cases) {
    SetSelfId(c.digits);
    const MarineAdviceReport r = MarineAdvice(image);
    std::string joined;
    for (const std::string& t : Texts(r)) joined += (joined.empty() ? "" : " | ") + t;
    EXPECT_EQ(joined, c.advice) << c.digits;
    // The information line is compared only when the report has one; otherwise the expected text
    // is empty.
    EXPECT_EQ(r.HasInfo() ? AdviceWhereAndWhat(r.ownMmsiInfo) : "", c.info) << c.digits;
  }
}

// Ships, groups and coast stations in rows 1 to 3 give no advice. Rows count from 1, so index 3 is
// row 4, and one entry can give two lines, as row 6 does.
TEST_F(MarineAdviceTest, DirectoryTakesShipsCoastStationsAndGroupsAsTheyAre) {
  const char* entries[] = {"366123456", "023208591", "002320017", "111366770",
                           "970123456", "812345678", "199999999"};
  for (int i = 0; i < 7; ++i) SetDsc(i, entries[i]);
  const std::string where = "DSC directory - individual MMSI: ";
  const std::string usual = ": directory entries are normally ships, coast stations or groups";
  EXPECT_EQ(Texts(MarineAdvice(image)),
            (std::vector<std::string>{
                where + "row 4: 111366770 is a SAR aircraft identity (111 + MID)" + usual,
                where + "row 5: 970123456 is an AIS-SART identity (970)" + usual,
                where + "row 6: 812345678 is a handheld VHF or diver's radio identity (8 + MID)" + usual,
                where + "row 6: 812345678: MID 123 is not allocated to any administration",
                where + "row 7: 199999999 is an identity of no known MMSI form" + usual,
            }));
}

// Each case overwrites user channel 0, shown as row 1. Receive must lie in 156.000-163.275 MHz and
// transmit in 156.000-157.425 MHz: 157.425 MHz still passes, while 157.450 and 163.300 are
// outside.
TEST_F(MarineAdviceTest, UserChannelsOutsideTheBandsOrSimplexOnADuplexChannel) {
  struct Case {
    std::int64_t rx, tx;
    std::vector<std::string> advice;
  };
  const std::string row = "User channels: row 1: ";
  const Case cases[] = {
      {100'000'000,
       100'000'000,
       {row + "receive 100.00000 MHz is outside the marine VHF band 156.000-163.275 MHz",
        row + "transmit 100.00000 MHz is outside the ship transmit band 156.000-157.425 MHz"}},
      {162'000'000, 157'400'000, {}},  // channel 28 as its duplex pair
      {156'800'000, 156'800'000, {}},  // channel 16, simplex everywhere
      {162'550'000, 157'425'000, {}},  // a weather channel received, 88 transmitted
      {157'100'000,
       157'100'000,
       {row + "157.10000 MHz simplex is the ship side of the international duplex channel 22 "
              "(simplex use: channel 1022)"}},
      {163'300'000,
       157'450'000,
       {row + "receive 163.30000 MHz is outside the marine VHF band 156.000-163.275 MHz",
        row + "transmit 157.45000 MHz is outside the ship transmit band 156.000-157.425 MHz"}},
  };
  for (const Case& c : cases) {
    SetUserChannel(0, c.rx, c.tx);
    EXPECT_EQ(Texts(MarineAdvice(image)), c.advice) << c.rx << "/" << c.tx;
  }
}

// Five items: two for user channel 3, one for DSC entry 2, and two for the 8 + MID own MMSI with
// its unallocated MID. No check-list cell gets a mark from them, and the image is left unchanged.
TEST_F(MarineAdviceTest, AdviceNeitherMarksNorCountsNorChangesTheImage) {
  SetUserChannel(3, 100'000'000, 100'000'000);
  SetDsc(2, "970123456");
  SetSelfId("812345678");
  const EepromImage before(image);
  const MarineAdviceReport r = MarineAdvice(image);
  EXPECT_EQ(r.items.size(), 5u);
  EXPECT_TRUE(image.Equals(before));
  for (const CheckResult& check : EvaluateCheckList(&env.hooks)) EXPECT_EQ(check.marks, 0) << check.address;
  // The status note: the first advice and how many more.
  EXPECT_EQ(AdviceStatusNote(r), "Advice 1 of 5: " + AdviceWhereAndWhat(r.items[0]));
  // A report with a single item drops the count from the note.
  MarineAdviceReport one;
  one.items.push_back(r.items[1]);
  EXPECT_EQ(AdviceStatusNote(one), "Advice: " + AdviceWhereAndWhat(r.items[1]));
  // The command line's lines: every advice, then the information line.
  SetSelfId("366123456");
  const std::vector<std::string> lines = MarineAdviceLines(image);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("ADVICE: User channels: row 4: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[3],
            "INFO: Own MMSI and ATIS: own MMSI 366123456: MID 366 is allocated to United States of America");
}

}  // namespace
}  // namespace twk
