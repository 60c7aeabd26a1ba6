// Advice for a port that failed to open: the table of permission cases
// (mode, group, the user's groups), a missing device with the ports present
// and brltty, a busy device with its holders from a fake /proc, and the
// facts gathered from this computer.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "clone/PortDiagnosis.h"
#include "common/TestSupport.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

// Each test starts from the program's resource text file, and SetUp asserts the load so that no
// hint check runs against an empty store.
class PortHints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(text.SetFile((test::SourceDir() / "resources" / "TWK208.OVL").string()));
  }
  // Substring test used by every check below, so the hints only have to contain the expected
  // phrases and may carry other text around them.
  bool Has(const std::string& hint, const std::string& part) { return hint.find(part) != std::string::npos; }
  TextStore text;
};

// Groups error numbers by the action open to the user: access errors become Permission,
// absent-device errors Missing, in-use errors Busy, and anything else, including 0, Other.
TEST(PortDiagnosis, ErrorNumbersByWhatTheUserCanDo) {
  const struct {
    int error;
    PortFailure failure;
  } cases[] = {{EACCES, PortFailure::Permission}, {EPERM, PortFailure::Permission},
               {ENOENT, PortFailure::Missing},    {ENXIO, PortFailure::Missing},
               {ENODEV, PortFailure::Missing},    {EBUSY, PortFailure::Busy},
               {EWOULDBLOCK, PortFailure::Busy},  {EIO, PortFailure::Other},
               {ENOTTY, PortFailure::Other},      {0, PortFailure::Other}};
  for (const auto& c : cases) EXPECT_EQ(ClassifyPortError(c.error), c.failure) << c.error;
}

