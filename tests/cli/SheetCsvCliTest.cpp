// twk208-cli export, import and validate end to end, and write against the
// radio simulator refusing an image with an error before anything is sent.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "clone/SimProcess.h"
#include "common/TestSupport.h"
#include "text/TextStore.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

using CliRun = test::ProgramRun;

// Each test gets its own temporary folder, whose path every twk208-cli run is given through
// test::RunCli, and starts from the shipped initial clone file in the source tree.
class SheetCsvCli : public ::testing::Test {
 protected:
  test::TempDir dir;
  const fs::path initial = test::SourceDir() / "resources" / "TWK208_Initial.cln";

  CliRun Cli(const std::string& args) { return test::RunCli(args, dir.path()); }
  // Quoting keeps names with spaces, such as "INT channels.csv", a single argument of the command.
  static std::string Q(const fs::path& p) { return test::Quoted(p); }
  // Replaces the CSV line that starts with `prefix` by `line`.
  static std::string ReplaceLine(std::string csv, const std::string& prefix, const std::string& line) {
    // Looking for CRLF plus the prefix matches only at the start of a data line: "1," cannot match
    // inside "11," or mid-line, and the header, with no CRLF before it, is never hit.
    const std::size_t at = csv.find("\r\n" + prefix);
    EXPECT_NE(at, std::string::npos) << prefix;
    const std::size_t end = csv.find("\r\n", at + 2);
    // Only the text between the two CRLFs is replaced, so both line endings stay as export wrote
    // them.
    return csv.replace(at + 2, end - at - 2, line);
  }
  // A copy of the initial file whose INT channel 16 (the P channel) is not in use.
  fs::path PChannelNotInUse() {
    const fs::path csv = dir / "int.csv", bad = dir / "bad.cln";
    // Row 16 becomes its number, P and dashes; the import saves bad.cln despite the data error it
    // then reports with status 30.
    CliRun e = Cli("export " + Q(initial) + " --sheet GI_Sheet_IntCh --out -");
    EXPECT_EQ(e.status, 0) << e.err;
    test::WriteFileBytes(csv, ReplaceLine(e.out, "16,", "16,P,---,---,---,---,---"));
    CliRun i = Cli("import " + Q(initial) + " --sheet GI_Sheet_IntCh --csv " + Q(csv) + " --out " + Q(bad));
    EXPECT_EQ(i.status, 30) << i.err;  // saved, with the error named
    return bad;
  }
};

TEST_F(SheetCsvCli, ExportOfEveryTreeSheetAndImportOfTheUnchangedCsvsRoundTrip) {
  // csv/all does not exist yet; export creates both folders.
  const fs::path out = dir / "csv" / "all";  // made by export
  CliRun e = Cli("export " + Q(initial) + " --out " + Q(out));
  ASSERT_EQ(e.status, 0) << e.err;
  // The INT sheet's file is compared byte for byte with a golden copy, so any change to export's
  // format or to the initial data shows here.
  EXPECT_EQ(test::ReadFileBytes(out / "INT channels.csv"),
            test::ReadFileBytes(test::SourceDir() / "tests" / "data" / "golden" / "GI_Sheet_IntCh.csv"));
  // One file per sheet, named after the title; stderr names key and file.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    (void)entry;
    ++files;
  }
  EXPECT_GE(files, 11);
  // Export lists each written file on stderr as "KEY: path", one per line; the import loop below
  // reads the keys back from this listing.
  EXPECT_NE(e.err.find("GI_Sheet_WxCh: " + (out / "Weather channels.csv").string()), std::string::npos)
      << e.err;

  const fs::path work = dir / "work.cln";
  fs::copy_file(initial, work);
  for (const auto& entry : fs::directory_iterator(out)) {
    // The key of the file's sheet, from export's own listing.
    const std::string name = entry.path().string();
    // The key is the text from the line start up to ": path"; for "GI_Sheet_WxCh: .../Weather
    // channels.csv" it is GI_Sheet_WxCh.
    const std::size_t at = e.err.find(": " + name + "\n");
    ASSERT_NE(at, std::string::npos) << name;
    // rfind returns npos when the match is on stderr's first line; the key then starts at 0,
    // otherwise just past the previous newline.
    const std::size_t start = e.err.rfind('\n', at) == std::string::npos ? 0 : e.err.rfind('\n', at) + 1;
    const std::string key = e.err.substr(start, at - start);
    CliRun i = Cli("import " + Q(work) + " --sheet " + key + " --csv " + Q(entry.path()));
    EXPECT_EQ(i.status, 0) << key << ": " << i.err;
    // An unchanged CSV must change no cell, and the initial file has no bytes that opening alters.
    EXPECT_NE(i.err.find("0 cell(s) changed\n"), std::string::npos) << i.err;
    EXPECT_EQ(i.err.find("opening the file changed"), std::string::npos) << i.err;
  }
  // After one import per sheet into the same copy, its bytes still equal the initial file's.
  EXPECT_EQ(test::ReadFileBytes(work), test::ReadFileBytes(initial));
}

