// The port list over a fake sysfs tree (a USB serial adapter, a modem-class
// adapter, built-in ports with and without a UART), the COM mapping, the
// texts, and finding the cable's port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clone/SerialDevice.h"
#include "clone/SerialPorts.h"
#include "common/TestSupport.h"
#include "text/TextStore.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

// A sysfs and /dev tree as Linux lays them out, in a temporary folder.
class FakeSystem {
 public:
  // dir_ is declared before sys_ and dev_, so it is built first and the two paths can be derived
  // from it in the initializer list.
  FakeSystem() : sys_(dir_ / "sys"), dev_(dir_ / "dev") {
    fs::create_directories(sys_ / "class" / "tty");
    fs::create_directories(dev_);
  }
  std::string Sys() const { return sys_.string(); }
  std::string Dev() const { return dev_.string(); }

  // Creates missing parent folders first, so any sysfs file can be written in one call.
  void File(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Symlinks carry the structure sysfs uses: a tty's device link and a device's driver link are
  // both followed by the code under test.
  void Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
  }
  // The class entry of a tty; `device` empty for a terminal without one.
  void Tty(const std::string& name, const fs::path& device, bool node = true) {
    // A tty shows up in class/tty with a uevent naming it; terminals with no device link are
    // expected to be left out of the list.
    const fs::path entry = sys_ / "class" / "tty" / name;
    fs::create_directories(entry);
    File(entry / "uevent", "DEVNAME=" + name + "\n");
    if (!device.empty()) Link(entry / "device", device);
    // node=false leaves no /dev entry, which is how ttyS2 is kept out of the list.
    if (node) File(dev_ / name, "");
  }
  // Returns the driver's folder under sys/bus/<bus>/drivers so that driver links can point at it,
  // and the link's last part is the driver name expected.
  fs::path Driver(const std::string& bus, const std::string& name) {
    const fs::path d = sys_ / "bus" / bus / "drivers" / name;
    fs::create_directories(d);
    return d;
  }
  // A USB device with its attributes (empty ones left out).
  fs::path UsbDevice(const std::string& path, const std::string& vid, const std::string& pid,
                     const std::string& maker, const std::string& product, const std::string& serial) {
    // USB devices sit below a PCI controller path, as on a real system.
    const fs::path d = sys_ / "devices" / "pci0000:00" / "0000:00:14.0" / path;
    File(d / "uevent", "DEVTYPE=usb_device\nDRIVER=usb\n");
    // Empty attributes are not written at all, as with an adapter whose attribute files are
    // absent.
    if (!vid.empty()) File(d / "idVendor", vid + "\n");
    if (!pid.empty()) File(d / "idProduct", pid + "\n");
    if (!maker.empty()) File(d / "manufacturer", maker + "\n");
    if (!product.empty()) File(d / "product", product + "\n");
    if (!serial.empty()) File(d / "serial", serial + "\n");
    return d;
  }
  fs::path UsbInterface(const fs::path& device, const std::string& name, const std::string& driver,
                        const std::string& product) {
    const fs::path d = device / name;
    // The PRODUCT line carries vendor/product/version in hex. The bare adapter's expected ids
    // 0x1a86 and 0x7523 can only come from here, since it has no idVendor or idProduct files.
    File(d / "uevent",
         "DEVTYPE=usb_interface\nDRIVER=" + driver + "\nPRODUCT=" + product + "\nINTERFACE=255/0/0\n");
    Link(d / "driver", Driver("usb", driver));
    return d;
  }

 private:
  test::TempDir dir_;
  fs::path sys_, dev_;
};

