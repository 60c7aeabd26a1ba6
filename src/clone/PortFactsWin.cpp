// The facts about a port that would not open, on Windows: what kind of
// failure it was and the ports there are. (Windows has no device
// permissions for serial ports and no way to name the program holding one.)
#include "clone/PortDiagnosis.h"

namespace twk {

PortFacts GatherPortFacts(const std::string& device, int errorNumber) {
  PortFacts facts;
  facts.device = device;
  facts.failure = ClassifyPortError(errorNumber);
  if (facts.failure == PortFailure::Missing) facts.present = ListSerialPorts();
  return facts;
}

}  // namespace twk