TEST_F(SheetCsvCli, ExportUsageAndUnknownSheets) {
  // Several sheets cannot go to standard output: usage error 64.
  EXPECT_EQ(Cli("export " + Q(initial) + " --out -").status, 64);  // several sheets to stdout
  EXPECT_EQ(Cli("export").status, 64);
  CliRun unknown = Cli("export " + Q(initial) + " --sheet GI_Sheet_Nothing --out -");
  // An unknown sheet key is status 10, not a usage error.
  EXPECT_EQ(unknown.status, 10);
  // The message lists the keys there are.
  EXPECT_NE(unknown.err.find("there is no sheet 'GI_Sheet_Nothing'"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("GI_Sheet_DscIndId"), std::string::npos) << unknown.err;
  EXPECT_EQ(Cli("export " + Q(dir / "missing.cln")).status, 21);
}

// --out means the same everywhere: with one sheet a name ending in .csv is
// that file; "-" is standard output for export only.
TEST_F(SheetCsvCli, OutIsAFileAFolderOrStandardOutput) {
  // With a single sheet, a --out ending in .csv is the file itself, and its bytes equal what --out
  // - prints.
  CliRun one = Cli("export " + Q(initial) + " --sheet GI_Sheet_Option --out " + Q(dir / "options.csv"));
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "options.csv"));
  EXPECT_EQ(test::ReadFileBytes(dir / "options.csv"),
            Cli("export " + Q(initial) + " --sheet GI_Sheet_Option --out -").out);
  // Every sheet into a .csv name is refused as usage before anything is written.
  CliRun all = Cli("export " + Q(initial) + " --out " + Q(dir / "all.csv"));
  EXPECT_EQ(all.status, 64);
  EXPECT_NE(all.err.find("takes a single sheet"), std::string::npos) << all.err;
  EXPECT_FALSE(fs::exists(dir / "all.csv"));
  test::WriteFileBytes(dir / "notes.txt", "mine");
  // An existing regular file cannot be export's folder: status 10, and the file keeps its text.
  EXPECT_EQ(Cli("export " + Q(initial) + " --out " + Q(dir / "notes.txt")).status, 10);
  EXPECT_EQ(test::ReadFileBytes(dir / "notes.txt"), "mine");
  CliRun import = Cli("import " + Q(initial) + " --csv " + Q(dir / "options.csv") + " --out -");
  EXPECT_EQ(import.status, 64);
  EXPECT_NE(import.err.find("standard output is for export only"), std::string::npos) << import.err;
  EXPECT_FALSE(fs::exists("-"));
}