// A Prolific adapter on ttyUSB0, a second adapter whose device attributes
// are not readable on ttyUSB10, a modem-class adapter on ttyACM0, ttyS0
// with a UART, ttyS1 without one, ttyS2 without a device node, and the
// usual terminals without a device.
void BuildComputer(FakeSystem& s) {
  // The Prolific adapter's tty hangs below its USB interface with its own usb-serial driver link,
  // and that driver, pl2303, is the one expected.
  const fs::path prolific =
      s.UsbDevice("usb1/1-1", "067b", "2303", "Prolific Technology Inc.", "USB-Serial Controller", "");
  const fs::path ifc = s.UsbInterface(prolific, "1-1:1.0", "pl2303", "67b/2303/300");
  s.File(ifc / "ttyUSB0" / "uevent", "DEVNAME=ttyUSB0\n");
  s.Link(ifc / "ttyUSB0" / "driver", s.Driver("usb-serial", "pl2303"));
  s.Tty("ttyUSB0", ifc / "ttyUSB0");

  // With every attribute empty, the expected driver is ch341-uart from the tty's usb-serial link,
  // not ch341 from the interface.
  const fs::path bare = s.UsbDevice("usb1/1-3", "", "", "", "", "");
  const fs::path ifc3 = s.UsbInterface(bare, "1-3:1.0", "ch341", "1a86/7523/264");
  s.File(ifc3 / "ttyUSB10" / "uevent", "DEVNAME=ttyUSB10\n");
  s.Link(ifc3 / "ttyUSB10" / "driver", s.Driver("usb-serial", "ch341-uart"));
  s.Tty("ttyUSB10", ifc3 / "ttyUSB10");

  const fs::path acm = s.UsbDevice("usb1/1-2", "2341", "0043", "Harbour Tools", "Clone Cable", "A1B2");
  const fs::path ifc2 = s.UsbInterface(acm, "1-2:1.0", "cdc_acm", "2341/43/1");
  // The modem-class tty links straight to its interface, with no tty child folder, and its driver
  // is expected to be cdc_acm.
  s.Tty("ttyACM0", ifc2);

  // A built-in port on a pnp device, reached through serial-base ctrl and port folders. Its
  // expected driver "serial" comes from the pnp device's driver link.
  const fs::path pnp = s.Sys() + std::string("/devices/pnp0/00:05");
  s.File(pnp / "uevent", "DRIVER=serial\n");
  s.Link(pnp / "driver", s.Driver("pnp", "serial"));
  s.Link(pnp / "00:05:0" / "driver", s.Driver("serial-base", "ctrl"));
  s.File(pnp / "00:05:0" / "00:05:0.0" / "uevent", "DEVTYPE=port\n");
  s.Link(pnp / "00:05:0" / "00:05:0.0" / "driver", s.Driver("serial-base", "port"));
  s.Tty("ttyS0", pnp / "00:05:0" / "00:05:0.0");
  // ttyS0 and ttyS2 get type 4 and ttyS1 type 0; of the three only ttyS0 is expected, ttyS1 being
  // left out by its type and ttyS2 by its missing node.
  s.File(fs::path(s.Sys()) / "class/tty/ttyS0/type", "4\n");
  const fs::path platform = s.Sys() + std::string("/devices/platform/serial8250");
  s.File(platform / "uevent", "DRIVER=serial8250\n");
  s.Tty("ttyS1", platform);
  s.File(fs::path(s.Sys()) / "class/tty/ttyS1/type", "0\n");
  s.Tty("ttyS2", platform, /*node=*/false);
  s.File(fs::path(s.Sys()) / "class/tty/ttyS2/type", "4\n");

  // Class entries with no device link, such as ptmx and console, must never become ports.
  s.Tty("tty5", "");
  s.Tty("ptmx", "");
  s.Tty("console", "");
}

// Four ports come out in a fixed order: built-in first, then the USB serial adapters, then the
// modem-class one. The COM numbers follow from the names, so ttyUSB0 gives 5, ttyUSB10 gives 15
// and ttyACM0 gives 133.
TEST(SerialPorts, ListFromSysfs) {
  FakeSystem s;
  BuildComputer(s);
  const auto ports = ReadSysfsPorts(s.Sys(), s.Dev());
  ASSERT_EQ(ports.size(), 4u);
  struct Expected {
    const char* name;
    SerialPortKind kind;
    int com;
    int vid, pid;
    const char* driver;
    const char* product;
    const char* maker;
    const char* serial;
  } expected[] = {
      {"ttyS0", SerialPortKind::Builtin, 1, -1, -1, "serial", "", "", ""},
      {"ttyUSB0", SerialPortKind::UsbSerial, 5, 0x067b, 0x2303, "pl2303", "USB-Serial Controller",
       "Prolific Technology Inc.", ""},
      {"ttyUSB10", SerialPortKind::UsbSerial, 15, 0x1a86, 0x7523, "ch341-uart", "", "", ""},
      {"ttyACM0", SerialPortKind::UsbModem, 133, 0x2341, 0x0043, "cdc_acm", "Clone Cable", "Harbour Tools",
       "A1B2"},
  };
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const auto& p = ports[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.device, (fs::path(s.Dev()) / e.name).string());
    EXPECT_EQ(p.kind, e.kind);
    EXPECT_EQ(p.comPort, e.com);
    EXPECT_EQ(p.vendorId, e.vid);
    EXPECT_EQ(p.productId, e.pid);
    EXPECT_EQ(p.driver, e.driver);
    EXPECT_EQ(p.product, e.product);
    EXPECT_EQ(p.manufacturer, e.maker);
    EXPECT_EQ(p.serialNumber, e.serial);
  }
}

// A missing sysfs gives an empty list rather than an error.
TEST(SerialPorts, NoSysfsGivesNoPorts) {
  test::TempDir dir;
  EXPECT_TRUE(ReadSysfsPorts((dir / "sys").string(), (dir / "dev").string()).empty());
}

