// The facts about a serial port that failed to open, from a Linux system:
// the node's owner, group and permissions, the user's groups (in the user
// database and in this process), the ports present, brltty, and the
// processes holding the device.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "clone/PortDiagnosis.h"

namespace twk {

namespace {

std::string GroupName(gid_t gid) {
  if (const struct group* g = getgrgid(gid)) return g->gr_name;
  return std::to_string(gid);
}

std::string UserName(uid_t uid) {
  if (const struct passwd* p = getpwuid(uid)) return p->pw_name;
  return std::to_string(uid);
}

// The user database lists the user in the group (as a member, or as the
// user's primary group).
bool UserListedIn(gid_t gid) {
  const struct passwd* pw = getpwuid(getuid());
  if (!pw) return false;
  if (pw->pw_gid == gid) return true;
  const struct group* g = getgrgid(gid);
  if (!g || !g->gr_mem) return false;
  for (char** m = g->gr_mem; *m; ++m)
    if (std::strcmp(*m, pw->pw_name) == 0) return true;
  return false;
}

bool ProcessHasGroup(gid_t gid) {
  if (getegid() == gid) return true;
  const int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = getgroups(n, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

}  // namespace

PortFacts GatherPortFacts(const std::string& device, int errorNumber) {
  PortFacts f;
  f.device = device;
  f.failure = ClassifyPortError(errorNumber);
  switch (f.failure) {
    case PortFailure::Permission: {
      struct stat st {};
      if (::stat(device.c_str(), &st) != 0) break;
      f.nodeKnown = true;
      f.mode = st.st_mode & 07777;
      f.groupId = st.st_gid;
      f.ownerName = UserName(st.st_uid);
      f.groupName = GroupName(st.st_gid);
      f.userListedInGroup = UserListedIn(st.st_gid);
      f.processInGroup = ProcessHasGroup(st.st_gid);
      // The group serial ports belong to on this system, for the advice
      // when the device itself gives no group access.
      if (!getgrnam("dialout") && getgrnam("uucp")) f.usualGroup = "uucp";
      break;
    }
    case PortFailure::Missing:
      f.present = ListSerialPorts();
      f.brltty = FindProcesses("/proc", "brltty");
      break;
    case PortFailure::Busy: f.holders = FindPortHolders("/proc", device, static_cast<int>(getpid())); break;
    case PortFailure::Other: break;
  }
  return f;
}

}  // namespace twk