// An output that is one of the inputs (the same file by device and inode:
// a link counts) is refused before anything is written.
TEST_F(SheetCsvCli, AnOutputThatIsAnInputIsRefused) {
  const fs::path clone = dir / "boat.cln";
  fs::copy_file(initial, clone);
  const fs::path csv = dir / "Options.csv";
  ASSERT_EQ(Cli("export " + Q(clone) + " --sheet GI_Sheet_Option --out " + Q(csv)).status, 0);
  // A hard link shares the device and inode of Options.csv, so writing to hard.csv would overwrite
  // the input through another name.
  fs::create_hard_link(csv, dir / "hard.csv");
  fs::create_directory(dir / "plans");
  // Exporting the INT sheet into plans would write "INT channels.csv", the very clone file being
  // read.
  fs::copy_file(clone, dir / "plans" / "INT channels.csv");  // a clone file named as an export
  const std::string data = Q(test::SourceDir() / "data" / "marine-vhf-channels.csv");
  struct Case {
    std::string args;
    fs::path input;  // left as it was
  } cases[] = {
      {"import " + Q(clone) + " --csv " + Q(csv) + " --out " + Q(csv), csv},
      {"import " + Q(clone) + " --csv " + Q(csv) + " --out " + Q(dir / "hard.csv"), csv},
      {"export " + Q(dir / "plans" / "INT channels.csv") + " --sheet GI_Sheet_IntCh --out " +
           Q(dir / "plans"),
       dir / "plans" / "INT channels.csv"},
      {"make-initial " + Q(csv) + " " + data + " " + Q(csv), csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Each input's bytes are kept to show the refusal came before any write.
    const std::string before = test::ReadFileBytes(c.input);
    CliRun r = Cli(c.args);
    // Every case is refused as usage, 64, naming the output as the input.
    EXPECT_EQ(r.status, 64) << r.err;
    EXPECT_NE(r.err.find("is the input"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFileBytes(c.input), before);
  }
}

// A CSV that cannot be used says why, and the usual spreadsheet dialects are
// read: semicolons, tabs, a "sep=" line.
TEST_F(SheetCsvCli, CsvFilesAsSpreadsheetsSaveThem) {
  const std::string csv = Cli("export " + Q(initial) + " --sheet GI_Sheet_WxCh --out -").out;
  // Changing only row 2's name to RAIN makes exactly one cell differ, which each dialect must
  // report.
  const std::string edited = ReplaceLine(csv, "2,", "2,162.4000 MHz,In use,RAIN");
  // Every comma becomes the separator, the header's included, so the whole file is one dialect.
  auto with = [](std::string text, char sep) {
    for (char& c : text)
      if (c == ',') c = sep;
    return text;
  };
  struct Good {
    const char* name;
    std::string text;
  } good[] = {
      {"semicolons.csv", with(edited, ';')},
      {"tabs.csv", with(edited, '\t')},
      {"sep.csv", "sep=;\r\n" + with(edited, ';')},
  };
  for (const Good& g : good) {
    SCOPED_TRACE(g.name);
    test::WriteFileBytes(dir / g.name, g.text);
    const fs::path out = dir / (std::string(g.name) + ".cln");
    CliRun r =
        Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / g.name) + " --out " + Q(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 cell(s) changed"), std::string::npos) << r.err;
  }
  fs::create_directory(dir / "folder.csv");
  test::WriteFileBytes(dir / "empty.csv", "");
  // The explicit length 8 keeps the NUL bytes after each letter, where the literal alone would end
  // at the first; the first two bytes are the UTF-16 little-endian byte order mark.
  test::WriteFileBytes(dir / "utf16.csv", std::string("\xFF\xFEW\0X\0,\0", 8));
  // A well-formed CSV of another sheet: the message quotes its header and names the sheet it
  // belongs to.
  test::WriteFileBytes(dir / "dsc.csv", "No.,MMSI,Name\r\n1,211234567,HOME\r\n");
  test::WriteFileBytes(dir / "huge.csv", "");
  // 5u << 20 makes a 5 MiB file of zero bytes.
  fs::resize_file(dir / "huge.csv", 5u << 20);
  struct Bad {
    const char* name;
    const char* words;
  } bad[] = {
      {"folder.csv", "is a folder, not a file"},
      {"empty.csv", "the file is empty"},
      {"utf16.csv", "UTF-16"},
      {"dsc.csv", "it reads \"No.,MMSI,Name\""},
      {"dsc.csv", "It is the header of the sheet GI_Sheet_DscIndId"},
      {"huge.csv", "far larger than any such file"},
      {"missing.csv", "there is no such file"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    // Each unusable CSV exits 10, names the file, and no output clone file is written.
    CliRun r = Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / b.name) + " --out " +
                   Q(dir / "never.cln"));
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find(b.words), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(b.name), std::string::npos) << "names the file: " << r.err;
    EXPECT_FALSE(fs::exists(dir / "never.cln"));
  }
}

