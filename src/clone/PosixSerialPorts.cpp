// The ports of a Linux computer: sysfs and /dev.
#include "clone/SerialPorts.h"

namespace twk {

std::vector<SerialPortInfo> ListSerialPorts() { return ReadSysfsPorts("/sys", "/dev"); }

}  // namespace twk
