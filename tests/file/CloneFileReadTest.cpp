// Reading clone files: every check, its code, and the image left as it was.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "common/Win32.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "base/Platform.h"
#include "file/CloneFile.h"
#include "file/CloneFileSupport.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

using test::CloneLines;
using test::DataLine;
using Lines = std::vector<std::string>;

// One row of the table. It holds a name for the trace, an edit made to the lines of a valid clone
// file of the pattern image, and the code that Read must return. The edit also receives the source
// image, so it can build data lines holding the real bytes.
struct ReadCase {
  const char* name;
  std::function<void(Lines&, const EepromImage&)> edit;  // applied to a valid file
  int code;
};

// Each edit starts from the lines of CloneLines. Index 0 is the header "29890001", index 1 is the
// comment, index 2 is "#MapRev=1", and from index 3 come 256 data lines of 16 bytes that cover
// 0x000 to 0xFFF. A data line is four address digits, two count digits, then the bytes. For
// example, the 0x0FF8 line carries 16 bytes and so reaches 0x1007, which is past the image end.
const ReadCase kReadCases[] = {
    {"valid", [](Lines&, const EepromImage&) {}, 0},
    {"header with a hex letter", [](Lines& l, const EepromImage&) { l[0] = "2989000A"; }, 6},
    {"header of 7 digits", [](Lines& l, const EepromImage&) { l[0] = "2989000"; }, 6},
    {"header of 9 digits", [](Lines& l, const EepromImage&) { l[0] = "298900010"; }, 6},
    {"header with a space", [](Lines& l, const EepromImage&) { l[0] = "2989 001"; }, 6},
    {"other model", [](Lines& l, const EepromImage&) { l[0] = "29880001"; }, 3},
    {"other sub code", [](Lines& l, const EepromImage&) { l[0] = "29890002"; }, 4},
    {"no map revision line", [](Lines& l, const EepromImage&) { l.erase(l.begin() + 2); }, 5},
    {"map revision 2", [](Lines& l, const EepromImage&) { l[2] = "#MapRev=2"; }, 5},
    {"map revision after the data",
     [](Lines& l, const EepromImage&) {
       // The MapRev line is copied to the end and then removed from index 2. The file then has
       // that line only after all the data, and it gets the same code as a file with no such line.
       l.push_back(l[2]);
       l.erase(l.begin() + 2);
     },
     5},
    {"blank line in the body", [](Lines& l, const EepromImage&) { l.insert(l.begin() + 10, ""); }, 6},
    {"line of 6 digits", [](Lines& l, const EepromImage&) { l.push_back("000000"); }, 6},
    {"odd number of byte digits", [](Lines& l, const EepromImage&) { l[5].pop_back(); }, 6},
    {"count not matching the digits", [](Lines& l, const EepromImage&) { l[5][5] = 'F'; }, 6},
    {"non-hex character", [](Lines& l, const EepromImage&) { l[7][20] = 'G'; }, 6},
    {"line past 767 characters", [](Lines& l, const EepromImage&) { l.push_back(std::string(800, '0')); }, 6},
    {"16 bytes from 0xFF8 pass the image end",
     [](Lines& l, const EepromImage& im) { l.push_back(DataLine(im, 0xFF0, 16).replace(0, 4, "0FF8")); }, 8},
    {"address 0x1000 is outside the cloned range",
     [](Lines& l, const EepromImage&) { l.push_back("10000100"); }, 8},
    {"one line of the range missing", [](Lines& l, const EepromImage&) { l.erase(l.begin() + 100); }, 7},
    {"one byte missing", [](Lines& l, const EepromImage& im) { l[3] = DataLine(im, 0, 15); }, 7},
    {"unaligned, unsorted, long and overlapping lines",
     [](Lines& l, const EepromImage& im) {
       // Only the header, comment and MapRev lines are kept. The data is then laid out again in a
       // deliberately awkward order.
       l.resize(3);
       // 255 bytes from 0xF01 end exactly at 0xFFF, because 0xF01 + 255 = 0x1000.
       l.push_back(DataLine(im, 0xF01, 255));
       // This line covers 0x000 to 0x0FE. It comes after a line for higher addresses, so the data
       // is not sorted.
       l.push_back(DataLine(im, 0x000, 255));
       // Lines of 100 bytes fill 0x0FF to 0xF00. For example, a runs 0xFF, 355, and so on up to
       // 3755, where the last line is cut to 0xF01 - 3755 = 86 bytes.
       for (int a = 0xFF; a < 0xF01; a += 100) l.push_back(DataLine(im, a, std::min(100, 0xF01 - a)));
       // This gives address 0xFFF twice. Case code 0 and the byte check after it show that the
       // later line wins.
       l.push_back("0FFF0100");  // overwritten by the next line
       l.push_back(DataLine(im, 0xFFF, 1));
     },
     0},
    {"lower-case digits",
     [](Lines& l, const EepromImage&) {
       // Lines start from index 3, so the header and comment stay as they are and only the data
       // lines, hex letters included, become lower case.
       for (std::size_t i = 3; i < l.size(); ++i)
         for (char& c : l[i]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
     },
     0},
    {"long comment line", [](Lines& l, const EepromImage&) { l[1] = "#" + std::string(2000, 'c'); }, 0},
    {"other comment lines anywhere",
     [](Lines& l, const EepromImage&) {
       // A comment line is put between two data lines, and a bare "#" line is added after the last
       // one. Neither counts as data.
       l.insert(l.begin() + 50, "# a note");
       l.push_back("#");
     },
     0},
};

// The fixture installs the resource texts so messages can be looked up, and records each dialog in
// dialogs.shown instead of showing it. The source image is the one every valid file is built from.
class CloneFileRead : public ::testing::Test {
 protected:
  test::ResourceStores stores;
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  EepromImage source = test::PatternImage();

  // Each call writes to the same "in.cln", so one case's file replaces the last.
  std::string Put(const std::string& bytes) {
    const auto path = dir / "in.cln";
    test::WriteFileBytes(path, bytes);
    return path.string();
  }
  // The reader expects model 0x2989 and sub code 1, which match the header digits "2989" and
  // "0001". It accepts only map revision 1. The image stays attached, and Read loads into it.
  CloneFile Reader(EepromImage& image) {
    CloneFile file(&dialogs);
    file.Attach(image);
    file.SetModelCode(0x2989);
    file.SetSubCode(1);
    file.SetMapRevisionCheck([](int r) { return r == 1; });
    return file;
  }
};

TEST_F(CloneFileRead, EveryCaseGivesItsCodeAndAFailureLeavesTheImage) {
  for (const char* end : {"\r\n", "\n"}) {
    for (const ReadCase& c : kReadCases) {
      SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? " (CR LF)" : " (LF)"));
      Lines lines = CloneLines(source);
      c.edit(lines, source);
      const std::string path = Put(test::JoinLines(lines, end));
      // Filling with 0x77 makes any byte that Read left alone visible. The copy in before is what
      // a failed read must leave untouched.
      EepromImage image(mem::kImageSize);
      image.Fill(0x77);
      const EepromImage before(image);
      dialogs.shown.clear();
      CloneFile file = Reader(image);
      // ASSERT stops at the first wrong code, so the later checks never run for a case that has
      // already failed.
      ASSERT_EQ(file.Read(path, CloneRanges()), c.code);
      if (c.code == 0) {
        // On success, every byte from 0x000 to 0xFFF must equal the source image.
        for (int a = 0; a <= 0xFFF; ++a) ASSERT_EQ(image.GetByte(a), source.GetByte(a)) << a;
        EXPECT_EQ(image.GetByte(0x1000), 0x77);  // never loaded
        EXPECT_TRUE(dialogs.shown.empty());
      } else {
        // A failure must leave no partly loaded data in the image and must show exactly one
        // message.
        EXPECT_TRUE(image.Equals(before));
        ASSERT_EQ(dialogs.shown.size(), 1u);
      }
    }
  }
}

