/*
 * Tests the main frame and its helpers with a recording window in place of a real one. A fixture
 * writes the two resource files and an initial clone file into a temporary folder, then installs
 * the text stores and a message bus driven by a manual clock. Each test builds a ModelFrame over
 * that folder. Timers run only when the test calls clock.Advance, so settle delays and posted
 * messages are checked at exact times. The last tests check the pure helpers Countdown::Elapsed,
 * MoveOntoWorkArea, PlaceOnWorkArea and PlaceSplitter against tables of cases.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "base/AppSettings.h"
#include "base/SettingsBackend.h"
#include "base/TimerService.h"
#include "clone/cmcTask.h"
#include "common/HeadlessEditor.h"
#include "common/ManualClock.h"
#include "common/TestSupport.h"
#include "data/DocumentHooks.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// A program folder in a temporary directory: the two resources and, unless
// told otherwise, an initial file whose format marker is `marker`.
struct Fixture {
  // The default marker of 1 gives a usable initial file. A marker of 0 makes the frame refuse the
  // file, as one test below checks.
  explicit Fixture(bool writeInitial = true, int marker = 1) {
    // Each resource entry is a '#Key' line followed by its text, up to #End_Of_Ovl.
    // GI_App_InitialFile names the file written below.
    test::WriteFileBytes(dir / "TWK208.OVL",
                         "comment\n#GI_Sys_AppTitle\nTest Editor\n#GI_App_InitialFile\n"
                         "init.dat\n#GI_Mess_FileErr_Headline\nFile error\n#GI_Mess_FileErr_FileOpen\n"
                         "Cannot open the file.\n#End_Of_Ovl\n");
    test::WriteFileBytes(dir / "TWK208H.OVL", "#End_Of_Ovl\n");
    if (writeInitial) {
      EepromImage image(EepromImage::kModelSize);
      // 0x123 gets a known value, so a test can tell that the template was loaded from this file
      // and not left blank.
      image.SetByte(0x3DA, static_cast<std::uint8_t>(marker));
      image.SetByte(0x123, 0x5A);
      EXPECT_EQ(WriteCloneFile((dir / "init.dat").string(), image, nullptr), 0);
    }
    // These are process-wide, so the destructor clears both. Later tests then never reach this
    // fixture's freed objects.
    SetTextStores(&mainText, &helpText);
    SetBus(&bus);
  }
  ~Fixture() {
    SetBus(nullptr);
    SetTextStores(nullptr, nullptr);
  }
  // The trailing separator lets the frame append file names directly, as the expected "Cannot
  // open" text shows.
  std::string Folder() const { return dir.path().string() + "/"; }

  test::TempDir dir;
  test::FatalCatcher fatal;
  test::ScriptedDialogs dialogs;
  ManualClock clock;
  MemorySettingsBackend store;
  AppSettings settings{store, ScreenSize{1280, 1024}};
  TextStore mainText, helpText;
  // The bus runs on the manual clock, so a Post is delivered only after clock.Advance.
  MessageBus bus{clock};
};

TEST(MainFrame, BuildWindowLoadsTheInitialFileAndStartsTheTick) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  f.settings.modelType = 3;
  f.settings.splitterV = 3;
  test::RecordingWindow w;
  ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
  EXPECT_EQ(frame.ImageSize(), 4097);
  EXPECT_EQ(frame.ModelCode(), 0x2989);
  EXPECT_EQ(frame.SubCode(), 1);
  // The tick starts only when the window is built.
  EXPECT_TRUE(frame.Task()->Stopped()) << "the tick waits for the window";
  EXPECT_EQ(frame.Current().Size(), 4097);
  EXPECT_EQ(frame.Current().GetByte(0x123), 0);

  frame.BuildWindow(w);
  EXPECT_EQ(f.settings.modelType, 0) << "model index forced to 0";
  EXPECT_EQ(frame.Template().GetByte(0x123), 0x5A);
  EXPECT_TRUE(frame.Current().Equals(frame.Template()));
  EXPECT_TRUE(frame.Saved().Equals(frame.Current()));
  // After the build, the current, saved and reference images all equal the loaded template.
  EXPECT_TRUE(frame.Reference().Equals(frame.Template()));
  EXPECT_FALSE(frame.Dirty());
  EXPECT_EQ(frame.Task()->Interval(), 50);
  EXPECT_FALSE(frame.Task()->Stopped());
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.leftPanel, 8) << "a stored SplitterV of 3 gives 8";
  EXPECT_EQ(w.caption, "Untitled - Test Editor");
  EXPECT_TRUE(f.dialogs.shown.empty());
  EXPECT_TRUE(f.fatal.texts.empty());
}

TEST(MainFrame, UnusableInitialFileStopsBeforeTheWindowShows) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "format marker 0");
    // The first pass writes no initial file. The second writes one with marker 0.
    Fixture f(!missing, 0);
    f.settings.SetStopCheck([] { return true; });
    test::RecordingWindow w;
    ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
    const std::string text = test::FatalTextOf([&] { frame.BuildWindow(w); });
    EXPECT_EQ(text, "Cannot open '" + f.Folder() + "init.dat'.");
    EXPECT_FALSE(w.shown);
    EXPECT_TRUE(frame.Task()->Stopped());
    // A read failure shows the clone file's own message first.
    EXPECT_EQ(f.dialogs.shown.size(), missing ? 1u : 0u);
  }
}

TEST(MainFrame, SelfCheckRefusesImagesSmallerThanTheMap) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  // An image of 4096 bytes is smaller than the map and fails the self check. ModelFrame's own size
  // passes and stops with an empty text.
  MainFrame small(4096, f.settings, f.dialogs, f.clock, f.Folder());
  EXPECT_EQ(test::FatalTextOf([&] { small.SelfCheck(); }), "Self Check Error.\nEEPROM Map is too large.");
  ModelFrame model(f.settings, f.dialogs, f.clock, f.Folder());
  EXPECT_EQ(test::FatalTextOf([&] { model.SelfCheck(); }), "");
}

TEST(MainFrame, SettleCountdownRefreshesWarningsOnceAfterABurst) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::BusRecorder rec;
  f.bus.Subscribe(&test::BusRecorder::On, &rec);
  test::RecordingWindow w;
  ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
  frame.BuildWindow(w);
  const int before = frame.WarningRefreshes();
  frame.CellActionDone();
  // Actions at 0 and 200 ms, then checks at 400 ms: only 200 ms have passed since the last action,
  // so nothing refreshes. At 500 ms it is 300 ms, past 250, and exactly one refresh runs. The
  // following 500 ms bring none.
  f.clock.Advance(200);
  frame.CellActionDone();  // restarts the 250 ms
  f.clock.Advance(200);    // 400 ms after the first action, 200 after the last
  EXPECT_EQ(frame.WarningRefreshes(), before);
  EXPECT_TRUE(frame.SettleTimerActive());
  f.clock.Advance(100);  // first tick at least 250 ms after the last action
  EXPECT_EQ(frame.WarningRefreshes(), before + 1);
  EXPECT_FALSE(frame.SettleTimerActive());
  f.clock.Advance(500);
  EXPECT_EQ(frame.WarningRefreshes(), before + 1);
  // A settled burst also posts exactly one EEPROM debug refresh.
  EXPECT_EQ(std::count(rec.types.begin(), rec.types.end(), msg::kEeDebugRefresh), 1);
}

TEST(MainFrame, CellActionMarksTheDocumentDirtyUntilClean) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::RecordingWindow w;
  ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
  frame.BuildWindow(w);
  frame.Current().SetByte(0x10, 0x77);
  frame.CellActionDone();
  EXPECT_TRUE(frame.Dirty());
  frame.Current().SetByte(0x10, frame.Saved().GetByte(0x10));
  frame.CellActionDone();
  EXPECT_TRUE(frame.Dirty()) << "changing back keeps the document dirty";
  // Only MarkClean clears the flag; comparing bytes does not.
  frame.MarkClean();
  EXPECT_FALSE(frame.Dirty());
}

class RefusingFrame : public ModelFrame {
 public:
  using ModelFrame::ModelFrame;
  // This returns the canned answer in place of asking the save question.
  bool ConfirmSave(bool) override { return answer; }
  bool answer = true;
};

TEST(MainFrame, CloseQueryRefusesWhileDisabledOrCancelledAndStoresPlacement) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::RecordingWindow w;
  RefusingFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
  frame.BuildWindow(w);
  const int left = f.settings.left, width = f.settings.width;
  // CloseQuery stores this panel width as splitterV once the close is allowed.
  w.leftPanel = 321;

  // A disabled main window refuses to close before the save question is even asked.
  w.enabled = false;
  EXPECT_FALSE(frame.CloseQuery());
  w.enabled = true;
  frame.answer = false;
  EXPECT_FALSE(frame.CloseQuery());
  EXPECT_EQ(f.settings.left, left) << "settings unchanged after Cancel";
  EXPECT_EQ(f.settings.width, width);
  frame.answer = true;
  // With an unreadable placement the close is still allowed, but no bounds or splitter are stored.
  w.placementReadable = false;
  EXPECT_TRUE(frame.CloseQuery());
  EXPECT_EQ(f.settings.left, left) << "unreadable placement stores nothing";
  EXPECT_NE(f.settings.splitterV, 321);
  w.placementReadable = true;
  EXPECT_TRUE(frame.CloseQuery());
  // These bounds are the recording window's placement, copied into the settings.
  EXPECT_EQ(f.settings.left, 10);
  EXPECT_EQ(f.settings.top, 20);
  EXPECT_EQ(f.settings.width, 700);
  EXPECT_EQ(f.settings.height, 500);
  EXPECT_EQ(f.settings.splitterV, 321);

  // Close stops the tick and drops the window.
  frame.Close();
  EXPECT_TRUE(frame.Task()->Stopped());
  EXPECT_EQ(frame.Window(), nullptr);
}

TEST(MainFrame, HandlesItsBusMessages) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::BusRecorder rec;
  test::RecordingWindow w;
  ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
  frame.BuildWindow(w);
  f.bus.Subscribe(&test::BusRecorder::On, &rec);  // delivered before the frame

  rec.types.clear();
  f.bus.Send(msg::kMenuStateChanged, 0, 0);
  // The recorder sees the exact sequence of message types this send sets off.
  EXPECT_EQ(rec.types, (std::vector<int>{2, 9, 20}));

  f.bus.SendText(msg::kStatusText, kStatusWarnText, kStatusWarnBack, "Out of range");
  EXPECT_EQ(frame.StatusLine().text, "Out of range");
  EXPECT_EQ(frame.StatusLine().textColor, kStatusWarnText);
  EXPECT_EQ(frame.StatusLine().backColor, kStatusWarnBack);
  EXPECT_EQ(w.repaints, 1);

  frame.Current().SetByte(0x200, 0x42);
  EXPECT_FALSE(frame.Reference().Equals(frame.Current()));
  f.bus.Send(msg::kEeDebugToMain, 0, 0);
  // This is the message Set Comp sends: the current image becomes the reference.
  EXPECT_TRUE(frame.Reference().Equals(frame.Current()));

  const int chList = f.settings.chListType;
  // The post is delivered on the next clock advance. Argument 1 flips chListType between 0 and 1.
  f.bus.Post(msg::kAttributeChanged, 1, 0);
  f.clock.Advance(10);
  EXPECT_EQ(f.settings.chListType, chList ? 0 : 1);
  f.bus.Post(msg::kAttributeChanged, 0, 0);
  f.clock.Advance(10);
  EXPECT_EQ(f.settings.chListType, chList ? 0 : 1) << "argument 0 does not flip";
}

TEST(MainFrame, DestroyingTheFrameWithARunningTickIsSafe) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::RecordingWindow w;
  auto frame = std::make_unique<ModelFrame>(f.settings, f.dialogs, f.clock, f.Folder());
  frame->BuildWindow(w);
  const int before = f.clock.RunningTimers();
  frame.reset();  // task still running: it deletes itself on its next turn
  f.clock.Advance(200);
  // The task's next turn ends its timer after the frame is gone.
  EXPECT_LT(f.clock.RunningTimers(), before);
  const std::size_t entries = f.bus.SubscriberEntries();
  f.bus.Send(msg::kEeDebugToMain, 0, 0);  // the frame no longer receives
  // Sending after destruction adds no subscriber entries.
  EXPECT_LE(f.bus.SubscriberEntries(), entries);
}

TEST(MainFrame, IsTheDocumentOwnerAndRunsTheShellCommands) {
  Fixture f;
  f.settings.SetStopCheck([] { return true; });
  test::BusRecorder rec;
  test::RecordingWindow w;
  DocumentHooks* const before = CurrentDocumentHooks();
  {
    ModelFrame frame(f.settings, f.dialogs, f.clock, f.Folder());
    // Constructing the frame installs it as the document hooks. Leaving the scope restores the
    // previous ones.
    EXPECT_EQ(CurrentDocumentHooks(), &frame);
    frame.BuildWindow(w);
    f.bus.Subscribe(&test::BusRecorder::On, &rec);
    EXPECT_EQ(&frame.CurrentImage(), &frame.Current());
    EXPECT_EQ(frame.DebugCompareImage(), &frame.Reference());

    frame.RunCommand(CL_Menu_View_ToolBar, 0, "");
    EXPECT_EQ(f.settings.toolbarVisible, 0);
    EXPECT_FALSE(w.toolbar);
    EXPECT_FALSE(frame.ToolbarVisible());
    frame.RunCommand(CL_Menu_Port_Com, 3, "");
    EXPECT_EQ(f.settings.comPort, 3);
    EXPECT_EQ(frame.ComPort(), 3);
    // Changing the port sets off the same message sequence as a menu state change.
    EXPECT_EQ(rec.types, (std::vector<int>{2, 9, 20}));
    frame.RunCommand(CL_Menu_View_FontSize, 150, "");
    EXPECT_EQ(f.settings.fontSizePercentage, 150);
    EXPECT_EQ(frame.FontSizeIndex(), 150);
    EXPECT_TRUE(frame.FontsChanged());
    frame.RunCommand(CL_Menu_File_Exit, 0, "");
    EXPECT_EQ(w.closeRequests, 1);

    f.settings.recent.AddToFront("/other/R&D.cln");
    f.settings.recent.AddToFront(frame.LastFolder() + "a.cln");
    EXPECT_EQ(frame.RecentFile(0), "a.cln") << "file name only in the last folder";
    EXPECT_EQ(frame.RecentFile(1), "/other/R&&D.cln") << "ampersands doubled";
    // A position past the list's end gives an empty name.
    EXPECT_EQ(frame.RecentFile(2), "");
  }
  EXPECT_EQ(CurrentDocumentHooks(), before) << "the frame uninstalls itself";
}

TEST(Countdown, ElapsedAcrossTheTickCountWrap) {
  struct Case {
    std::uint32_t start, now;
    std::int64_t elapsed;
  };
  // From 0xFFFFFF00 to zero is 0x100 ticks, plus 0x10 after it, 0x110 in all; the expected value
  // is 2 less. From 0xFFFFFFFF to 0 spans one tick, which minus 2 is held at 0.
  const std::vector<Case> cases = {
      {100, 100, 0},
      {100, 350, 250},
      {0xFFFFFF00u, 0x00000010u, 0x110 - 2},  // wrapped: difference minus 2
      {0xFFFFFFFFu, 0u, 0},                   // never negative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.now));
    EXPECT_EQ(Countdown::Elapsed(c.start, c.now), c.elapsed);
  }
  ManualClock clock;
  Countdown cd(clock, 250);
  EXPECT_EQ(cd.Remaining(), 0) << "never started";
  cd.Restart();
  clock.Advance(100);
  // 100 of 250 ms elapsed leaves 150. At 250 ms it reaches 0 and the countdown is inactive.
  EXPECT_EQ(cd.Remaining(), 150);
  clock.Advance(150);
  EXPECT_EQ(cd.Remaining(), 0);
  EXPECT_FALSE(cd.Active());
}

TEST(WindowPlacement, StoredBoundsMoveOntoTheWorkArea) {
  struct Case {
    const char* what;
    WindowBounds stored;
    WorkArea area;
    WindowBounds placed;
  };
  const WorkArea screen{0, 0, 1280, 1000};
  // Horizontally, 16 pixels are kept on the area: 5000 becomes 1280-16=1264, and -200 with width
  // 100 becomes 16-100=-84. The bottom keeps 16 pixels (1000-16=984), while the top is clamped to
  // the area's top, 0 or a taskbar's 30. With a left taskbar at 60, x becomes 60+16-800=-724.
  const std::vector<Case> cases = {
      {"inside stays", {100, 50, 800, 600}, screen, {100, 50, 800, 600}},
      {"far right", {5000, 50, 800, 600}, screen, {1264, 50, 800, 600}},
      {"far left", {-200, 50, 100, 600}, screen, {-84, 50, 100, 600}},
      {"below", {100, 3000, 800, 600}, screen, {100, 984, 800, 600}},
      {"above", {100, -40, 800, 600}, screen, {100, 0, 800, 600}},
      {"above a top taskbar", {100, 10, 800, 600}, {0, 30, 1280, 1000}, {100, 30, 800, 600}},
      {"left of a left taskbar", {-900, 10, 800, 600}, {60, 0, 1280, 1000}, {-724, 10, 800, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MoveOntoWorkArea(c.stored, c.area), c.placed);
  }
}

// Stored sizes are never trusted: whatever the settings hold, the window
// fits the work area and no arithmetic overflows.
TEST(WindowPlacement, StoredSizesAreClampedToTheWorkArea) {
  struct Case {
    const char* what;
    WindowBounds stored;
    WindowBounds placed;
  };
  const WorkArea screen{0, 0, 1280, 1000};
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Sizes are clamped to the area, so 30000 and the largest int both give 1280x1000. A negative
  // size becomes the minimum track size. A far-left wide window gets width 1280 at 16-1280,
  // keeping 16 pixels visible.
  const std::vector<Case> cases = {
      {"inside stays", {100, 50, 800, 600}, {100, 50, 800, 600}},
      {"30000 square", {0, 0, 30000, 30000}, {0, 0, 1280, 1000}},
      {"largest int", {0, 0, kMax, kMax}, {0, 0, 1280, 1000}},
      {"negative size", {10, 10, -5, kMin}, {16, 10, kMinTrackWidth, kMinTrackHeight}},
      {"narrow far left", {-200, 10, 100, 300}, {-84, 10, kMinTrackWidth, 300}},
      {"far left and wide", {kMin, 10, kMax, 300}, {16 - 1280, 10, 1280, 300}},
      {"far right", {kMax, kMax, 500, 300}, {1264, 984, 500, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnWorkArea(c.stored, screen), c.placed);
  }
  // The splitter position is clamped by the window width: 30000 on 800 gives 700, the smallest int
  // gives 8, and 200 stays as it is.
  EXPECT_EQ(PlaceSplitter(30000, 800), 700);
  EXPECT_EQ(PlaceSplitter(kMin, 800), 8);
  EXPECT_EQ(PlaceSplitter(200, 800), 200);
}

}  // namespace
}  // namespace twk
