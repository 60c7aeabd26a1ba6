// The operating-system side of a serial port, behind an interface so that the
// port logic (write pump, queue levels) can be tested without hardware. The
// real implementations are PosixSerialDevice.cpp (termios) and
// SerialDeviceWin.cpp (Win32 communications); tests use a fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace twk {

// Line settings parsed from a text such as "9600,N,8,1".
struct LineSettings {
  int baud = 9600;
  bool parityCheck = false;
  int byteSize = 8;
  // 0: one stop bit, 1: one and a half, 2: two.
  int stopBits = 0;
};

// "baud,parity,data,stop": data bits clamped to 4..8; stop "1.5" or "2",
// anything else one stop bit; parity checking on for O/o/M/m only.
LineSettings ParseLineSettings(const std::string& text);

// The device a port number 1..256 opens, "" outside that range. Windows:
// "\\.\COM<n>". Linux: 1-4 are the built-in ports /dev/ttyS0-3, 5-132 the
// USB serial adapters /dev/ttyUSB0-127 and 133-256 the USB modem-class
// adapters /dev/ttyACM0-123.
std::string PortDevicePath(int comPort);
// A port argument as the user gives it: a number 1..256 (also as "COM<n>"),
// or a device path (anything containing a path separator). Returns false
// when it is neither; on success exactly one of comPort (> 0) and
// devicePath (non-empty) is set.
bool ParsePortArgument(const std::string& text, int* comPort, std::string* devicePath);
// The text a message names a port by: "COM<n>" on Windows, "COM<n>
// (/dev/...)" on Linux, or the path.
std::string PortLabel(int comPort, const std::string& devicePath);

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Opens and configures the device for exclusive raw use; false on any
  // failure (then ErrorText() says why and the device is closed).
  virtual bool Open(const std::string& path, const LineSettings& line) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Reads at most `max` bytes that have already arrived; never waits.
  virtual int Read(std::uint8_t* buffer, int max) = 0;
  // Writes synchronously within `timeoutMs`; returns the count written.
  virtual int Write(const std::uint8_t* bytes, int n, int timeoutMs) = 0;
  virtual int InputWaiting() = 0;
  virtual int OutputWaiting() = 0;
  // Blocks for `ms` (the settle time after an open); fakes return at once.
  virtual void Sleep(int ms) = 0;
  // Why the last Open failed, for the user.
  virtual std::string ErrorText() const = 0;
  // The system's error number of the failed step (errno), 0 when none: what
  // the advice for the user is chosen by (PortDiagnosis.h).
  virtual int ErrorNumber() const { return 0; }
};

// The system's serial port: termios on Linux, Win32 on Windows.
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();

}  // namespace twk