// The plans' headers are alike, so a CSV named after one plan's export goes
// into another plan only with --force; without --sheet the name says which.
TEST_F(SheetCsvCli, TheFileNameGuardsThePlanSheets) {
  const fs::path clone = dir / "boat.cln";
  fs::copy_file(initial, clone);
  // Export into a folder names the file after the sheet's title, "INT channels.csv".
  ASSERT_EQ(Cli("export " + Q(clone) + " --sheet GI_Sheet_IntCh --out " + Q(dir.path())).status, 0);
  const fs::path intCsv = dir / "INT channels.csv";
  test::WriteFileBytes(intCsv, ReplaceLine(test::ReadFileBytes(intCsv), "6,", "6,,-,-,25 W,Simplex,HARBOUR"));
  const std::string original = test::ReadFileBytes(clone);
  // The INT export's file name does not match the US sheet, so the import is refused with 10 and
  // points to --force; the clone's bytes stay the same.
  CliRun wrong = Cli("import " + Q(clone) + " --sheet GI_Sheet_UsaCh --csv " + Q(intCsv));
  EXPECT_EQ(wrong.status, 10);
  EXPECT_NE(wrong.err.find("the name export gives the sheet GI_Sheet_IntCh"), std::string::npos) << wrong.err;
  EXPECT_NE(wrong.err.find("--force"), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(clone), original);

  // Without --sheet the file name selects GI_Sheet_IntCh, and the edited row 6 reads back from the
  // new file.
  CliRun byName = Cli("import " + Q(clone) + " --csv " + Q(intCsv) + " --out " + Q(dir / "int.cln"));
  EXPECT_EQ(byName.status, 0) << byName.err;
  EXPECT_NE(Cli("export " + Q(dir / "int.cln") + " --sheet GI_Sheet_IntCh --out -")
                .out.find("\r\n6,,-,-,25 W,Simplex,HARBOUR\r\n"),
            std::string::npos);
  CliRun forced = Cli("import " + Q(clone) + " --sheet GI_Sheet_UsaCh --force --csv " + Q(intCsv) +
                      " --out " + Q(dir / "usa.cln"));
  EXPECT_NE(forced.status, 10) << forced.err;

  fs::copy_file(intCsv, dir / "mine.csv");
  // A name export never gives leaves the sheet unknown: usage error 64 asking for --sheet.
  CliRun unnamed = Cli("import " + Q(clone) + " --csv " + Q(dir / "mine.csv"));
  EXPECT_EQ(unnamed.status, 64);
  EXPECT_NE(unnamed.err.find("name the sheet with --sheet KEY"), std::string::npos) << unnamed.err;
}

// Import reports what it stored: a name the radio would store otherwise is
// refused, a read-only cell is listed like any refusal, nothing is saved,
// and "changed" is never printed then.
TEST_F(SheetCsvCli, ImportRefusesWhatWouldBeStoredOtherwise) {
  std::string dsc = Cli("export " + Q(initial) + " --sheet GI_Sheet_DscIndId --out -").out;
  dsc = ReplaceLine(dsc, "1,", "1,211234567,jack");
  test::WriteFileBytes(dir / "dsc.csv", dsc);
  const fs::path out = dir / "out.cln";
  CliRun r = Cli("import " + Q(initial) + " --sheet GI_Sheet_DscIndId --csv " + Q(dir / "dsc.csv") +
                 " --out " + Q(out));
  // A refused cell gives status 1; without --partial nothing is saved and no change count is
  // printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("2,3: jack: would be stored as \"JacK\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cell(s) changed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));

  std::string options = Cli("export " + Q(initial) + " --sheet GI_Sheet_Option --out -").out;
  // The INT channel plan row is information only; any value put in it is refused.
  options = ReplaceLine(options, "INT channel plan,", "INT channel plan,Off");
  test::WriteFileBytes(dir / "options.csv", options);
  r = Cli("import " + Q(initial) + " --sheet GI_Sheet_Option --csv " + Q(dir / "options.csv") + " --out " +
          Q(out));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": Off: information only, not a setting: it cannot be changed"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));

  // A control byte is shown, not cut off with the reason.
  std::string user = Cli("export " + Q(initial) + " --sheet GI_Sheet_FreeCh --out -").out;
  // 12 bytes: "1,156.8", a NUL and "junk"; the length keeps the NUL, which the report shows as
  // \x00 with the text after it.
  user = ReplaceLine(user, "1,", std::string("1,156.8\0junk", 12));
  test::WriteFileBytes(dir / "user.csv", user);
  r = Cli("import " + Q(initial) + " --sheet GI_Sheet_FreeCh --csv " + Q(dir / "user.csv") + " --out " +
          Q(out));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(",2: 156.8\\x00junk: not a frequency in MHz"), std::string::npos) << r.err;
}

