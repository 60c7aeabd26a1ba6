// Windows side of base/SingleInstance.h: the named mutex. It is created
// without being owned and never waited on; only whether it existed already
// counts. The system closes it with the last process that holds it.
#include "base/SingleInstance.h"
#include "base/WinUnicode.h"

namespace twk {

SingleInstance::SingleInstance(const std::string& mutexName, const std::string&) {
  HANDLE h = ::CreateMutexW(nullptr, FALSE, WideFromUtf8(mutexName).c_str());
  // Read at once: anything else may change the last error.
  const DWORD error = ::GetLastError();
  if (!h) return;
  mutex_ = h;
  first_ = error != ERROR_ALREADY_EXISTS;
}

bool SingleInstance::HaveHandle() const { return mutex_ != nullptr; }

SingleInstance::~SingleInstance() {
  if (mutex_) ::CloseHandle(static_cast<HANDLE>(mutex_));
}

}  // namespace twk