TEST(SerialPorts, ComNumberOfADeviceIsTheReverseOfTheMapping) {
  // Every COM number from 1 to 256 maps to a device path and back to the same number.
  for (int com = 1; com <= 256; ++com) ASSERT_EQ(ComPortOfDevice(PortDevicePath(com)), com) << com;
  // Names just past each range, names of other kinds, a bare prefix, a name without /dev and an
  // empty string all give 0.
  for (const char* other : {"/dev/ttyS4", "/dev/ttyUSB128", "/dev/ttyACM124", "/dev/ttyAMA0", "/dev/pts/3",
                            "/dev/ttyUSB", "ttyUSB0", ""})
    EXPECT_EQ(ComPortOfDevice(other), 0) << other;
}

// The entry text uses the product name, falls back to a generic name for the adapter without one,
// and ends with the COM number.
TEST(SerialPorts, EntryAndDetailTexts) {
  FakeSystem s;
  BuildComputer(s);
  TextStore text;
  ASSERT_TRUE(text.SetFile((test::SourceDir() / "resources" / "TWK208.OVL").string()));
  const auto ports = ReadSysfsPorts(s.Sys(), s.Dev());
  ASSERT_EQ(ports.size(), 4u);
  const std::string dev = s.Dev();
  EXPECT_EQ(PortEntryText(text, ports[0]), "Built-in serial port (" + dev + "/ttyS0) - COM1");
  EXPECT_EQ(PortEntryText(text, ports[1]), "USB-Serial Controller (" + dev + "/ttyUSB0) - COM5");
  EXPECT_EQ(PortEntryText(text, ports[2]), "USB serial adapter (" + dev + "/ttyUSB10) - COM15");
  // Detail parts that are empty, like the Prolific serial number, are left out together with their
  // label.
  EXPECT_EQ(PortDetailText(text, ports[1]), "Prolific Technology Inc., USB 067b:2303, driver pl2303");
  EXPECT_EQ(PortDetailText(text, ports[3]),
            "Harbour Tools, USB 2341:0043, serial number A1B2, driver cdc_acm");
  // A port with only its device and name set gets the plain serial text with no COM suffix, and an
  // empty detail.
  SerialPortInfo odd;
  odd.device = "/dev/ttyAMA0";
  odd.name = "ttyAMA0";
  EXPECT_EQ(PortEntryText(text, odd), "Serial port (/dev/ttyAMA0)");
  EXPECT_EQ(PortDetailText(text, odd), "");
}

// Builds ports that carry only a device path, which is all the cable search below compares.
std::vector<SerialPortInfo> Ports(std::initializer_list<const char*> devices) {
  std::vector<SerialPortInfo> v;
  for (const char* d : devices) {
    SerialPortInfo p;
    p.device = d;
    v.push_back(p);
  }
  return v;
}

// PortSearch is built with the ports present at the start. A port counts as the cable when it
// appears and was not in that list, or when it comes back after being seen unplugged.
TEST(SerialPorts, FindingTheCable) {
  {
    SCOPED_TRACE("unplugged, then plugged in");
    PortSearch search(Ports({"/dev/ttyS0"}));
    // Polling the same list as at the start finds nothing, and a fresh arrival is found without
    // any unplug being seen.
    EXPECT_FALSE(search.Poll(Ports({"/dev/ttyS0"})));
    const auto found = search.Poll(Ports({"/dev/ttyS0", "/dev/ttyUSB1"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->device, "/dev/ttyUSB1");
    EXPECT_FALSE(search.SawUnplug());
  }
  {
    SCOPED_TRACE("still plugged in at the start: found when it comes back");
    PortSearch search(Ports({"/dev/ttyS0", "/dev/ttyUSB0"}));
    // A port present from the start is not taken until it has gone away and come back.
    EXPECT_FALSE(search.Poll(Ports({"/dev/ttyS0", "/dev/ttyUSB0"})));
    EXPECT_FALSE(search.Poll(Ports({"/dev/ttyS0"})));
    EXPECT_TRUE(search.SawUnplug());
    const auto found = search.Poll(Ports({"/dev/ttyS0", "/dev/ttyUSB0"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->device, "/dev/ttyUSB0");
  }
  {
    SCOPED_TRACE("another port going away is not taken for the cable");
    PortSearch search(Ports({"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    // Losing ttyUSB1 is not a find, and a port arriving later is still reported.
    EXPECT_FALSE(search.Poll(Ports({"/dev/ttyUSB0"})));
    const auto found = search.Poll(Ports({"/dev/ttyUSB0", "/dev/ttyACM0"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->device, "/dev/ttyACM0");
  }
}

}  // namespace
}  // namespace twk