// The hint names a group to join only when the node's group has both read and write and is not
// root. A member who is still refused gets the Relogin or Refused advice instead, depending on
// whether the running process already carries the group.
TEST_F(PortHints, PermissionNamesTheGroupOnlyWhenJoiningItHelps) {
  const struct {
    const char* name;
    unsigned mode;
    unsigned gid;
    const char* group;
    bool listed, inProcess;
    const char* key;        // the advice given
    bool namesGroupToJoin;  // "usermod -aG <group>"
  } cases[] = {
      {"660 dialout, not a member", 0660, 20, "dialout", false, false, "GI_AppMess_PortHint_JoinGroup", true},
      {"660 uucp, not a member", 0660, 14, "uucp", false, false, "GI_AppMess_PortHint_JoinGroup", true},
      {"660 dialout, member since this session began", 0660, 20, "dialout", true, false,
       "GI_AppMess_PortHint_Relogin", false},
      {"660 dialout, member, refused anyway", 0660, 20, "dialout", true, true, "GI_AppMess_PortHint_Refused",
       false},
      {"600 root:root", 0600, 0, "root", false, false, "GI_AppMess_PortHint_OwnerOnly", false},
      {"660 with group root", 0660, 0, "root", false, false, "GI_AppMess_PortHint_OwnerOnly", false},
      {"640 dialout: the group only reads", 0640, 20, "dialout", false, false,
       "GI_AppMess_PortHint_OwnerOnly", false},
      {"620 tty: the group only writes", 0620, 5, "tty", false, false, "GI_AppMess_PortHint_OwnerOnly",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PortFacts f;
    f.device = "/dev/ttyUSB0";
    f.failure = PortFailure::Permission;
    f.nodeKnown = true;
    f.mode = c.mode;
    f.groupId = c.gid;
    f.ownerName = "root";
    f.groupName = c.group;
    f.userListedInGroup = c.listed;
    f.processInGroup = c.inProcess;
    const std::string hint = PortHintText(text, f);
    // The advice is the text of its key, filled in.
    const std::string model = text.GetSectionText(c.key);
    // Only the text before the first '%' of the resource is compared, so the check holds whatever
    // values are filled in. A text without '%' makes find return npos, and substr then takes the
    // whole text.
    EXPECT_TRUE(Has(hint, model.substr(0, model.find('%')))) << hint;
    EXPECT_TRUE(Has(hint, "/dev/ttyUSB0")) << hint;
    // The join command must appear exactly when the case expects it, so 'usermod -aG dialout'
    // shows for the 660 dialout non-member and for no other case.
    EXPECT_EQ(Has(hint, std::string("usermod -aG ") + c.group), c.namesGroupToJoin) << hint;
    // No case may advise joining root or name root as the group, not even the two with gid 0.
    EXPECT_FALSE(Has(hint, "usermod -aG root")) << hint;
    EXPECT_FALSE(Has(hint, "group 'root'")) << hint;
    if (std::string(c.key) == "GI_AppMess_PortHint_OwnerOnly") {
      char mode[8];
      // Formats the mode as three octal digits, so 0640 becomes "640" and the hint must contain
      // "(permissions 640)".
      std::snprintf(mode, sizeof mode, "%03o", c.mode);
      EXPECT_TRUE(Has(hint, std::string("(permissions ") + mode + ")")) << hint;
      EXPECT_TRUE(Has(hint, "GROUP=\"dialout\"")) << hint;
    }
  }
  // A PortFacts with only the failure set gives no hint at all, not a half-filled one.
  PortFacts unknown;  // the node could not be examined: nothing to advise
  unknown.failure = PortFailure::Permission;
  EXPECT_EQ(PortHintText(text, unknown), "");
}

// For a missing USB device the hint lists the ports that are present and warns about brltty.
TEST_F(PortHints, MissingDeviceListsThePortsPresentAndNamesBrlttyForUsb) {
  SerialPortInfo usb;
  usb.device = "/dev/ttyUSB1";
  usb.product = "USB-Serial Controller";
  usb.comPort = 6;
  SerialPortInfo builtin;
  builtin.device = "/dev/ttyS0";
  builtin.kind = SerialPortKind::Builtin;
  builtin.comPort = 1;
  PortFacts f;
  f.failure = PortFailure::Missing;
  f.device = "/dev/ttyUSB0";
  f.present = {builtin, usb};
  f.brltty = {{812, "brltty"}};
  std::string hint = PortHintText(text, f);
  EXPECT_TRUE(Has(hint, "There is no device /dev/ttyUSB0.")) << hint;
  // Ports appear in the order of f.present, each on its own line indented by four spaces and
  // ending with its COM number.
  EXPECT_TRUE(Has(hint,
                  "\n    Built-in serial port (/dev/ttyS0) - COM1\n"
                  "    USB-Serial Controller (/dev/ttyUSB1) - COM6"))
      << hint;
  EXPECT_TRUE(Has(hint, "brltty is running (brltty (process 812))")) << hint;
  EXPECT_TRUE(Has(hint, "sudo apt remove brltty")) << hint;

  // ttyACM names count as USB for the brltty warning, while ttyS3 does not, even with brltty still
  // in the facts.
  f.device = "/dev/ttyACM0";
  EXPECT_TRUE(Has(PortHintText(text, f), "brltty is running"));
  f.device = "/dev/ttyS3";  // not a USB device: brltty is no cause
  EXPECT_FALSE(Has(PortHintText(text, f), "brltty"));
  f.device = "/dev/ttyUSB0";
  f.brltty.clear();
  EXPECT_FALSE(Has(PortHintText(text, f), "brltty"));
  // With no ports present, the NoPorts text takes the place of the Present heading rather than
  // being added to it.
  f.present.clear();
  hint = PortHintText(text, f);
  EXPECT_TRUE(Has(hint, text.GetSectionText("GI_AppMess_PortHint_NoPorts"))) << hint;
  EXPECT_FALSE(Has(hint, text.GetSectionText("GI_AppMess_PortHint_Present"))) << hint;
}

// A busy device names each holder with its process number, joined by ", " in the order the facts
// give them.
TEST_F(PortHints, BusyDeviceNamesItsHolders) {
  PortFacts f;
  f.failure = PortFailure::Busy;
  f.device = "/dev/ttyUSB0";
  f.holders = {{4242, "minicom"}, {4300, "screen"}};
  std::string hint = PortHintText(text, f);
  EXPECT_TRUE(Has(hint,
                  "Another program is using /dev/ttyUSB0: minicom (process 4242), "
                  "screen (process 4300)."))
      << hint;
  // The ModemManager advice is added only when a holder carries that name.
  EXPECT_FALSE(Has(hint, "ModemManager"));
  f.holders = {{612, "ModemManager"}};
  EXPECT_TRUE(Has(PortHintText(text, f), text.GetSectionText("GI_AppMess_PortHint_ModemManager")));
  // With no visible holder, the hint falls back to telling the user to run fuser as root on the
  // device.
  f.holders.clear();  // held by a process this user may not inspect
  hint = PortHintText(text, f);
  EXPECT_TRUE(Has(hint, "sudo fuser -v /dev/ttyUSB0")) << hint;
  // The Other failure produces no advice, even with the device and other facts still filled in.
  f.failure = PortFailure::Other;
  EXPECT_EQ(PortHintText(text, f), "");
}

// Every advice text has exactly the places the program fills.
TEST_F(PortHints, ResourceTextsHaveTheirPlaces) {
  // Each count is the number of places the program fills in that resource text. Editing a resource
  // without changing its filling code, or the reverse, fails here.
  const struct {
    const char* key;
    int places;
  } keys[] = {{"GI_AppMess_PortHint_JoinGroup", 3}, {"GI_AppMess_PortHint_Relogin", 2},
              {"GI_AppMess_PortHint_OwnerOnly", 5}, {"GI_AppMess_PortHint_Refused", 1},
              {"GI_AppMess_PortHint_Missing", 1},   {"GI_AppMess_PortHint_Present", 0},
              {"GI_AppMess_PortHint_NoPorts", 0},   {"GI_AppMess_PortHint_Brltty", 1},
              {"GI_AppMess_PortHint_Busy", 2},      {"GI_AppMess_PortHint_BusyUnknown", 2},
              {"GI_AppMess_PortHint_Process", 2},   {"GI_AppMess_PortHint_ModemManager", 0},
              {"GI_AppMess_Clone_Trace", 1}};
  for (const auto& k : keys) EXPECT_EQ(FillPlaces(text.GetSectionText(k.key)), k.places) << k.key;
  // The port entry resource has several lines, and each line is counted separately by its index.
  EXPECT_EQ(FillPlaces(text.GetLine("GI_AppInd_Port_Entry", 0)), 3);
  EXPECT_EQ(FillPlaces(text.GetLine("GI_AppInd_Port_Entry", 1)), 2);
}
#ifndef _WIN32  // /proc is Linux's

// Builds a fake /proc tree in a temporary folder, with processes, their comm names and numbered fd
// links, so that the search for holders and named services can be checked without real processes.
TEST(PortDiagnosis, HoldersAndServicesFromProc) {
  test::TempDir dir;
  const fs::path proc = dir / "proc";
  const fs::path device = dir / "ttyUSB0";
  // Writing one byte creates the device file, so the links below point at a file that exists.
  std::ofstream(device).put('x');
  fs::create_directories(dir / "by-id");
  fs::create_symlink(device, dir / "by-id" / "usb-cable-if00-port0");
  // Makes proc/<pid>/comm with a trailing newline, as Linux writes it, and one fd link per target
  // numbered from 0.
  auto process = [&](int pid, const std::string& name, std::vector<fs::path> fds) {
    const fs::path p = proc / std::to_string(pid);
    fs::create_directories(p / "fd");
    std::ofstream(p / "comm") << name << "\n";
    int n = 0;
    for (const auto& target : fds) fs::create_symlink(target, p / "fd" / std::to_string(n++));
  };
  process(100, "minicom", {"/dev/null", device});
  process(200, "bash", {"/dev/pts/1"});
  // pid 300 is passed below as the caller's own pid, so its hold on the device must not be
  // reported.
  process(300, "twk208", {device});  // ourselves: left out
  process(812, "brltty", {});
  process(900, "brltty-udev", {});
  // "self" is not a number, so its fd link to the device must be skipped; the single expected
  // holder proves that.
  fs::create_directories(proc / "self" / "fd");  // not a process number
  fs::create_symlink(device, proc / "self" / "fd" / "0");

  auto holders = FindPortHolders(proc.string(), device.string(), 300);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, 100);
  EXPECT_EQ(holders[0].name, "minicom");
  // Named through a link, the device is the same.
  holders = FindPortHolders(proc.string(), (dir / "by-id" / "usb-cable-if00-port0").string(), 300);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, 100);

  // The search for brltty also matches brltty-udev, and yields two entries with 812 first.
  const auto brltty = FindProcesses(proc.string(), "brltty");
  ASSERT_EQ(brltty.size(), 2u);
  EXPECT_EQ(brltty[0].pid, 812);
  EXPECT_EQ(brltty[1].name, "brltty-udev");
  EXPECT_TRUE(FindProcesses(proc.string(), "ModemManager").empty());
}
#endif

