/*
 * Builds the list of serial ports from a sysfs tree, turns a port's facts into display text, and
 * tracks ports appearing for the cable search. ReadSysfsPorts walks class/tty and keeps entries
 * that have both a device link and a node under devRoot. It classifies each by name prefix, climbs
 * from the resolved device path past serial-core devices for the driver and up to the USB
 * interface and device for ids and strings, then sorts the list. PortEntryText and PortDetailText
 * fill TextStore lines whose keys and line counts SerialPortKeys declares. PortSearch remembers
 * the device paths from the previous Poll, so it must be fed successive lists.
 */
#include "clone/SerialPorts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "clone/SerialDevice.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {

namespace fs = std::filesystem;

namespace {

// The first line of a sysfs attribute, without its line end ("" when it
// cannot be read).
std::string ReadAttribute(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  // A missing file and an empty first line both give "", which callers treat as unknown; trailing
  // CR, LF and spaces are trimmed so a value such as "0 " still matches "0".
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// KEY=value lines of a uevent file.
std::string UeventValue(const fs::path& dir, const std::string& key) {
  std::ifstream in(dir / "uevent");
  std::string line;
  while (std::getline(in, line)) {
    // The '=' must follow the key directly, so DEVTYPE does not match a DEVTYPEX= line; a line
    // "DEVTYPE=" gives "" just like a missing key.
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
      return line.substr(key.size() + 1);
  }
  return {};
}

// Accepts 1 to 4 hex digits of either case with no prefix; anything else gives -1, which
// SerialPortInfo reads as an unknown id. Example: "2303" gives 8963, while "" or "12345" gives -1.
int ParseHex(const std::string& s) {
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  for (char c : s) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : c >= 'a' && c <= 'f'                      ? c - 'a' + 10
                  : c >= 'A' && c <= 'F'                      ? c - 'A' + 10
                                                              : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// The driver name is the last component of the driver symlink's target; a missing or unreadable
// link gives "".
std::string DriverOf(const fs::path& dir) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(dir / "driver", ec);
  return ec ? std::string() : target.filename().string();
}

// Newer kernels put the serial core's own devices (a controller and a port,
// on the bus "serial-base") between a tty and its hardware.
bool IsSerialCoreDevice(const fs::path& dir) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(dir / "driver", ec);
  // The directory two levels above the link target is taken as the bus: for a target ending in
  // serial-base/drivers/port that is serial-base.
  return !ec && target.parent_path().parent_path().filename() == "serial-base";
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "ttyUSB12" -> ("ttyUSB", 12) for sorting in number order.
std::pair<std::string, long> SplitNumber(const std::string& name) {
  // Counts trailing digits back from the end; a name without any gets -1, so "ttyS" gives ("ttyS",
  // -1) and sorts before any numbered name with the same stem.
  std::size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  const long n = i < name.size() ? std::strtol(name.c_str() + i, nullptr, 10) : -1;
  return {name.substr(0, i), n};
}

// This rank both orders the list and picks the kKindsKey line: Builtin 0, UsbSerial 1, UsbModem 2,
// Other 3, which is why that key is declared with 4 lines.
int KindOrder(SerialPortKind k) {
  switch (k) {
    case SerialPortKind::Builtin: return 0;
    case SerialPortKind::UsbSerial: return 1;
    case SerialPortKind::UsbModem: return 2;
    default: return 3;
  }
}

// Fills the USB facts from the interface and the device above `start`.
void ReadUsbFacts(const fs::path& start, const fs::path& devicesRoot, SerialPortInfo& port) {
  fs::path dir = start;
  // Climbs at most 16 levels and stops at the devices root or an empty path; ids taken from an
  // interface's PRODUCT are overwritten later by a device's own attributes when both of those
  // parse.
  for (int depth = 0; depth < 16 && !dir.empty() && dir != devicesRoot; ++depth) {
    const std::string type = UeventValue(dir, "DEVTYPE");
    if (type == "usb_interface") {
      // PRODUCT=67b/2303/300: vendor, product and release in hex. Readable
      // even where the device's own attributes are not.
      const std::string product = UeventValue(dir, "PRODUCT");
      // Example: "67b/2303/300" gives a=3 and b=8, so the vendor is "67b" and the product "2303";
      // with fewer than two slashes the ids stay as they were.
      const auto a = product.find('/');
      const auto b = a == std::string::npos ? a : product.find('/', a + 1);
      if (b != std::string::npos) {
        port.vendorId = ParseHex(product.substr(0, a));
        port.productId = ParseHex(product.substr(a + 1, b - a - 1));
      }
      // The uevent DRIVER is used only when the hardware's own driver link gave nothing.
      if (port.driver.empty()) port.driver = UeventValue(dir, "DRIVER");
    } else if (type == "usb_device") {
      const int vid = ParseHex(ReadAttribute(dir / "idVendor"));
      const int pid = ParseHex(ReadAttribute(dir / "idProduct"));
      if (vid >= 0 && pid >= 0) port.vendorId = vid, port.productId = pid;
      port.product = ReadAttribute(dir / "product");
      port.manufacturer = ReadAttribute(dir / "manufacturer");
      port.serialNumber = ReadAttribute(dir / "serial");
      // The USB device ends the climb, so nothing above it is read.
      return;
    }
    // Stops at the filesystem root, where parent_path() returns the path itself.
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
}

}  // namespace

// Maps fixed number ranges onto COM numbers: ttyS0-3 to 1-4, ttyUSB0-127 to 5-132, ttyACM0-123 to
// 133-256, and \\.\COMn to n. For example, "/dev/ttyACM2" splits into ("/dev/ttyACM", 2) and gives
// 135. Any other path, or one without a trailing number, gives 0.
int ComPortOfDevice(const std::string& devicePath) {
  const auto [stem, n] = SplitNumber(devicePath);
  if (n < 0) return 0;
  if (stem == "/dev/ttyS" && n <= 3) return static_cast<int>(n) + 1;
  if (stem == "/dev/ttyUSB" && n <= 127) return static_cast<int>(n) + 5;
  if (stem == "/dev/ttyACM" && n <= 123) return static_cast<int>(n) + 133;
  if (stem == "\\\\.\\COM" && n >= 1 && n <= 256) return static_cast<int>(n);  // Windows
  return 0;
}

// Failures skip a step instead of failing the whole call: an unreadable class directory gives an
// empty list, and an unresolvable device link leaves the name-based kind and no USB facts.
std::vector<SerialPortInfo> ReadSysfsPorts(const std::string& sysRoot, const std::string& devRoot) {
  std::vector<SerialPortInfo> ports;
  std::error_code ec;
  const fs::path classDir = fs::path(sysRoot) / "class" / "tty";
  // Made canonical so ReadUsbFacts can compare it with canonical device paths and stop its climb
  // there.
  const fs::path devicesRoot = fs::weakly_canonical(fs::path(sysRoot) / "devices", ec);
  for (const auto& entry : fs::directory_iterator(classDir, ec)) {
    const std::string name = entry.path().filename().string();
    const fs::path link = entry.path() / "device";
    std::error_code e2;
    if (!fs::exists(link, e2)) continue;  // consoles, pseudo-terminals
    // A sysfs entry whose node is missing under devRoot is left out.
    if (!fs::exists(fs::path(devRoot) / name, e2)) continue;
    SerialPortInfo port;
    port.name = name;
    port.device = (fs::path(devRoot) / name).string();
    // Names matching none of the prefixes stay Other unless USB facts change that below.
    if (StartsWith(name, "ttyS")) {
      // A built-in port the kernel found no UART for reports type 0.
      const std::string type = ReadAttribute(entry.path() / "type");
      if (type == "0") continue;
      port.kind = SerialPortKind::Builtin;
    } else if (StartsWith(name, "ttyUSB")) {
      port.kind = SerialPortKind::UsbSerial;
    } else if (StartsWith(name, "ttyACM")) {
      port.kind = SerialPortKind::UsbModem;
    }
    const fs::path device = fs::canonical(link, e2);
    if (!e2) {
      // The hardware's driver, not the serial core's.
      fs::path hw = device;
      // Climbs at most three levels while the directory belongs to serial-base, so the driver
      // comes from the first directory above the serial core's controller and port.
      for (int i = 0; i < 3 && IsSerialCoreDevice(hw) && hw.has_parent_path(); ++i) hw = hw.parent_path();
      port.driver = DriverOf(hw);
      // The USB search starts from the unclimbed device path and fills fields only when it meets a
      // USB interface or device.
      ReadUsbFacts(device, devicesRoot, port);
      // A port with an unrecognised name that sits under a USB device is counted as a USB serial
      // adapter.
      if (port.kind == SerialPortKind::Other && port.IsUsb()) port.kind = SerialPortKind::UsbSerial;
    }
    // The COM number uses "/dev/" + name rather than port.device, so it does not depend on
    // devRoot.
    port.comPort = ComPortOfDevice("/dev/" + name);
    ports.push_back(std::move(port));
  }
  // Sorts by kind rank, then by name stem and trailing number, so ttyUSB2 comes before ttyUSB12.
  std::sort(ports.begin(), ports.end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
    if (KindOrder(a.kind) != KindOrder(b.kind)) return KindOrder(a.kind) < KindOrder(b.kind);
    return SplitNumber(a.name) < SplitNumber(b.name);
  });
  return ports;
}

// ---- texts -------------------------------------------------------------------------

namespace {

// The line counts in SerialPortKeys match these keys: kinds has one line per KindOrder rank, entry
// has a line with a COM number and one without, and detail has lines for the ids, the serial
// number and the driver.
constexpr const char* kKindsKey = "GI_AppInd_Port_Kinds";
constexpr const char* kEntryKey = "GI_AppInd_Port_Entry";
constexpr const char* kDetailKey = "GI_AppInd_Port_Detail";

// Masks the value to 16 bits and pads it to four lowercase digits: 1659 gives "067b".
std::string Hex4(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04x", v & 0xFFFF);
  return b;
}

}  // namespace

// Every text key this module and the port dialogs read, each with the number of lines it must
// have.
std::vector<KeyUse> SerialPortKeys() {
  return {{kKindsKey, ResourceFile::Main, 4},
          {kEntryKey, ResourceFile::Main, 2},
          {kDetailKey, ResourceFile::Main, 3},
          // The editor's port list and cable search (clone/qt/PortChoice).
          {"GI_AppInd_Port_ListTitle", ResourceFile::Main, 1},
          {"GI_AppInd_Port_None", ResourceFile::Main, 1},
          {"GI_AppInd_Port_FindButton", ResourceFile::Main, 1},
          {"GI_AppInd_Port_Find_Caption", ResourceFile::Main, 1},
          {"GI_AppInd_Port_Find_Buttons", ResourceFile::Main, 3},
          {"GI_AppInd_Port_Find_Unplug", ResourceFile::Main, 1},
          {"GI_AppInd_Port_Find_PlugIn", ResourceFile::Main, 1},
          {"GI_AppInd_Port_Find_NotFound", ResourceFile::Main, 1}};
}

std::string PortEntryText(TextStore& text, const SerialPortInfo& port) {
  std::string description = port.product;
  if (description.empty()) description = text.GetLine(kKindsKey, KindOrder(port.kind));
  if (port.comPort > 0)
    return FillText(text.GetLine(kEntryKey, 0), {description, port.device, std::to_string(port.comPort)});
  return FillText(text.GetLine(kEntryKey, 1), {description, port.device});
}

// Joins only the known facts with ", " in the order maker, ids, serial number, driver; with none
// known the result is "".
std::string PortDetailText(TextStore& text, const SerialPortInfo& port) {
  std::vector<std::string> parts;
  if (!port.manufacturer.empty()) parts.push_back(port.manufacturer);
  // Ids appear only when both are known, since IsUsb checks the vendor id alone.
  if (port.IsUsb() && port.productId >= 0)
    parts.push_back(
        FillText(text.GetLine(kDetailKey, 0), {Hex4(port.vendorId) + ":" + Hex4(port.productId)}));
  if (!port.serialNumber.empty()) parts.push_back(FillText(text.GetLine(kDetailKey, 1), {port.serialNumber}));
  if (!port.driver.empty()) parts.push_back(FillText(text.GetLine(kDetailKey, 2), {port.driver}));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// ---- finding the cable -------------------------------------------------------------

PortSearch::PortSearch(std::vector<SerialPortInfo> atStart) {
  // Only device paths are kept, so ports are matched by path and by no other field.
  for (const auto& p : atStart) present_.push_back(p.device);
}

// Returns the first port in `now` whose device was absent at the previous poll (or at
// construction), then replaces the remembered set with `now`.
std::optional<SerialPortInfo> PortSearch::Poll(const std::vector<SerialPortInfo>& now) {
  std::optional<SerialPortInfo> found;
  for (const auto& p : now) {
    if (std::find(present_.begin(), present_.end(), p.device) == present_.end()) {
      found = p;
      break;
    }
  }
  // Any remembered device missing from `now` sets sawUnplug_, and nothing here sets it back to
  // false.
  for (const auto& d : present_) {
    if (std::none_of(now.begin(), now.end(), [&](const SerialPortInfo& p) { return p.device == d; }))
      sawUnplug_ = true;
  }
  // Replacing the set instead of adding to it means a device that is gone at this poll counts as
  // new when it reappears.
  present_.clear();
  for (const auto& p : now) present_.push_back(p.device);
  return found;
}

}  // namespace twk