// The maker sheets import only with --maker, and a byte the save's
// normalizing stores differently is refused there too.
TEST_F(SheetCsvCli, MakerSheetsImportOnlyInMakerMode) {
  std::string ee = Cli("export " + Q(initial) + " --sheet GI_Sheet_EeDebugWin --out -").out;
  ASSERT_EQ(ee.substr(0, 5), "Addr,");
  // row0 is the start of the line for address 0, just after its CRLF; the search from row0 + 2
  // passes the first comma and stops at the one ending the second field, so that span becomes
  // "0,FF".
  const std::size_t row0 = ee.find("\r\n0,") + 2;
  ee.replace(row0, ee.find(',', row0 + 2) - row0, "0,FF");
  test::WriteFileBytes(dir / "ee.csv", ee);
  const fs::path out = dir / "out.cln";
  CliRun plain = Cli("import " + Q(initial) + " --sheet GI_Sheet_EeDebugWin --csv " + Q(dir / "ee.csv") +
                     " --out " + Q(out));
  // A maker sheet without --maker is refused as a whole with status 10.
  EXPECT_EQ(plain.status, 10);
  EXPECT_NE(plain.err.find("imports only with --maker"), std::string::npos) << plain.err;
  CliRun maker = Cli("import " + Q(initial) + " --maker --sheet GI_Sheet_EeDebugWin --csv " +
                     Q(dir / "ee.csv") + " --out " + Q(out));
  EXPECT_EQ(maker.status, 1);
  // With --maker the rows are read, but FF would be stored as E6 after the save's normalizing, so
  // it is refused and nothing is saved.
  EXPECT_NE(maker.err.find("2,2: FF: would be stored as \"E6\""), std::string::npos) << maker.err;
  EXPECT_FALSE(fs::exists(out));
  // GI_Sheet_MakerAdj without --maker, and GI_Sheet_CloneInfo even with it, are refused with 10.
  EXPECT_EQ(Cli("import " + Q(initial) + " --sheet GI_Sheet_MakerAdj --csv " + Q(dir / "ee.csv")).status, 10);
  EXPECT_EQ(
      Cli("import " + Q(initial) + " --sheet GI_Sheet_CloneInfo --maker --csv " + Q(dir / "ee.csv")).status,
      10);
}

// Opening a file can change bytes by the radio's rules: import says so
// after its cell summary, and check warns before anything is saved.
TEST_F(SheetCsvCli, BytesChangedByOpeningAreReported) {
  // 0x3E0, the first comment letter, holds a control character (BEL).
  std::string text = test::ReadFileBytes(initial);
  // The two characters right after the matched "03E010" line start, 7 characters in, are
  // overwritten with 07.
  const std::size_t line = text.find("\n03E010");
  ASSERT_NE(line, std::string::npos);
  text.replace(line + 7, 2, "07");
  const fs::path odd = dir / "odd.cln";
  test::WriteFileBytes(odd, text);
  // check still exits 0 but warns of the byte opening turns from 07 into 20, while the unchanged
  // initial file gets no warning.
  CliRun check = Cli("check " + Q(odd));
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("WARNING: opening this file changes 1 byte(s)"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("03E0 : 07 -> 20"), std::string::npos) << check.out;
  EXPECT_EQ(Cli("check " + Q(initial)).out.find("WARNING"), std::string::npos);

  const std::string csv = Cli("export " + Q(odd) + " --sheet GI_Sheet_Option --out -").out;
  test::WriteFileBytes(dir / "options.csv", csv);
  const fs::path out = dir / "out.cln";
  CliRun r = Cli("import " + Q(odd) + " --sheet GI_Sheet_Option --csv " + Q(dir / "options.csv") + " --out " +
                 Q(out));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("0 cell(s) changed\nopening the file changed 1 byte(s)"), std::string::npos) << r.err;
  // The saved file differs from odd.cln only by the byte opening changed, so import saved the
  // opened bytes.
  EXPECT_EQ(Cli("diff " + Q(odd) + " " + Q(out)).out, "03E0 : 07 -> 20\n");
}

// The result of an import is checked as validate checks it: saved, with the
// errors named and exit 30.
TEST_F(SheetCsvCli, ImportThatLeavesDataErrorsSavesAndSaysSo) {
  struct Case {
    const char* sheet;
    const char* prefix;
    const char* row;
    const char* error;
  } cases[] = {
      {"GI_Sheet_DscIndId", "1,", "1,211234567,", "row 1: an MMSI without a name"},
      {"GI_Sheet_SelfId", "Own MMSI", "Own MMSI (DSC self ID),012345678", "an own MMSI cannot begin with 0"},
  };
  // Each case is a row import accepts but validate rejects: a DSC entry with no name, and an own
  // MMSI with a leading 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    const std::string csv = Cli("export " + Q(initial) + " --sheet " + c.sheet + " --out -").out;
    test::WriteFileBytes(dir / "in.csv", ReplaceLine(csv, c.prefix, c.row));
    const fs::path out = dir / (std::string(c.sheet) + ".cln");
    CliRun r = Cli("import " + Q(initial) + " --sheet " + c.sheet + " --csv " + Q(dir / "in.csv") +
                   " --out " + Q(out));
    // The file is saved, stderr names the error and the saved notice with status 30, and validate
    // of the saved file agrees.
    EXPECT_EQ(r.status, 30) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("was saved, but its data has the errors above"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(Cli("validate " + Q(out)).status, 30);
  }
}

