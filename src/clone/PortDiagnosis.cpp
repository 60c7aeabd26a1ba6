#include "clone/PortDiagnosis.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kJoinGroup = "GI_AppMess_PortHint_JoinGroup";
constexpr const char* kRelogin = "GI_AppMess_PortHint_Relogin";
constexpr const char* kOwnerOnly = "GI_AppMess_PortHint_OwnerOnly";
constexpr const char* kRefused = "GI_AppMess_PortHint_Refused";
constexpr const char* kMissing = "GI_AppMess_PortHint_Missing";
constexpr const char* kPresent = "GI_AppMess_PortHint_Present";
constexpr const char* kNoPorts = "GI_AppMess_PortHint_NoPorts";
constexpr const char* kBrltty = "GI_AppMess_PortHint_Brltty";
constexpr const char* kBusy = "GI_AppMess_PortHint_Busy";
constexpr const char* kBusyUnknown = "GI_AppMess_PortHint_BusyUnknown";
constexpr const char* kProcess = "GI_AppMess_PortHint_Process";
constexpr const char* kModemManager = "GI_AppMess_PortHint_ModemManager";

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string CommandName(const fs::path& procDir) {
  std::ifstream in(procDir / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// "minicom (process 1234), screen (process 99)".
std::string ProcessList(TextStore& text, const std::vector<PortProcess>& list) {
  std::string out;
  for (const auto& p : list) {
    if (!out.empty()) out += ", ";
    out += FillText(text.GetFirstLine(kProcess), {p.name, std::to_string(p.pid)});
  }
  return out;
}

bool IsUsbDevicePath(const std::string& device) {
  const std::string name = fs::path(device).filename().string();
  return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

std::string ModeText(unsigned mode) {
  char b[8];
  std::snprintf(b, sizeof b, "%03o", mode & 0777);
  return b;
}

}  // namespace

PortFailure ClassifyPortError(int e) {
  if (e == EACCES || e == EPERM) return PortFailure::Permission;
  if (e == ENOENT || e == ENXIO || e == ENODEV) return PortFailure::Missing;
  if (e == EBUSY || e == EWOULDBLOCK || e == EAGAIN) return PortFailure::Busy;
  return PortFailure::Other;
}

std::vector<PortProcess> FindPortHolders(const std::string& procRoot, const std::string& device,
                                         int selfPid) {
  std::vector<PortProcess> out;
  std::error_code ec;
  fs::path target = fs::weakly_canonical(device, ec);
  if (ec) target = device;
  for (const auto& proc : fs::directory_iterator(procRoot, ec)) {
    const std::string pid = proc.path().filename().string();
    if (!IsNumber(pid) || std::stoi(pid) == selfPid) continue;
    std::error_code e2;
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", e2)) {
      std::error_code e3;
      const fs::path link = fs::read_symlink(fd.path(), e3);
      if (e3) continue;
      if (link == target || link == fs::path(device)) {
        out.push_back({std::stoi(pid), CommandName(proc.path())});
        break;
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const PortProcess& a, const PortProcess& b) { return a.pid < b.pid; });
  return out;
}

std::vector<PortProcess> FindProcesses(const std::string& procRoot, const std::string& prefix) {
  std::vector<PortProcess> out;
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator(procRoot, ec)) {
    const std::string pid = proc.path().filename().string();
    if (!IsNumber(pid)) continue;
    const std::string name = CommandName(proc.path());
    if (!name.empty() && name.rfind(prefix, 0) == 0) out.push_back({std::stoi(pid), name});
  }
  std::sort(out.begin(), out.end(), [](const PortProcess& a, const PortProcess& b) { return a.pid < b.pid; });
  return out;
}

std::vector<KeyUse> PortHintKeys() {
  return {{kJoinGroup, ResourceFile::Main, 1}, {kRelogin, ResourceFile::Main, 1},
          {kOwnerOnly, ResourceFile::Main, 1}, {kRefused, ResourceFile::Main, 1},
          {kMissing, ResourceFile::Main, 1},   {kPresent, ResourceFile::Main, 1},
          {kNoPorts, ResourceFile::Main, 1},   {kBrltty, ResourceFile::Main, 1},
          {kBusy, ResourceFile::Main, 1},      {kBusyUnknown, ResourceFile::Main, 1},
          {kProcess, ResourceFile::Main, 1},   {kModemManager, ResourceFile::Main, 1}};
}

std::string PortHintText(TextStore& text, const PortFacts& f) {
  switch (f.failure) {
    case PortFailure::Permission: {
      if (!f.nodeKnown) return "";
      // Only a group that may read and write the device, and is not root's
      // own, is worth joining.
      const bool groupUsable = (f.mode & 060) == 060 && f.groupId != 0;
      if (groupUsable && !f.processInGroup) {
        if (f.userListedInGroup) return FillText(text.GetSectionText(kRelogin), {f.groupName, f.device});
        return FillText(text.GetSectionText(kJoinGroup), {f.device, f.groupName, f.groupName});
      }
      if (groupUsable) return FillText(text.GetSectionText(kRefused), {f.device});
      return FillText(text.GetSectionText(kOwnerOnly),
                      {f.device, f.ownerName, ModeText(f.mode), f.usualGroup, f.usualGroup});
    }
    case PortFailure::Missing: {
      std::string out = FillText(text.GetSectionText(kMissing), {f.device});
      if (f.present.empty()) {
        out += "\n" + text.GetSectionText(kNoPorts);
      } else {
        out += "\n" + text.GetSectionText(kPresent);
        for (const auto& p : f.present) out += "\n    " + PortEntryText(text, p);
      }
      if (!f.brltty.empty() && IsUsbDevicePath(f.device))
        out += "\n\n" + FillText(text.GetSectionText(kBrltty), {ProcessList(text, f.brltty)});
      return out;
    }
    case PortFailure::Busy: {
      if (f.holders.empty()) return FillText(text.GetSectionText(kBusyUnknown), {f.device, f.device});
      std::string out = FillText(text.GetSectionText(kBusy), {f.device, ProcessList(text, f.holders)});
      if (std::any_of(f.holders.begin(), f.holders.end(),
                      [](const PortProcess& p) { return p.name == "ModemManager"; }))
        out += "\n" + text.GetSectionText(kModemManager);
      return out;
    }
    case PortFailure::Other: break;
  }
  return "";
}

}  // namespace twk