// A missing file gives kCloneFileOpen. Its box holds the shared headline, a blank line, then the
// section text for that code, with the application title as caption.
TEST_F(CloneFileRead, TheMessageIsTheHeadlineAndTheCodesText) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  EXPECT_EQ(file.Read((dir / "missing.cln").string(), CloneRanges()), kCloneFileOpen);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const auto& box = dialogs.shown[0];
  EXPECT_EQ(box.text, MainText().GetFirstLine("GI_Mess_FileErr_Headline") + "\n\n" +
                          MainText().GetSectionText("GI_Mess_FileErr_FileOpen"));
  EXPECT_EQ(box.caption, MainText().GetFirstLine("GI_Sys_AppTitle"));
  EXPECT_EQ(box.icon, MsgIcon::Warning);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  // Every code has its own text; 0 and unknown codes show nothing.
  for (int code = 1; code <= 9; ++code) {
    EXPECT_FALSE(MainText().GetSectionText(CloneFileMessageKey(code)).empty()) << code;
    ShowCloneFileMessage(&dialogs, code);
  }
  EXPECT_EQ(dialogs.shown.size(), 10u);
  ShowCloneFileMessage(&dialogs, 0);
  ShowCloneFileMessage(&dialogs, 10);
  EXPECT_EQ(dialogs.shown.size(), 10u);
}

