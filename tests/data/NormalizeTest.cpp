/*
 * These tests check NormalizeImage, which rewrites an image in place from a template and a model
 * number. The fixture fills the template with 0xA5 and leaves the image at zero, so each byte
 * shows whether it came from the template, was kept or was derived. Each test sets input bytes,
 * runs the pass and reads the results. Some bytes are plain copies, some attribute and settings
 * bytes merge template bits with image bits, and names, DSC records and the self ID are checked
 * and cleaned. Other words are derived from the image itself, and some bits depend on the model.
 */
#include <gtest/gtest.h>

#include "data/EepromImage.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "data/Normalize.h"

namespace twk {
namespace {

// A template whose bytes are all 0xA5 and an image whose bytes are all 0x00
// make every byte's origin visible.
struct NormalizeFixture : ::testing::Test {
  // The image starts all zero, which the "stay as loaded" checks rely on.
  EepromImage image{mem::kImageSize};
  EepromImage tmpl{mem::kImageSize};
  // SetUp runs before every test, so each test gets a fresh 0xA5 template.
  void SetUp() override { tmpl.Fill(0xA5); }
};

// The first list must come from the template, and the second list is untouched and stays 0x00.
TEST_F(NormalizeFixture, FixedBytesComeFromTheTemplate) {
  NormalizeImage(image, tmpl, 0);
  for (int a : {0x3D0, 0x3D7, 0x3D8, 0x3D9, 0x3DA, 0xFEE, 0xFF5, 0xFF6, 0xFF7, 0x409, 0x40A, 0x40C, 0x40D,
                0x40E, 0x421, 0x437})
    EXPECT_EQ(image.GetByte(a), 0xA5) << std::hex << a;
  // Bytes the pass does not own stay as loaded.
  for (int a : {mem::kCloneComment, mem::kPlanSwitches, mem::kOptions419, mem::kDisplayHigh, mem::kAppearance,
                mem::kDscSettings, mem::kWeatherAlert, mem::kMakerSwitches, mem::kMakerDscAmp13,
                mem::kMakerScanSpeed, mem::kOutsideClone})
    EXPECT_EQ(image.GetByte(a), 0x00) << std::hex << a;
}

// 0xA5 has bits 0, 2, 5 and 7 set, so of the template-owned bits 0, 3 and 4 only bit 0 arrives as
// 0x01. The image keeps bits 7, 5 and 2 of 0xA4.
TEST_F(NormalizeFixture, AttributeBytesKeepTheirCarriedBits) {
  image.SetByte(mem::kPlanTableUsa + 40, 0x80 | 0x20 | 0x04);
  image.SetByte(mem::kPlanTableInt + 41, 0x00);  // odd slot, simplex bit clear
  image.SetByte(mem::kPlanTableCanada + 240, 0x02);
  NormalizeImage(image, tmpl, 0);
  // Template 0xA5: bits 0, 3, 4 give 0x01; bit 1 comes from the image.
  EXPECT_EQ(image.GetByte(mem::kPlanTableUsa + 40), 0x80 | 0x20 | 0x04 | 0x01);
  // The pass sets the simplex bit, 0x02, on this odd INT slot.
  EXPECT_EQ(image.GetByte(mem::kPlanTableInt + 41), 0x02 | 0x01);
  // Slot 240 is free channel 6, whose frequencies (0 and 0 Hz + offset)
  // differ: the equal-frequency rule clears its simplex bit.
  EXPECT_EQ(image.GetByte(mem::kPlanTableCanada + 240), 0x01);
}

// The raw bytes trace as follows: '#', 0x01 and '!' become spaces, 's' and 'x' are forced to
// capitals and 'a' stays. The same cleaning applies to channel and weather names.
TEST_F(NormalizeFixture, NamesAreCleaned) {
  const std::string raw = "a#s\x01xPORT!";
  for (int i = 0; i < 10; ++i) {
    image.SetByte(mem::ChannelName(7) + i, static_cast<std::uint8_t>(raw[static_cast<std::size_t>(i)]));
    image.SetByte(mem::WeatherName(2) + i, static_cast<std::uint8_t>(raw[static_cast<std::size_t>(i)]));
  }
  NormalizeImage(image, tmpl, 0);
  std::string channel, weather;
  for (int i = 0; i < 10; ++i) {
    channel.push_back(static_cast<char>(image.GetByte(mem::ChannelName(7) + i)));
    weather.push_back(static_cast<char>(image.GetByte(mem::WeatherName(2) + i)));
  }
  EXPECT_EQ(channel, "a S XPORT ");
  EXPECT_EQ(weather, "a S XPORT ");
}

// The good record's five ID bytes survive, including byte 4 = 50. The 0x64 in the bad record's
// third byte makes the pass blank its ID to 0xFF and its name to spaces. Byte 10 of either record
// comes from the template.
TEST_F(NormalizeFixture, DscRecordsTakeTheSpareByteAndLoseInvalidIds) {
  const int good = mem::DscId(0), bad = mem::DscId(1);
  const std::uint8_t goodId[5] = {1, 2, 3, 4, 50};
  for (int i = 0; i < 5; ++i) image.SetByte(good + i, goodId[i]);
  image.SetByte(bad + 2, 0x64);
  for (int i = 0; i < 5; ++i) image.SetByte(bad + 5 + i, 'N');
  NormalizeImage(image, tmpl, 0);
  EXPECT_EQ(image.GetByte(good + 4), 50);
  EXPECT_EQ(image.GetByte(good + 10), 0xA5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(image.GetByte(bad + i), 0xFF);
    EXPECT_EQ(image.GetByte(bad + 5 + i), ' ');
  }
  EXPECT_EQ(image.GetByte(bad + 10), 0xA5);
}

// Slot 237 is free channel 3 (234 + 3, as slot 240 is free channel 6). Its two equal frequencies
// set the simplex bit, while byte 7 of the record comes from the template and the frequency
// survives.
TEST_F(NormalizeFixture, FreeChannelSpareByteFromTheTemplate) {
  ItemRecord rec(&image);
  rec.Load(RecordKind::FreeChannel, 3);
  rec.firstFrequency = rec.secondFrequency = 157000000;
  rec.Store();
  NormalizeImage(image, tmpl, 0);
  rec.Load(RecordKind::FreeChannel, 3);
  EXPECT_EQ(rec.firstFrequency, 157000000u);
  EXPECT_EQ(image.GetByte(mem::FreeChannel(3) + 7), 0xA5);
  EXPECT_EQ(image.GetByte(mem::kPlanTableInt + 237) & 0x02, 0x02);
}

// The P slot words are derived from the P channel words. Weather flags 0x0007 mark WX1-WX3 not in
// use, so the current weather becomes index 3, which is WX4 counted from zero.
TEST_F(NormalizeFixture, DerivedWordsAndBytes) {
  image.SetWord(mem::PChannelWord(0), 32);
  image.SetWord(mem::PChannelWord(1), 33);
  image.SetWord(mem::PChannelWord(2), 34);
  image.SetWord(mem::kWeatherFlags, 0x0007);  // WX1-WX3 off: WX4 is the first in use
  image.SetByte(mem::kCommonSettings, 0x7F);
  NormalizeImage(image, tmpl, 0);
  EXPECT_EQ(image.GetWord(mem::PSlotWord(0)), 32);
  EXPECT_EQ(image.GetWord(mem::PSlotWord(1)), 33);
  EXPECT_EQ(image.GetWord(mem::PSlotWord(2)), 34);
  EXPECT_EQ(image.GetByte(mem::kCurrentWeather), 3);
  EXPECT_EQ(image.GetByte(mem::kCommonSettings), 0xFF);  // bit 7 from the template
}

// 0x03FF marks all ten weather channels not in use, so no index can be derived and the template
// byte is taken.
TEST_F(NormalizeFixture, CurrentWeatherFromTheTemplateWhenNoneIsInUse) {
  image.SetWord(mem::kWeatherFlags, 0x03FF);
  NormalizeImage(image, tmpl, 0);
  EXPECT_EQ(image.GetByte(mem::kCurrentWeather), 0xA5);
}

// Plan switches 0x01 take the template byte and 0x06 give 0x01. The image's 0x33 survives in
// neither case.
TEST_F(NormalizeFixture, Setting40BDependsOnTheUsaPlan) {
  for (auto [switches, expected] : {std::pair{0x01, 0xA5}, std::pair{0x06, 0x01}}) {
    image.SetByte(mem::kPlanSwitches, static_cast<std::uint8_t>(switches));
    image.SetByte(mem::kSetting40B, 0x33);
    NormalizeImage(image, tmpl, 0);
    EXPECT_EQ(image.GetByte(mem::kSetting40B), expected) << switches;
  }
}

// Model 0 keeps the byte. Model 1 takes bits 4-6 (mask 0x70) from the template: 0xA5 & 0x70 =
// 0x20, giving 0xAF.
TEST_F(NormalizeFixture, DisplayPlanBitsFromTheTemplateForOtherModels) {
  image.SetByte(mem::kDisplayHigh, 0x8F);
  NormalizeImage(image, tmpl, 0);
  EXPECT_EQ(image.GetByte(mem::kDisplayHigh), 0x8F);
  NormalizeImage(image, tmpl, 1);
  EXPECT_EQ(image.GetByte(mem::kDisplayHigh), 0x8F | (0xA5 & 0x70));
}

// The self ID is kept only for model 0 with the check byte equal to PackedIdCheckByte, and then
// its state byte is zeroed. Otherwise every byte from kSelfId to kSelfIdState comes from the
// template. Each case rewrites the bytes, because the previous case may have overwritten them.
TEST_F(NormalizeFixture, SelfIdKeptOnlyWithACorrectCheckByte) {
  const std::uint8_t id[5] = {21, 43, 65, 87, 90};
  struct Case {
    int checkDelta;
    int model;
    bool kept;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) image.SetByte(mem::kSelfId + i, id[i]);
    image.SetByte(mem::kSelfIdCheck, static_cast<std::uint8_t>(PackedIdCheckByte(id) + c.checkDelta));
    image.SetByte(mem::kSelfIdState, 0x44);
    NormalizeImage(image, tmpl, c.model);
    if (c.kept) {
      EXPECT_EQ(image.GetByte(mem::kSelfId + 1), 43);
      EXPECT_EQ(image.GetByte(mem::kSelfIdState), 0);
    } else {
      for (int a = mem::kSelfId; a <= mem::kSelfIdState; ++a)
        EXPECT_EQ(image.GetByte(a), 0xA5) << c.checkDelta << " " << c.model << " " << a;
    }
  }
}

// With the template aliasing the image, fixed bytes copy onto themselves. The P slot word still
// derives from the image's own P channel word, 0x5A5A.
TEST_F(NormalizeFixture, TemplateMayBeTheImageItself) {
  image.Fill(0x5A);
  NormalizeImage(image, image, 0);
  // Fixed bytes copied from itself stay; derived bytes follow the rules.
  EXPECT_EQ(image.GetByte(0x3D0), 0x5A);
  EXPECT_EQ(image.GetWord(mem::PSlotWord(0)), 0x5A5A);
}

}  // namespace
}  // namespace twk
