// Model selection and maker mode of the model frame, over the shipped
// resources and initial file: the model index is always 0 (also written
// back), a model change with and without asking, maker mode switched on by
// the access word and by the command-line switch after the caution, and the
// caution asked again before a Clone Write in maker mode.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/MainFrame.h"
#include "app/MakerMode.h"
#include "common/HeadlessEditor.h"
#include "common/TestSupport.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// The shipped program folder with its resources, a frame over them and its
// window built.
struct Program : test::HeadlessEditor<> {
  explicit Program(std::int32_t storedModel = 0) : HeadlessEditor(Options{false, storedModel}) {}
  std::string Caution() const { return MainText().GetSectionText("GI_Mess_Maker_Caution"); }
  void Type(const std::string& text) {
    for (char c : text) frame->KeyTyped(nullptr, static_cast<unsigned char>(c));
  }
};

TEST(MakerMode, AccessWordTypedWithCapitalsSwitchesItOnAfterTheCaution) {
  Program p;
  EXPECT_FALSE(p.frame->MakerMode());
  p.Type("keelso");
  EXPECT_TRUE(p.dialogs.shown.empty());
  p.dialogs.answers = {MsgAnswer::Cancel};
  p.Type("n");
  ASSERT_EQ(p.Boxes(), std::vector<std::string>{p.Caution()});
  EXPECT_EQ(p.dialogs.shown[0].caption, MainText().GetFirstLine("GI_Sys_AppTitle"));
  EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_FALSE(p.frame->MakerMode()) << "Cancel leaves it off";
  EXPECT_TRUE(p.window.makerPanels.empty());

  // The word inside other typing, in capitals: the last seven characters count.
  p.dialogs.answers = {MsgAnswer::Ok};
  p.Type("xKEELSOn");
  EXPECT_EQ(p.dialogs.shown.size(), 2u);
  EXPECT_TRUE(p.frame->MakerMode());
  EXPECT_EQ(p.window.makerPanels, std::vector<std::string>{MakerModeSwitch::PanelText()});
  EXPECT_EQ(p.frame->MakerPanelText(), MainText().GetFirstLine("GI_StatusPanel_Maker"));

  // On is on: the word again asks nothing, and nothing switches it off.
  p.Type("keelson");
  p.frame->ApplyCommandLine({"/keelson"});
  EXPECT_EQ(p.dialogs.shown.size(), 2u);
  EXPECT_TRUE(p.frame->MakerMode());
  EXPECT_EQ(p.window.makerPanels.size(), 1u);
}

TEST(MakerMode, AccessWordWindowKeepsTheLastSevenCharacters) {
  MakerModeSwitch s;
  EXPECT_EQ(s.Window(), std::string(7, '\0'));
  for (char c : std::string("keel")) EXPECT_FALSE(s.Typed(c));
  EXPECT_EQ(s.Window(), std::string(3, '\0') + "keel");
  for (char c : std::string("sOn")) s.Typed(c);
  EXPECT_EQ(s.Window(), "keelson");
  EXPECT_FALSE(s.Typed(' '));
  EXPECT_EQ(s.Window(), "eelson ");
}

TEST(MakerMode, SwitchGivenTwiceAsksTwiceOnlyWhenTheFirstIsCancelled) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::deque<MsgAnswer> answers;
    std::size_t cautions;
    bool on;
  } cases[] = {
      {"confirmed", {"/usr/bin/twk208", "/keelson", "/KEELSON"}, {MsgAnswer::Ok}, 1, true},
      {"first cancelled",
       {"/usr/bin/twk208", "/Keelson", "/keelson"},
       {MsgAnswer::Cancel, MsgAnswer::Ok},
       2,
       true},
      {"both cancelled",
       {"/usr/bin/twk208", "/keelson", "/keelson"},
       {MsgAnswer::Cancel, MsgAnswer::Cancel},
       2,
       false},
      {"argument 0 counts", {"/KeelSon"}, {MsgAnswer::Ok}, 1, true},
      {"other arguments do nothing",
       {"twk208", "keelson", "/keelson2", "-keelson", "file.cln"},
       {},
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.dialogs.answers = c.answers;
    p.frame->ApplyCommandLine(c.arguments);
    EXPECT_EQ(p.Boxes(), std::vector<std::string>(c.cautions, p.Caution()));
    EXPECT_EQ(p.frame->MakerMode(), c.on);
    EXPECT_EQ(p.window.makerPanels.size(), c.on ? 1u : 0u);
  }
}

TEST(MakerMode, CloneWriteAsksTheCautionAgainOnlyInMakerMode) {
  Program p;
  EXPECT_TRUE(p.frame->ConfirmMakerWrite());
  EXPECT_TRUE(p.dialogs.shown.empty()) << "outside maker mode nothing is asked";
  p.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Cancel, MsgAnswer::Ok};
  p.frame->ApplyCommandLine({"x", "/keelson"});
  ASSERT_TRUE(p.frame->MakerMode());
  EXPECT_FALSE(p.frame->ConfirmMakerWrite());
  EXPECT_TRUE(p.frame->ConfirmMakerWrite());
  EXPECT_EQ(p.Boxes(), std::vector<std::string>(3, p.Caution()));
}