// An empty file is read and refused for its format. A folder cannot be opened at all.
TEST_F(CloneFileRead, EmptyFileAndFolderAreRefused) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  EXPECT_EQ(file.Read(Put(""), CloneRanges()), kCloneFormat);
  EXPECT_EQ(file.Read(dir.path().string(), CloneRanges()), kCloneFileOpen);
#ifdef _WIN32
  EXPECT_EQ(file.Read("NUL", CloneRanges()), kCloneFileOpen);
  // On Windows, COM1 names a device whatever its folder and extension, so this path inside the
  // temporary folder is still refused.
  EXPECT_EQ(file.Read((dir / "COM1.cln").string(), CloneRanges()), kCloneFileOpen);  // never opened
#else
  // If this were read, the test would hang, so it must be refused without reading it to the end.
  EXPECT_EQ(file.Read("/dev/zero", CloneRanges()), kCloneFileOpen);  // never ends
#endif
}

// A pipe given as a clone file is refused at once (opening it for reading
// would wait for a writer), and so is a file far larger than any clone file
// (a comment line of 1 GB would be read to its end), each with its message.
TEST_F(CloneFileRead, PipesAndHugeFilesAreRefusedAtOnce) {
  EepromImage image(mem::kImageSize);
  const EepromImage before(image);
#ifdef _WIN32
  // A named pipe whose server never writes.
  const std::wstring pipeName = L"\\\\.\\pipe\\twk208-clone-" + std::to_wstring(CurrentProcessId());
  HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                   PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const std::string fifo = Utf8FromWide(pipeName);
#else
  const std::string fifo = (dir / "pipe.cln").string();
  // A FIFO in the temporary folder stands in for the pipe on POSIX systems.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
  // Read runs on another thread, so a Read that blocks on the pipe fails this test after 5 seconds
  // instead of hanging it.
  std::future<int> reading = std::async(std::launch::async, [&] {
    CloneFile file = Reader(image);
    return file.Read(fifo, CloneRanges());
  });
  // If the read has not ended, the writer side is released. On Windows the server handle is
  // closed. On POSIX a writer opens and closes at once, which lets the blocked open return.
  if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "reading a pipe waits for a writer";
#ifdef _WIN32
    ::CloseHandle(pipe);  // let it end
    pipe = INVALID_HANDLE_VALUE;
#else
    ::close(::open(fifo.c_str(), O_WRONLY));  // let it end
#endif
  }
  // Whether or not the wait timed out, the code must be kCloneFileOpen, and the box must name the
  // NotAFile headline.
  EXPECT_EQ(reading.get(), kCloneFileOpen);
