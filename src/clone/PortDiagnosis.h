// Help when a serial port cannot be opened: why, and what the user can do.
// The facts are gathered from the system (the device's owner, group and
// permissions, the user's groups, the ports present, the processes that
// hold the device or are known to take USB serial adapters away) and then
// turned into a text from the resources. The two steps are apart so that
// every combination can be tested without the system.
#pragma once

#include <string>
#include <vector>

#include "clone/SerialPorts.h"
#include "text/ResourceKeys.h"

namespace twk {

class TextStore;

enum class PortFailure { Other, Permission, Missing, Busy };

// The error number of a failed open, by what the user can do about it:
// EACCES/EPERM permission; ENOENT/ENXIO/ENODEV missing device; EBUSY and
// EWOULDBLOCK/EAGAIN (an exclusive open or a lock held by another program)
// busy.
PortFailure ClassifyPortError(int errorNumber);

struct PortProcess {
  int pid = 0;
  std::string name;  // the command name ("minicom")
};

struct PortFacts {
  std::string device;  // the path that failed
  PortFailure failure = PortFailure::Other;

  // Permission: the device node.
  bool nodeKnown = false;
  unsigned mode = 0;  // permission bits (0660)
  unsigned groupId = 0;
  std::string ownerName;               // "root"
  std::string groupName;               // "dialout"
  bool userListedInGroup = false;      // the user database lists the user in it
  bool processInGroup = false;         // this process has the group now
  std::string usualGroup = "dialout";  // the group serial ports belong to here

  // Missing: the ports there are, and brltty when it runs.
  std::vector<SerialPortInfo> present;
  std::vector<PortProcess> brltty;

  // Busy: who holds the device (the processes this user may inspect).
  std::vector<PortProcess> holders;
};

// Gathers the facts for a failed open of `device` with `errorNumber` from
// this computer.
PortFacts GatherPortFacts(const std::string& device, int errorNumber);

// The processes under `procRoot` ("/proc") with an open descriptor on
// `device` (compared after resolving links), leaving out `selfPid`.
std::vector<PortProcess> FindPortHolders(const std::string& procRoot, const std::string& device, int selfPid);
// The processes whose command name begins with `prefix`.
std::vector<PortProcess> FindProcesses(const std::string& procRoot, const std::string& prefix);

// The advice for the facts ("" when there is none): a permission error names
// the owning group only when it may read and write the device and is not
// root; a missing device lists the ports present and names brltty for a USB
// device; a busy device names the programs holding it.
std::string PortHintText(TextStore& text, const PortFacts& facts);
std::vector<KeyUse> PortHintKeys();

}  // namespace twk
