// twk208-cli ports [--find [--timeout S]]: the serial ports present now, or
// finding the cable's port (unplug it, press Enter, plug it in).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "clone/SerialPorts.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

void PrintPort(const SerialPortInfo& p) {
  std::printf("%s\n", PortEntryText(MainText(), p).c_str());
  const std::string detail = PortDetailText(MainText(), p);
  if (!detail.empty()) std::printf("    %s\n", detail.c_str());
}

int FindCable(int timeoutSeconds) {
  std::fprintf(stderr, "Unplug the cable from the computer, then press Enter.\n");
  std::string line;
  std::getline(std::cin, line);
  PortSearch search(ListSerialPorts());
  std::fprintf(stderr, "Now plug the cable in (waiting up to %d s) ...\n", timeoutSeconds);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (auto found = search.Poll(ListSerialPorts())) {
      std::fprintf(stderr, "The cable is on this port:\n");
      PrintPort(*found);
      std::fprintf(stderr, "Use it with --port %s", found->device.c_str());
      if (found->comPort > 0) std::fprintf(stderr, " (or --port %d)", found->comPort);
      std::fprintf(stderr, ".\n");
      return 0;
    }
  }
  std::fprintf(stderr, "twk208-cli: no new serial port appeared within %d s.%s\n", timeoutSeconds,
               search.SawUnplug() ? ""
                                  : " Was the cable unplugged when you pressed Enter? If it was, "
                                    "the adapter may need a driver, or another service took it "
                                    "(try 'read' on the port to see why).");
  return 1;
}

int RunPorts(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  const bool find = TakeFlag(args, "--find");
  std::string timeout = "60";
  TakeOption(args, "--timeout", &timeout);
  int rc = 0;
  if (!CheckArguments("ports", args, 0, 0, &rc)) return rc;
  char* end = nullptr;
  const long seconds = std::strtol(timeout.c_str(), &end, 10);
  if (!end || *end || seconds < 1 || seconds > 3600)
    return UsageError("ports", "--timeout takes seconds from 1 to 3600, not '" + timeout + "'");
  UseProgramResources();
  if (find) return FindCable(static_cast<int>(seconds));
  const auto ports = ListSerialPorts();
  if (ports.empty()) std::fprintf(stderr, "No serial port is present.\n");
  for (const auto& p : ports) PrintPort(p);
  return 0;
}

Register reg({"ports", "ports [--find [--timeout S]]",
              "list the serial ports present (description, device, COM number); --find: "
              "unplug the cable, press Enter, plug it in, and its port is named",
              RunPorts,
              "Lists the serial ports present now, each with its description, device and the\n"
              "COM number the editor and --port use for it.\n"
              "  --find          find the cloning cable's port: unplug the cable, press Enter,\n"
              "                  plug it in; the port that appears is named\n"
              "  --timeout S     how long --find waits for the cable (1-3600 s, default 60)\n"
              "\n"
              "exit status: 0 listed or found; 1 --find saw no new port; 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
