// Marine rules an installer checks beyond what the radio itself enforces:
// the forms of a 9-digit maritime identity (MMSI), the administrations the
// maritime identification digits (MID) are allocated to, the four-digit
// channel designators, and the maritime VHF bands. The MID table and the
// channel plan are the files of data/ (compiled in); data/README.md cites
// their sources. Nothing here changes an image or decides what may be
// written to a radio: the rules only inform advice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace twk::marine {

// The forms of an MMSI, by its leading digits.
enum class MmsiForm {
  ShipStation,        // MID XXXXXX: first digit 2-7
  GroupCall,          // 0 MID XXXXX
  CoastStation,       // 00 MID XXXX
  SarAircraft,        // 111 MID XXX
  Handheld,           // 8 MID XXXXX: handheld VHF with DSC and GNSS, diver's radio
  CraftOfParentShip,  // 98 MID XXXX: craft associated with a parent ship
  AidToNavigation,    // 99 MID XXXX
  AisSart,            // 970 XX YYYY
  ManOverboard,       // 972 XX YYYY
  EpirbAis,           // 974 XX YYYY
  None,               // none of the forms (e.g. a first digit 1 not followed by 11)
};
constexpr int kMmsiFormCount = static_cast<int>(MmsiForm::None) + 1;

struct MmsiClass {
  MmsiForm form = MmsiForm::None;
  std::string mid;  // the three MID digits; empty for the forms without one
};

// `digits` holds the nine digits of an MMSI; other input gives None.
MmsiClass ClassifyMmsi(std::string_view digits);

// The administration (country or geographical area) the MID is allocated
// to, as the ITU list names it; empty when the MID is not allocated.
const std::string& MidAdministration(std::string_view mid);
// The number of MIDs in the table.
int AllocatedMidCount();

// The four-digit designator of a plan slot (US Coast Guard, 2024; ITU
// Radio Regulations Appendix 18): an "A" slot of a channel that has a coast
// station frequency in the international plan is "10" followed by the
// two-digit channel number (slot 45, 22A, is 1022). Empty for every other
// slot (plain channels, "A" slots of international simplex channels, slots
// outside the maritime channel numbers, the user channel slots).
std::string FourDigitDesignator(int slot);

// Maritime VHF bands, in Hz: what a ship station transmits on, and what the
// maritime mobile service transmits to ships (coast stations, weather
// broadcasts) up to the highest weather channel.
inline constexpr std::int64_t kShipTransmitLow = 156'000'000;
inline constexpr std::int64_t kShipTransmitHigh = 157'425'000;
inline constexpr std::int64_t kReceiveLow = 156'000'000;
inline constexpr std::int64_t kReceiveHigh = 163'275'000;
bool InShipTransmitBand(std::int64_t hz);
bool InReceiveBand(std::int64_t hz);

// The channel number whose ship frequency `hz` is, when the international
// plan of the channel plan data has that channel duplex; 0 otherwise.
int IntDuplexChannelOfShipFrequency(std::int64_t hz);

}  // namespace twk::marine
