// The serial ports that exist now, for the port choice: the built-in ports
// with a UART behind them and the USB adapters, each with what the system
// knows about it (the USB product, maker and vendor:product ids) and the
// COM number our port mapping gives its device.
//
// On Linux the list comes from sysfs (/sys/class/tty/*/device and the USB
// interface and device above it); ReadSysfsPorts takes the roots so that a
// fake tree can stand in for the system's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/ResourceKeys.h"

namespace twk {

class TextStore;

enum class SerialPortKind { Builtin, UsbSerial, UsbModem, Other };

struct SerialPortInfo {
  std::string device;  // "/dev/ttyUSB0"
  std::string name;    // "ttyUSB0"
  SerialPortKind kind = SerialPortKind::Other;
  std::string driver;        // "pl2303", "cdc_acm", "serial" ... ("" unknown)
  std::string product;       // the USB product string ("" unknown)
  std::string manufacturer;  // the USB manufacturer string
  std::string serialNumber;  // the USB serial number
  int vendorId = -1;         // USB ids; -1 unknown
  int productId = -1;
  int comPort = 0;  // our COM number for the device; 0 when it has none

  bool IsUsb() const { return vendorId >= 0; }
};

// The ports under `sysRoot` (normally "/sys") whose device node exists under
// `devRoot` (normally "/dev"); `device` is devRoot + "/" + name. Built-in
// ports without a UART (type 0) and terminals without a device (consoles,
// pseudo-terminals) are left out. Built-in ports come first, then USB
// adapters, then modem-class adapters, each in number order.
std::vector<SerialPortInfo> ReadSysfsPorts(const std::string& sysRoot, const std::string& devRoot);

// The ports of this computer now.
std::vector<SerialPortInfo> ListSerialPorts();

// The COM number of a device path under our mapping (the reverse of
// PortDevicePath): "/dev/ttyUSB0" is 5. 0 for a device outside it.
int ComPortOfDevice(const std::string& devicePath);

// "USB-Serial Controller (/dev/ttyUSB0) - COM5": the description (the USB
// product, else a text for its kind), the device and its COM number.
std::string PortEntryText(TextStore& text, const SerialPortInfo& port);
// "Prolific Technology Inc., USB 067b:2303, serial number 123" ("" when the
// system knows nothing more).
std::string PortDetailText(TextStore& text, const SerialPortInfo& port);
std::vector<KeyUse> SerialPortKeys();

// Finding the cable: the user unplugs it, starts the search and plugs it in.
// The port that appears is the cable's. A port that was still present when
// the search started counts too once it has gone and come back (the user
// pressed first and unplugged after).
class PortSearch {
 public:
  explicit PortSearch(std::vector<SerialPortInfo> atStart);
  // Takes the ports present now; returns the cable's port once one has
  // appeared. When several appear at once the first in list order is taken.
  std::optional<SerialPortInfo> Poll(const std::vector<SerialPortInfo>& now);
  // A port present at the start has gone since (the cable was unplugged).
  bool SawUnplug() const { return sawUnplug_; }

 private:
  std::vector<std::string> present_;  // devices seen at the last poll
  bool sawUnplug_ = false;
};

}  // namespace twk
