// The editor's main frame without a toolkit, as the core tests meet it: the
// shipped program folder beside the test binaries (resources and initial
// file), a frame over it with its window built, the text stores and the
// message bus installed for its lifetime, message boxes and file dialogs
// answered from scripts and time moved by hand.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "base/AppSettings.h"
#include "base/FileDialogs.h"
#include "base/SettingsBackend.h"
#include "common/ManualClock.h"
#include "common/TestSupport.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk::test {

// A main window that shows nothing and remembers what it was asked.
class RecordingWindow : public MainWindowHost {
 public:
  bool IsWindowVisible() const override { return shown; }
  bool IsWindowEnabled() const override { return enabled; }
  void SetCaption(const std::string& c) override { caption = c; }
  // With `markModified` the caption carries the desktop's mark after the
  // document's name, as the editor's window shows it.
  void SetTitle(const std::string& document, const std::string& program, bool m) override {
    modified = m;
    SetCaption(document + (m && markModified ? "*" : "") + " - " + program);
  }
  bool NormalPlacement(WindowBounds& b) const override {
    if (!placementReadable) return false;
    b = placement;
    return true;
  }
  int LeftPanelWidth() const override { return leftPanel; }
  void SetLeftPanelWidth(int w) override { leftPanel = w; }
  void SetToolbarVisible(bool v) override { toolbar = v; }
  void RepaintStatusBar() override { ++repaints; }
  void ShowWindow() override { shown = true; }
  void CloseWindow() override { ++closeRequests; }
  void SetWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
  void ShowMakerPanel(const std::string& text) override { makerPanels.push_back(text); }

  bool shown = false, enabled = true, placementReadable = true, toolbar = false, markModified = false;
  bool modified = false;
  WindowBounds placement{10, 20, 700, 500};
  int leftPanel = 0, repaints = 0, closeRequests = 0, waitCursor = 0;
  std::string caption;
  std::vector<std::string> makerPanels;
};

// Every message type the bus delivers, in order, while subscribed.
struct BusRecorder {
  std::vector<int> types;
  static void On(void* self, const Message& m) { static_cast<BusRecorder*>(self)->types.push_back(m.type); }
  int Count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

// `Frame` is the model frame or a test's subclass of it (recording what it
// would open). The bus recorder listens from the moment the window is built.
template <class Frame = ModelFrame>
class HeadlessEditor {
 public:
  struct Options {
    // The answer to "may the program stop" (settings written at the end).
    bool stopCheck = true;
    // The model index found in the settings at start.
    std::int32_t storedModel = 0;
  };
  HeadlessEditor() : HeadlessEditor(Options{}) {}
  explicit HeadlessEditor(const Options& options) {
    SetTextStores(&mainText, &helpText);
    SetBus(&bus);
    if (options.stopCheck)
      settings.SetStopCheck([] { return true; });
    else
      settings.SetStopCheck([] { return false; });
    settings.modelType = options.storedModel;
    frame = std::make_unique<Frame>(settings, dialogs, clock, BinDir().string() + "/");
    frame->SetFileDialogs(&files);
    frame->BuildWindow(window);
    bus.Subscribe(&BusRecorder::On, &rec);
  }
  virtual ~HeadlessEditor() {
    bus.Unsubscribe(&BusRecorder::On, &rec);
    frame.reset();
    SetBus(nullptr);
    SetTextStores(nullptr, nullptr);
  }
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

  // The texts of the boxes shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : dialogs.shown) texts.push_back(b.text);
    return texts;
  }

  TempDir dir;
  FatalCatcher fatal;
  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ManualClock clock;
  MemorySettingsBackend store;
  AppSettings settings{store, ScreenSize{1280, 1024}};
  TextStore mainText, helpText;
  MessageBus bus{clock};
  RecordingWindow window;
  std::unique_ptr<Frame> frame;
  BusRecorder rec;
};

}  // namespace twk::test
