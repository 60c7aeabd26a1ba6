// The ports of a Windows computer: the serial devices the system lists under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM (value: "COM5").
#include <algorithm>
#include <cwctype>

#include "base/WinUnicode.h"
#include "clone/SerialDevice.h"
#include "clone/SerialPorts.h"

namespace twk {

std::vector<SerialPortInfo> ListSerialPorts() {
  std::vector<SerialPortInfo> ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    wchar_t value[64];
    DWORD nameLen = 256, valueBytes = sizeof value, type = 0;
    const LONG r =
        ::RegEnumValueW(key, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueBytes);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS || type != REG_SZ) continue;
    std::wstring com(value, valueBytes / sizeof(wchar_t));
    while (!com.empty() && com.back() == L'\0') com.pop_back();
    SerialPortInfo p;
    p.name = Utf8FromWide(com);
    p.device = "\\\\.\\" + p.name;
    p.comPort = ComPortOfDevice(p.device);
    // The driver's device name says what is behind the port:
    // "\Device\Serial0" a built-in UART, "\Device\USBSER000" a modem-class
    // adapter, "\Device\VCP0", "\Device\ProlificSerial0" ... a USB serial one.
    std::wstring driver(name, nameLen);
    std::transform(driver.begin(), driver.end(), driver.begin(), ::towupper);
    p.kind = driver.find(L"\\SERIAL") != std::wstring::npos ? SerialPortKind::Builtin
             : driver.find(L"USBSER") != std::wstring::npos ? SerialPortKind::UsbModem
             : driver.find(L"USB") != std::wstring::npos || driver.find(L"VCP") != std::wstring::npos
                 ? SerialPortKind::UsbSerial
                 : SerialPortKind::Other;
    ports.push_back(p);
  }
  ::RegCloseKey(key);
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.comPort < b.comPort; });
  return ports;
}

}  // namespace twk
