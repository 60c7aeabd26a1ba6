// The document's rules: what New, Open, Save, the dirty flag, a read image
// and a write do to its images, file name and dirty flag.
#include "file/Document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Normalize.h"
#include "file/CloneFile.h"
#include "file/CloneFileSupport.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

// A model that records its steps and marks what it touched.
class RecordingModel : public DocumentModel {
 public:
  // The step is logged, and a marker byte is written into the image the document passes in, so the
  // test can tell that it ran on that image.
  void AfterLoad(EepromImage& image) override {
    steps += "load;";
    image.SetByte(0x100, 0xAF);
  }
  // The log shows whether a save or a write asked for this step. A different byte at 0x101 (0x5A
  // for save, 0x3C for write) shows which pass changed the image.
  void Normalize(EepromImage& image, bool forSaving) override {
    steps += forSaving ? "normalize(save);" : "normalize(write);";
    image.SetByte(0x101, forSaving ? 0x5A : 0x3C);
  }
  std::string steps;
};

class DocumentRules : public ::testing::Test {
 protected:
  test::ResourceStores stores;
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  EepromImage source = test::PatternImage();
  Document doc{mem::kImageSize};

  // The template is all 0xA5 except the format marker. New copies it, and normalization takes
  // bytes from it, as 0x3D0 shows below.
  void SetUp() override {
    doc.Template().Fill(0xA5);
    doc.Template().SetByte(mem::kFormatMarker, 1);
  }
  std::string Put(const std::vector<std::string>& lines, const char* name = "doc.cln") {
    const auto path = dir / name;
    test::WriteFileBytes(path, test::JoinLines(lines, "\r\n"));
    return path.string();
  }
  // A titled, modified document with a recognisable current image.
  void MakeModified() {
    ASSERT_EQ(doc.Open(Put(test::CloneLines(source), "before.cln"), &dialogs), kCloneOk);
    doc.Current().SetByte(0x20, 0x77);
    ASSERT_TRUE(doc.UpdateDirty());
  }
};

// This document is built without the fixture's SetUp, so its template is still all zeros like its
// current image.
TEST_F(DocumentRules, StartsUntitledAndCleanWithZeros) {
  Document fresh(mem::kImageSize);
  EXPECT_TRUE(fresh.IsUntitled());
  EXPECT_FALSE(fresh.Dirty());
  EXPECT_EQ(fresh.Current().Size(), mem::kImageSize);
  EXPECT_EQ(fresh.Current().GetByte(0x123), 0);
  EXPECT_TRUE(fresh.Template().Equals(fresh.Current()));
}

TEST_F(DocumentRules, NewIsAnUntitledCleanCopyOfTheTemplate) {
  MakeModified();
  doc.New();
  EXPECT_TRUE(doc.IsUntitled());
  EXPECT_FALSE(doc.Dirty());
  EXPECT_TRUE(doc.Current().Equals(doc.Template()));
  EXPECT_TRUE(doc.Saved().Equals(doc.Template()));
}