#ifdef _WIN32
// Windows: the kind of failure and, for a missing port, the ports present.
TEST(PortDiagnosis, FactsOfThisComputer) {
  // COM250 stands for a port that is not present, so the list of present ports must equal what
  // ListSerialPorts returns now.
  PortFacts f = GatherPortFacts("\\\\.\\COM250", ENOENT);
  EXPECT_EQ(f.failure, PortFailure::Missing);
  EXPECT_EQ(f.present.size(), ListSerialPorts().size());
  EXPECT_EQ(GatherPortFacts("\\\\.\\COM3", EBUSY).failure, PortFailure::Busy);
  // The COM number is read from the "\\.\COMn" form of the path.
  EXPECT_EQ(ComPortOfDevice("\\\\.\\COM12"), 12);
}
#else
// The facts of this computer: a node's permissions and group, the ports
// present for a missing device, and this process holding a device.
TEST(PortDiagnosis, FactsOfThisComputer) {
  test::TempDir dir;
  const fs::path node = dir / "node";
  std::ofstream(node).put('x');
  // chmod fixes the mode so that GatherPortFacts must report 0640 whatever the umask is.
  ASSERT_EQ(chmod(node.c_str(), 0640), 0);
  PortFacts f = GatherPortFacts(node.string(), EACCES);
  EXPECT_EQ(f.failure, PortFailure::Permission);
  ASSERT_TRUE(f.nodeKnown);
  EXPECT_EQ(f.mode, 0640u);
  // A new file takes the process's effective group, which is why processInGroup must be true.
  EXPECT_EQ(f.groupId, static_cast<unsigned>(getegid()));
  EXPECT_TRUE(f.processInGroup);  // the file was made with this process's group
  EXPECT_FALSE(f.groupName.empty());

  f = GatherPortFacts((dir / "ttyUSB7").string(), ENOENT);
  EXPECT_EQ(f.failure, PortFailure::Missing);
  EXPECT_EQ(f.present.size(), ListSerialPorts().size());

  // The descriptor is held open during the search so that this process shows up as a holder in the
  // real /proc; -1 excludes no pid.
  const int fd = open(node.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const auto holders = FindPortHolders("/proc", node.string(), -1);
  close(fd);
  ASSERT_FALSE(holders.empty());
  EXPECT_EQ(holders[0].pid, static_cast<int>(getpid()));
}
#endif

}  // namespace
}  // namespace twk