TEST_F(SheetCsvCli, RefusedCellsAreReportedAndNothingIsSavedWithoutPartial) {
  CliRun e = Cli("export " + Q(initial) + " --sheet GI_Sheet_WxCh --out -");
  ASSERT_EQ(e.status, 0);
  std::string csv = ReplaceLine(e.out, "2,", "2,162.4000 MHz,In use,RAIN");
  csv = ReplaceLine(csv, "3,", "3,162.4750 MHz,Sometimes,WX3");
  test::WriteFileBytes(dir / "wx.csv", csv);
  const fs::path out = dir / "out.cln";
  CliRun i =
      Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / "wx.csv") + " --out " + Q(out));
  EXPECT_EQ(i.status, 1);
  EXPECT_NE(i.err.find("4,3: Sometimes: not in the list"), std::string::npos) << i.err;
  EXPECT_NE(i.err.find("nothing saved"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));

  // With --partial the exit is still 1, but the file is saved with row 2's change while row 3
  // reads back with its state In use.
  i = Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / "wx.csv") + " --out " + Q(out) +
          " --partial");
  EXPECT_EQ(i.status, 1);
  ASSERT_TRUE(fs::exists(out));
  CliRun back = Cli("export " + Q(out) + " --sheet GI_Sheet_WxCh --out -");
  EXPECT_NE(back.out.find("\r\n2,162.4000 MHz,In use,RAIN\r\n"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("\r\n3,162.4750 MHz,In use,WX3\r\n"), std::string::npos);
}

TEST_F(SheetCsvCli, ImportOfUnusableCsvs) {
  // An unterminated quote makes the CSV unusable: status 10.
  test::WriteFileBytes(dir / "bad.csv", "\"unterminated\r\n");
  EXPECT_EQ(Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / "bad.csv")).status, 10);
  // A CSV with another sheet's header is refused with 10; no --csv at all is usage, 64.
  test::WriteFileBytes(dir / "other.csv", "No.,MMSI,Name\r\n");
  CliRun r = Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh --csv " + Q(dir / "other.csv"));
  EXPECT_EQ(r.status, 10);
  EXPECT_NE(r.err.find("the header does not match"), std::string::npos) << r.err;
  EXPECT_EQ(Cli("import " + Q(initial) + " --sheet GI_Sheet_WxCh").status, 64);
}

TEST_F(SheetCsvCli, ValidateReportsErrorsWithExitStatus30) {
  CliRun ok = Cli("validate " + Q(initial));
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "");
  CliRun bad = Cli("validate " + Q(PChannelNotInUse()));
  EXPECT_EQ(bad.status, 30);
  EXPECT_EQ(bad.out, "ERROR: INT channels: row 16: the priority channel (P) is not in use\n");
}

TEST_F(SheetCsvCli, WriteRefusesAnImageWithAnErrorBeforeAnyTransfer) {
  const fs::path bad = PChannelNotInUse();
  const fs::path received = dir / "radio.cln";
  // The simulator writes what it receives to radio.cln, so that file existing means a transfer
  // took place.
  test::SimProcess sim({"--out", received.string()});
  ASSERT_TRUE(sim.Ok());
  CliRun w = Cli("write --port '" + sim.Path() + "' " + Q(bad));
  EXPECT_EQ(w.status, 30) << w.err;
  EXPECT_NE(w.err.find("ERROR: INT channels: row 16: the priority channel (P) is not in use\n"),
            std::string::npos)
      << w.err;
  TextStore texts;
  texts.SetFile((test::BinDir() / "TWK208.OVL").string());
  EXPECT_NE(w.err.find(texts.GetLine("GI_Mess_DataError", 0)), std::string::npos) << w.err;
  EXPECT_FALSE(fs::exists(received)) << "nothing reached the radio";
  // The same radio takes the file without the error.
  CliRun good = Cli("write --port '" + sim.Path() + "' " + Q(initial));
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(fs::exists(received));
}

}  // namespace
}  // namespace twk