#ifdef _WIN32
  if (pipe != INVALID_HANDLE_VALUE) ::CloseHandle(pipe);
#endif
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find(MainText().GetFirstLine("GI_Mess_FileErr_NotAFile")),
            std::string::npos)
      << dialogs.shown[0].text;

  const auto huge = dir / "huge.cln";
  test::WriteFileBytes(huge, "29890001\r\n#Comment=");
  // The file grows to 1 << 30 = 1073741824 bytes. The comment line begins with no line end, so the
  // rest of the file counts as that one line. Read must refuse it by its size, before reading that
  // line.
  std::filesystem::resize_file(huge, 1ull << 30);  // sparse: the rest of the comment line is zeros
  dialogs.shown.clear();
  CloneFile file = Reader(image);
  EXPECT_EQ(file.Read(huge.string(), CloneRanges()), kCloneFormat);
  EXPECT_NE(file.Problem().find("far larger than any such file"), std::string::npos) << file.Problem();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find(MainText().GetFirstLine("GI_Mess_FileErr_TooLarge")),
            std::string::npos);
  // Neither refusal may change the image.
  EXPECT_TRUE(image.Equals(before));
}

TEST_F(CloneFileRead, LastLineWithoutLineEndIsRead) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  std::string text = test::JoinLines(CloneLines(source), "\r\n");
  // The final "\r\n" is cut off, so the 0xFF0 data line has no line end. Byte 0xFFF is on that
  // line.
  text.resize(text.size() - 2);
  EXPECT_EQ(file.Read(Put(text), CloneRanges()), kCloneOk);
  EXPECT_EQ(image.GetByte(0xFFF), source.GetByte(0xFFF));
}

// Once a model check is set, it receives the model and sub code parsed from the header. Here
// "12340009" gives 0x1234 and 9, and Read returns whatever code the check sets when it returns
// false.
TEST_F(CloneFileRead, ModelCheckCallbackDecides) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  std::uint32_t seenModel = 0, seenSub = 0;
  file.SetModelCheck([&](std::uint32_t m, std::uint32_t s, int& code) {
    seenModel = m;
    seenSub = s;
    code = kCloneNewer;
    return false;
  });
  Lines lines = CloneLines(source);
  lines[0] = "12340009";
  EXPECT_EQ(file.Read(Put(test::JoinLines(lines, "\n")), CloneRanges()), kCloneNewer);
  EXPECT_EQ(seenModel, 0x1234u);
  EXPECT_EQ(seenSub, 9u);
}

// When the check refuses but sets code 0, Read still fails with kCloneModel, so a refusal never
// shows as success.
TEST_F(CloneFileRead, AModelCheckRefusingWithCodeZeroIsStillAFailure) {
  EepromImage image(mem::kImageSize);
  image.Fill(0x77);
  const EepromImage before(image);
  CloneFile file = Reader(image);
  file.SetModelCheck([](std::uint32_t, std::uint32_t, int& code) {
    code = kCloneOk;
    return false;
  });
  EXPECT_EQ(file.Read(Put(test::JoinLines(CloneLines(source), "\n")), CloneRanges()), kCloneModel);
  EXPECT_TRUE(image.Equals(before));
}

TEST_F(CloneFileRead, TheMapRevisionCheckedIsTheFilesOwn) {
  // An object that was set up for writing (revision 1) reads a file without
  // a "MapRev=" line: the check sees -1 and refuses.
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  // This value is the one for writing. Read must check the file's own revision, not this one.
  file.SetMapRevision(1);
  Lines lines = CloneLines(source);
  lines.erase(lines.begin() + 2);
  EXPECT_EQ(file.Read(Put(test::JoinLines(lines, "\n")), CloneRanges()), kCloneMapRev);
  // After the read, MapRevision reports -1 for the missing line, which replaces the 1 set above.
  EXPECT_EQ(file.MapRevision(), -1);
}

