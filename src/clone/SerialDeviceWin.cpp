// Serial port over the Win32 communications functions. The port is opened
// without sharing, which on Windows is the exclusive open: a second open of
// the same port, by this or any other program, fails with access denied.
// While open, the port is also claimed by a named mutex that every copy of
// this program honours: Wine does not enforce the sharing mode on COM ports
// (two programs would read each other's bytes), and it costs nothing where
// the system does.
#include <cerrno>
#include <cwctype>

#include "base/WinUnicode.h"
#include "clone/SerialDevice.h"
#include "clone/cmcPort.h"

namespace twk {

std::string PortDevicePath(int comPort) {
  if (comPort < 1 || comPort > 256) return "";
  return "\\\\.\\COM" + std::to_string(comPort);
}

std::string PortLabel(int comPort, const std::string& devicePath) {
  if (!devicePath.empty()) return devicePath;
  return "COM" + std::to_string(comPort);
}

namespace {

// "\\.\COM5" -> "COM5" for messages.
std::string ShortName(const std::string& path) {
  return path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
}

// The claim's name: session-independent, since the port is the machine's.
std::wstring ClaimName(const std::string& shortName) {
  std::wstring name = L"Global\\Zelt TW-K208 Port ";
  for (wchar_t c : WideFromUtf8(shortName)) name += c == L'\\' ? L'_' : ::towupper(c);
  return name;
}

// The same words as on Linux.
std::string BusyText(const std::string& name) {
  return name +
         " is in use by another program (another transfer may be running). Wait until it "
         "has finished, or close the program that holds the port.";
}

class WinSerialDevice : public SerialDevice {
 public:
  ~WinSerialDevice() override { Close(); }

  bool Open(const std::string& path, const LineSettings& line) override {
    Close();
    error_.clear();
    errorNumber_ = 0;
    const std::string name = ShortName(path);
    // A copy of this program using the port is found before the device is
    // touched. The mutex exists exactly while some process holds it.
    claim_ = ::CreateMutexW(nullptr, FALSE, ClaimName(name).c_str());
    const DWORD claimError = ::GetLastError();
    if (!claim_ || claimError == ERROR_ALREADY_EXISTS) {
      errorNumber_ = EBUSY;
      error_ = BusyText(name);
      Close();
      return false;
    }
    handle_ = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0 /* no sharing */,
                            nullptr, OPEN_EXISTING, 0 /* synchronous */, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      const DWORD e = ::GetLastError();
      // The port's error for the hint, in the Linux numbers it is told by.
      errorNumber_ = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EBUSY
                     : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                              : 0;
      if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
        error_ = BusyText(name);
      else if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
        error_ = "Cannot open " + name +
                 ": there is no such port on this computer. The Device Manager lists the COM "
                 "ports under \"Ports (COM & LPT)\".";
      else
        error_ = "Cannot open " + name + ": " + SystemErrorText(e);
      Close();
      return false;
    }
    if (::GetFileType(handle_) != FILE_TYPE_CHAR) return Fail(name + " is not a serial port");
    // Queue sizes first, then abort and clear whatever either direction holds.
    if (!::SetupComm(handle_, cmcPort::kInputQueueSize, cmcPort::kOutputQueueSize))
      return Fail("Cannot set the queue sizes of " + name);
    if (!::PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
      return Fail("Cannot purge " + name);

    // Reads return at once with whatever has arrived; a write may take its
    // line time (100000 / baud ms per byte) plus three seconds.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(100000 / (line.baud > 0 ? line.baud : 1));
    timeouts.WriteTotalTimeoutConstant = cmcPort::kWriteConstant;
    if (!::SetCommTimeouts(handle_, &timeouts)) return Fail("Cannot set the timeouts of " + name);

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb)) return Fail("Cannot read the line settings of " + name);
    dcb.BaudRate = static_cast<DWORD>(line.baud);
    dcb.fBinary = TRUE;
    dcb.fParity = line.parityCheck ? TRUE : FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;  // DTR held off
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;  // RTS held on: the cable draws its power from it
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = static_cast<WORD>(cmcPort::kInputQueueSize / 2);
    dcb.XoffLim = static_cast<WORD>(cmcPort::kInputQueueSize * 3 / 4);
    dcb.ByteSize = static_cast<BYTE>(line.byteSize);
    dcb.Parity = NOPARITY;
    dcb.StopBits = line.stopBits == 1 ? ONE5STOPBITS : line.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0x3F;
    dcb.EofChar = static_cast<char>(0xFD);
    dcb.EvtChar = static_cast<char>(0xFE);
    if (!::SetCommState(handle_, &dcb)) return Fail("Cannot set the line settings of " + name);
    return true;
  }

  void Close() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    // The claim goes last, after the port is free again.
    if (claim_) ::CloseHandle(claim_);
    claim_ = nullptr;
  }

  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

  int Read(std::uint8_t* buffer, int max) override {
    if (!IsOpen() || max <= 0) return 0;
    const int n = std::min(InputWaiting(), max);
    if (n <= 0) return 0;
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr)) return 0;
    return static_cast<int>(got);
  }

  // The write time limit is the one set at open (COMMTIMEOUTS); `timeoutMs`
  // is the same figure for the whole block.
  int Write(const std::uint8_t* bytes, int n, int /*timeoutMs*/) override {
    if (!IsOpen() || n <= 0) return 0;
    DWORD written = 0;
    if (!::WriteFile(handle_, bytes, static_cast<DWORD>(n), &written, nullptr)) return 0;
    return static_cast<int>(written);
  }

  int InputWaiting() override { return QueueCounts().cbInQue; }
  int OutputWaiting() override { return QueueCounts().cbOutQue; }

  void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms)); }

  std::string ErrorText() const override { return error_; }
  int ErrorNumber() const override { return errorNumber_; }

 private:
  struct Counts {
    int cbInQue = 0, cbOutQue = 0;
  };
  // Both queue counts; clears any error state of the port. Zero on failure.
  Counts QueueCounts() {
    Counts c;
    DWORD errors = 0;
    COMSTAT stat{};
    if (IsOpen() && ::ClearCommError(handle_, &errors, &stat)) {
      c.cbInQue = static_cast<int>(stat.cbInQue);
      c.cbOutQue = static_cast<int>(stat.cbOutQue);
    }
    return c;
  }

  bool Fail(const std::string& text) {
    const DWORD e = ::GetLastError();
    error_ = text;
    if (e) error_ += " (" + SystemErrorText(e) + ")";
    Close();
    return false;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE claim_ = nullptr;  // the named mutex, while open
  std::string error_;
  int errorNumber_ = 0;
};

}  // namespace

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() { return std::make_unique<WinSerialDevice>(); }

}  // namespace twk