// asRead has size 3 and holds 0x42, so a failed Open that wrote to it would show.
TEST_F(DocumentRules, FailedOpenLeavesTheDocumentAsItWas) {
  MakeModified();
  const EepromImage current(doc.Current()), saved(doc.Saved());
  const std::string name = doc.FileName();
  std::vector<std::string> broken = test::CloneLines(source);
  // Dropping the last line leaves 0xFF0 to 0xFFF uncovered, which gives kCloneCoverage.
  broken.pop_back();  // a line missing
  struct Case {
    const char* what;
    std::string path;
    int code;
  } cases[] = {
      {"no such file", (dir / "missing.cln").string(), kCloneFileOpen},
      {"a line missing", Put(broken, "broken.cln"), kCloneCoverage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    EepromImage asRead(3);
    asRead.Fill(0x42);
    EXPECT_EQ(doc.Open(c.path, &dialogs, nullptr, &asRead), c.code);
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the failure is shown
    EXPECT_TRUE(doc.Current().Equals(current));
    EXPECT_TRUE(doc.Saved().Equals(saved));
    EXPECT_EQ(doc.FileName(), name);
    EXPECT_TRUE(doc.Dirty());
    EXPECT_EQ(asRead.Size(), 3);  // untouched as well
  }
}

// The file holds 0x11 at 0x3D0. asRead keeps it, while the current image is normalized against the
// template and gets 0xA5 there. The earlier change is dropped and the dirty flag is cleared.
TEST_F(DocumentRules, OpenTakesTheFileNormalizedAndClean) {
  source.SetByte(0x3D0, 0x11);
  const std::string path = Put(test::CloneLines(source));
  doc.Current().SetByte(0x20, 0x99);
  doc.UpdateDirty();
  EepromImage asRead;
  ASSERT_EQ(doc.Open(path, &dialogs, nullptr, &asRead), kCloneOk);
  EXPECT_EQ(doc.FileName(), path);
  EXPECT_FALSE(doc.Dirty());
  EXPECT_TRUE(doc.Saved().Equals(doc.Current()));
  EXPECT_EQ(asRead.GetByte(0x3D0), 0x11);  // as the file holds it
  EepromImage expected(asRead);
  NormalizeImage(expected, doc.Template(), 0);  // no model: model 0's pass
  EXPECT_TRUE(doc.Current().Equals(expected));
  EXPECT_EQ(doc.Current().GetByte(0x3D0), 0xA5);
}

TEST_F(DocumentRules, TheModelsStepsRunWhereTheyBelong) {
  RecordingModel model;
  doc.SetModel(&model);
  ASSERT_EQ(doc.Open(Put(test::CloneLines(source)), &dialogs), kCloneOk);
  EXPECT_EQ(model.steps, "load;");
  EXPECT_EQ(doc.Current().GetByte(0x100), 0xAF);
  EXPECT_FALSE(doc.Dirty());  // the after-load step is part of opening
  ASSERT_EQ(doc.SaveAs((dir / "out.cln").string(), &dialogs), kCloneOk);
  EXPECT_EQ(model.steps, "load;normalize(save);");
  doc.PrepareWrite();
  EXPECT_EQ(model.steps, "load;normalize(save);normalize(write);");
  // Adopting a read image runs the after-load step again, but no normalize step from the model.
  doc.AdoptReadImage(source);
  EXPECT_EQ(model.steps, "load;normalize(save);normalize(write);load;");
}

TEST_F(DocumentRules, SaveNormalizesWritesAndMarksClean) {
  MakeModified();
  const auto path = dir / "saved.cln";
  ASSERT_EQ(doc.SaveAs(path.string(), &dialogs), kCloneOk);
  EXPECT_EQ(doc.FileName(), path.string());
  EXPECT_FALSE(doc.Dirty());
  EXPECT_TRUE(doc.Saved().Equals(doc.Current()));
  EepromImage back;
  ASSERT_EQ(LoadCloneFile(path.string(), mem::kImageSize, back, &dialogs), kCloneOk);
  for (int a = 0; a <= 0xFFF; ++a) ASSERT_EQ(back.GetByte(a), doc.Current().GetByte(a)) << a;
  // Save goes to the file name.
  for (int i = 0; i < 16; ++i)
    doc.Current().SetByte(mem::kCloneComment + i, static_cast<std::uint8_t>("Dock 4          "[i]));
  doc.UpdateDirty();
  // Save writes to the file name that SaveAs stored.
  ASSERT_EQ(doc.Save(&dialogs), kCloneOk);
  ASSERT_EQ(LoadCloneFile(path.string(), mem::kImageSize, back, &dialogs), kCloneOk);
  EXPECT_EQ(CloneCommentOf(back), "Dock 4");
  EXPECT_FALSE(doc.Dirty());
}

TEST_F(DocumentRules, FailedSaveKeepsTheChangesAndTheOldFile) {
  MakeModified();
  const std::string name = doc.FileName();
  const std::string before = test::ReadFileBytes(name);
  const auto folder = dir / "a folder";
  std::filesystem::create_directory(folder);
  std::string problem;
  // A folder cannot be replaced, so SaveAs fails and fills problem. The document stays dirty,
  // keeps its old name, and the old file keeps its bytes.
  EXPECT_NE(doc.SaveAs(folder.string(), &dialogs, &problem), kCloneOk);
  EXPECT_FALSE(problem.empty());
  EXPECT_TRUE(doc.Dirty());
  EXPECT_EQ(doc.FileName(), name);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(test::ReadFileBytes(name), before);
}

// UpdateDirty returns true only when the flag turns on. Changing the byte back does not clear it;
// only MarkClean does, and MarkClean also copies the current image to the saved one.
TEST_F(DocumentRules, DirtyFollowsTheCurrentImageUntilMarkedClean) {
  doc.MarkClean();
  EXPECT_FALSE(doc.UpdateDirty());  // equal: stays clean
  doc.Current().SetByte(0x30, doc.Current().GetByte(0x30) ^ 1);
  EXPECT_TRUE(doc.UpdateDirty());   // turned on now
  EXPECT_FALSE(doc.UpdateDirty());  // already on
  doc.Current().SetByte(0x30, doc.Current().GetByte(0x30) ^ 1);
  EXPECT_FALSE(doc.UpdateDirty());
  EXPECT_TRUE(doc.Dirty());  // changed back: still modified until saved
  doc.MarkClean();
  EXPECT_FALSE(doc.Dirty());
  EXPECT_TRUE(doc.Saved().Equals(doc.Current()));
}

// A read image is normalized with model 0's pass, because no model is set. It becomes untitled and
// dirty even after MarkClean.
TEST_F(DocumentRules, AReadImageIsUntitledAndModified) {
  MakeModified();
  doc.MarkClean();
  doc.AdoptReadImage(source);
  EXPECT_TRUE(doc.IsUntitled());
  EXPECT_TRUE(doc.Dirty());
  EepromImage expected(source);
  NormalizeImage(expected, doc.Template(), 0);
  EXPECT_TRUE(doc.Current().Equals(expected));
}

TEST_F(DocumentRules, PrepareWriteNormalizesAndKeepsTheDirtyState) {
  RecordingModel model;
  doc.SetModel(&model);
  // Clean before: normalizing alone does not make it modified.
  doc.MarkClean();
  // PrepareWrite returns the current image itself, normalized for writing. When the document was
  // clean, Saved takes the normalized bytes, so the document stays clean.
  const EepromImage& sent = doc.PrepareWrite();
  EXPECT_EQ(&sent, &doc.Current());
  EXPECT_EQ(sent.GetByte(0x101), 0x3C);
  EXPECT_FALSE(doc.Dirty());
  EXPECT_TRUE(doc.Saved().Equals(doc.Current()));
  // Changed before (not yet noticed): modified, and the saved image stays.
  const EepromImage saved(doc.Saved());
  // The change is made without calling UpdateDirty. PrepareWrite notices it, sets dirty, and
  // leaves Saved as it was.
  doc.Current().SetByte(0x40, doc.Current().GetByte(0x40) ^ 0xFF);
  doc.PrepareWrite();
  EXPECT_TRUE(doc.Dirty());
  EXPECT_TRUE(doc.Saved().Equals(saved));
}

TEST_F(DocumentRules, ReferenceTakesTheCurrentImage) {
  doc.Current().SetByte(0x50, 0x12);
  // Reference is a copy of the current image, so a later change to the current image does not
  // reach it.
  doc.SetReferenceFromCurrent();
  EXPECT_TRUE(doc.Reference().Equals(doc.Current()));
  doc.Current().SetByte(0x50, 0x13);
  EXPECT_EQ(doc.Reference().GetByte(0x50), 0x12);
}

}  // namespace
}  // namespace twk