// The line removed is the data line for 0x010 to 0x01F. With null ranges, Read does not check
// coverage.
TEST_F(CloneFileRead, WithoutRangesTheCallerChecksCoverage) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  Lines lines = CloneLines(source);
  lines.erase(lines.begin() + 4);
  EXPECT_EQ(file.Read(Put(test::JoinLines(lines, "\n")), nullptr), kCloneOk);
  EXPECT_EQ(file.CheckCoverage(&CloneRanges()), kCloneCoverage);
  // Null ranges give the same result here as CloneRanges.
  EXPECT_EQ(file.CheckCoverage(nullptr), kCloneCoverage);
  // A {1, 0} pair, whose first address lies past its last, ends the list. The ranges leave out
  // exactly the missing 0x010 to 0x01F, so coverage passes.
  const AddressRanges part = {{0x000, 0x00F}, {0x020, 0xFFF}, {1, 0}};
  EXPECT_EQ(file.CheckCoverage(&part), kCloneOk);
  const AddressRanges smaller = {{0x000, 0x00F}, {1, 0}};
  // Only 0x000 to 0x00F is in range, but the file holds bytes beyond it. That gives kCloneData,
  // not the coverage code.
  EXPECT_EQ(file.CheckCoverage(&smaller), kCloneData);
}

// A file with no data lines passes Read with null ranges, but LoadCloneFile refuses it with
// kCloneData and shows the Data message.
TEST_F(CloneFileRead, FileWithoutDataPassesReadButNotTheOpenSequence) {
  const std::string path = Put("29890001\r\n#Comment=\r\n#MapRev=1\r\n");
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  EXPECT_EQ(file.Read(path, nullptr), kCloneOk);
  dialogs.shown.clear();
  EepromImage working;
  EXPECT_EQ(LoadCloneFile(path, mem::kImageSize, working, &dialogs), kCloneData);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find(MainText().GetFirstLine("GI_Mess_FileErr_Data")), std::string::npos);
}

TEST_F(CloneFileRead, OtherModesNeedNoMapRevision) {
  EepromImage image(mem::kImageSize);
  CloneFile file = Reader(image);
  // In mode 0 the file has no MapRev line, so with no revision check, removing it still reads as
  // valid.
  file.SetMode(0);
  file.SetMapRevisionCheck(nullptr);
  Lines lines = CloneLines(source);
  lines.erase(lines.begin() + 2);
  EXPECT_EQ(file.Read(Put(test::JoinLines(lines, "\n")), CloneRanges()), kCloneOk);
}

// Each row is the third line and the revision the check must see. The sentinel -100 shows that the
// check was called. The code Read returns is not checked here.
TEST_F(CloneFileRead, MapRevisionIsTheLeadingNumber) {
  struct Case {
    const char* line;
    int revision;
  } cases[] = {{"#MapRev=1", 1}, {"#MapRev=12abc", 12}, {"#MapRev=-3", -3},
               {"#MapRev=", 0},  {"#MapRev= 1", 0},     {"#xMapRev=7", 0}};
  for (const Case& c : cases) {
    EepromImage image(mem::kImageSize);
    CloneFile file = Reader(image);
    int seen = -100;
    file.SetMapRevisionCheck([&](int r) {
      seen = r;
      return true;
    });
    Lines lines = CloneLines(source);
    lines[2] = c.line;
    file.Read(Put(test::JoinLines(lines, "\n")), CloneRanges());
    EXPECT_EQ(seen, c.revision) << c.line;
  }
}

}  // namespace
}  // namespace twk