TEST(ModelSelection, StoredModelTypeThreeStartsAsZeroAndIsWrittenBackAsZero) {
  MemorySettingsBackend store;
  {
    AppSettings first(store, ScreenSize{1280, 1024});  // a complete stored set
    first.SetStopCheck([] { return false; });
  }
  const std::string setup = AppSettings::KeyPath("Setup");
  store.Set(setup, "ModelType", 3);
  {
    AppSettings settings(store, ScreenSize{1280, 1024});
    settings.SetStopCheck([] { return false; });
    ASSERT_EQ(settings.modelType, 3);
    TextStore mainText, helpText;
    SetTextStores(&mainText, &helpText);
    test::FatalCatcher fatal;
    test::ScriptedDialogs dialogs;
    ManualClock clock;
    test::RecordingWindow window;
    {
      ModelFrame frame(settings, dialogs, clock, test::BinDir().string() + "/");
      frame.BuildWindow(window);
      EXPECT_EQ(frame.ModelIndex(), 0);
    }
    SetTextStores(nullptr, nullptr);
  }  // the settings are written at exit
  const auto stored = store.Get(setup, "ModelType");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(std::get<std::int32_t>(*stored), 0);
}

TEST(ModelSelection, AskedChangeReplacesTheDocumentAfterBothQuestions) {
  Program p;
  const std::string question = MainText().GetSectionText("GI_AppMess_ChangeModel");
  // The model in use: nothing happens.
  p.frame->RunCommand(CL_Model, 0, "");
  EXPECT_TRUE(p.dialogs.shown.empty());

  p.frame->Current().SetByte(0x500, p.frame->Current().GetByte(0x500) ^ 0x5A);
  p.frame->CellActionDone();
  p.frame->SetFileName("/tmp/boat.cln");
  ASSERT_TRUE(p.frame->Dirty());
  EepromImage edited(p.frame->Current().Size());
  edited.Assign(p.frame->Current());
  // Cancel at the model question, then at the save question: nothing changes.
  p.dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok, MsgAnswer::Cancel};
  p.frame->RunCommand(CL_Model, 1, "");
  p.frame->RunCommand(CL_Model, 1, "");
  ASSERT_EQ(p.Boxes().size(), 3u);
  EXPECT_EQ(p.Boxes()[0], question);
  EXPECT_EQ(p.Boxes()[1], question);
  EXPECT_EQ(p.dialogs.shown[2].buttons, MsgButtons::YesNoCancel) << "the save question";
  EXPECT_TRUE(p.frame->Current().Equals(edited));
  EXPECT_TRUE(p.frame->Dirty());
  EXPECT_EQ(p.frame->FileName(), "/tmp/boat.cln");

  // OK, changes not saved: an untitled, clean copy of model 0's template.
  p.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::No};
  p.frame->RunCommand(CL_Model, 1, "");
  EXPECT_EQ(p.dialogs.shown.size(), 5u);
  EXPECT_EQ(p.settings.modelType, 0);
  EXPECT_TRUE(p.frame->Current().Equals(p.frame->Template()));
  EXPECT_FALSE(p.frame->Dirty());
  EXPECT_TRUE(p.frame->IsUntitled());
}

TEST(ModelSelection, OpenedFileOfAnotherModelReloadsTheTemplateWithoutAsking) {
  Program p;
  test::TempDir dir;
  EepromImage image(p.frame->Current().Size());
  image.Assign(p.frame->Template());
  image.SetByte(0x3D9, 2);
  image.SetByte(0x3E0, image.GetByte(0x3E0) ^ 0x01);
  const std::string path = (dir / "other.cln").string();
  ASSERT_EQ(WriteCloneFile(path, image, nullptr), 0);
  p.frame->Template().SetByte(0x600, p.frame->Template().GetByte(0x600) ^ 0xFF);  // to see the reload
  EepromImage before(p.frame->Template().Size());
  before.Assign(p.frame->Template());
  const int refreshes = p.frame->WarningRefreshes();
  EXPECT_FALSE(p.frame->OpenFile(path));
  EXPECT_TRUE(p.dialogs.shown.empty()) << "opening never asks about the model";
  EXPECT_EQ(p.settings.modelType, 0);
  EXPECT_FALSE(p.frame->Template().Equals(before)) << "model 0's initial file read again";
  EXPECT_GT(p.frame->WarningRefreshes(), refreshes) << "the tree is built again";
  EXPECT_EQ(p.frame->Current().GetByte(0x3E0), image.GetByte(0x3E0)) << "the document is the file";
  EXPECT_EQ(p.frame->FileName(), path);
}

// kAttributeChanged with argument 1 (the list type command) switches the channel
// list between all and only usable channels; argument 0 (a row that may
// have to go) keeps the setting.
TEST(ChannelListType, MessageWithArgumentOneFlipsTheSetting) {
  Program p;
  ASSERT_EQ(p.settings.chListType, 0);
  p.bus.Send(msg::kAttributeChanged, 1, 0);
  EXPECT_EQ(p.settings.chListType, 1);
  EXPECT_TRUE(p.frame->UsedChannelsView());
  p.bus.Send(msg::kAttributeChanged, 0, 0);
  EXPECT_EQ(p.settings.chListType, 1);
  p.bus.Send(msg::kAttributeChanged, 1, 0);
  EXPECT_EQ(p.settings.chListType, 0);
}

}  // namespace
}  // namespace twk
