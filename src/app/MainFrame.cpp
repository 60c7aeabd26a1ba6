/*
 * Implements the application frame, which owns the document and drives it from menu commands and
 * bus messages, keeping the window's title, status line and settings in step. The constructor
 * points the text stores at the resource folder, creates the clone engine and a stopped task,
 * subscribes to the bus and installs itself as the document hooks. BuildWindow then loads model
 * 0's initial file into the template, current and reference images and starts the 50 ms tick.
 * Edits report through CellActionDone, which restarts a 250 ms settle countdown; Tick runs the
 * warning check when it expires, while undo and redo run it at once. File commands pass through
 * ConfirmSaveAnswer before replacing the document and return true on failure. ModelFrame overrides
 * the image check, the model change, the after-load normalizing and maker mode.
 */
#include "app/MainFrame.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string_view>

#include "app/ModelSelection.h"
#include "base/AppSettings.h"
#include "base/Dialogs.h"
#include "base/Fatal.h"
#include "base/FileDialogs.h"
#include "base/Platform.h"
#include "base/TimerService.h"
#include "clone/cmcCloneEngine.h"
#include "clone/cmcTask.h"
#include "data/ChangeSteps.h"
#include "data/MarineAdvice.h"
#include "data/MemoryMap.h"
#include "data/Normalize.h"
#include "data/SheetCsv.h"
#include "data/Validation.h"
#include "file/CloneOpen.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"
#include "tools/DebugCompare.h"

namespace twk {

namespace {

// `folder` with a separator at its end.
std::string WithSeparator(std::string folder) {
  // Appends the first character of kPathSeparators unless the last character is already one of
  // them; an empty folder also gets one, so "" becomes a bare separator.
  if (folder.empty() || std::string_view(kPathSeparators).find(folder.back()) == std::string::npos)
    folder += kPathSeparators[0];
  return folder;
}

std::string CurrentDirectory() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::current_path(ec);
  // When the working directory cannot be read, the relative "./" is used, so the result always
  // ends in a separator.
  return ec ? "./" : WithSeparator(Utf8FromPath(dir));
}

std::string FileNamePart(const std::string& path) {
  // Everything after the last '/' or '\'; the whole path when there is neither, so "dir\b.dat"
  // gives "b.dat".
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path with its trailing separator ("" without one).
std::string FolderPart(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  // The separator is kept so that a file name can be appended directly: "dir/x.dat" gives "dir/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Line 0 of a message used as a format with one "%s".
std::string FormatWithName(const std::string& format, const std::string& name) {
  // Only the first "%s" is replaced, and a format without one comes back unchanged with the name
  // dropped: "Save %s?" with "a.dat" gives "Save a.dat?".
  const auto at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + name + format.substr(at + 2);
}

}  // namespace

// Besides these the frame reads "GI_Sys_AppTitle" (the title) and
// "GI_App_InitialFile" (the initial file), declared with the resources and
// with the clone file code.
std::vector<KeyUse> MainFrameKeys() {
  return {
      {"GI_Form_Main_BasicCell", ResourceFile::Main, 1},  // the main window's font
      {"GI_Sys_Dialog_FOpen", ResourceFile::Main, 2},     // extension, filter
      {"GI_Mess_Confirm_WriteFile", ResourceFile::Main, 1},
      {"GI_Mess_Confirm_WriteAnother", ResourceFile::Main, 1},
      // The window's parts (built by the front end).
      {"GI_Menu_Main_BasicCell", ResourceFile::Main, 1},
      {"GI_Menu_Main_Body", ResourceFile::Main, 1},
      {"GI_ToolBar_Main_BasicCell", ResourceFile::Main, 1},
      {"GI_ToolBar_Main_Body", ResourceFile::Main, 1},
      {"GI_Tree_Main_BasicCell", ResourceFile::Main, 1},
      {"GI_Tree_Main_Body", ResourceFile::Main, 1},
      {"GI_Sys_TreeChangeDelay", ResourceFile::Main, 1},     // milliseconds
      {"GI_AppInd_Model", ResourceFile::Main, 1},            // appended to the tree's root
      {"GI_PMenu_NoItem_BasicCell", ResourceFile::Main, 1},  // the empty Edit menu
      {"GI_PMenu_NoItem_Body", ResourceFile::Main, 1},
  };
}

std::string CannotOpenText(const std::string& path) { return "Cannot open '" + path + "'."; }

// ---------------------------------------------------------------- countdown

Countdown::Countdown(const TimerService& timers, int durationMs) : timers_(timers), duration_(durationMs) {}

void Countdown::Restart() {
  // Calling it again while active moves the deadline back, so a run of edits keeps postponing
  // validation.
  start_ = timers_.TickCount();
  active_ = true;
}

std::int64_t Countdown::Elapsed(std::uint32_t start, std::uint32_t now) {
  // When the tick count has wrapped past 2^32, the unsigned subtraction still gives the true
  // distance; 2 is then taken off and the result clamped at 0. Example: start 0xFFFFFFF0, now 0x10
  // gives 32 - 2 = 30.
  if (now >= start) return static_cast<std::int64_t>(now - start);
  std::int64_t wrapped = static_cast<std::int64_t>(static_cast<std::uint32_t>(now - start)) - 2;
  return wrapped < 0 ? 0 : wrapped;
}

int Countdown::Remaining() {
  // Once inactive it returns 0 without reading the clock; on expiry it deactivates itself, so
  // later calls stay 0 until Restart. Example: duration 250 with 100 elapsed gives 150.
  if (!active_) return 0;
  std::int64_t elapsed = Elapsed(start_, timers_.TickCount());
  if (elapsed < duration_) return static_cast<int>(duration_ - elapsed);
  active_ = false;
  return 0;
}

// ---------------------------------------------------------------- main frame

MainFrame::MainFrame(int imageSize, AppSettings& settings, Dialogs& dialogs, TimerService& timers,
                     std::string resourceFolder)
    : imageSize_(imageSize),
      settings_(settings),
      dialogs_(dialogs),
      timers_(timers),
      resourceFolder_(resourceFolder.empty() ? twk::ResourceFolder() : std::move(resourceFolder)),
      doc_(imageSize) {
  // Registers the frame as the document's model, so the document's load and normalizing steps call
  // back into AfterLoad and Normalize.
  doc_.SetModel(this);
  // Applied again here because a folder passed in by the caller may lack the trailing separator
  // that the resource name builders and InitialFilePath expect.
  resourceFolder_ = WithSeparator(resourceFolder_);
  // 1. The resources, before anything looks up a text.
  MainText().SetFile(MainResourceName(resourceFolder_, kShortCode));
  HelpText().SetFile(HelpResourceName(resourceFolder_, kShortCode));
  // 2. The clone engine; the document starts untitled and clean.
  engine_ = std::make_unique<cmcCloneEngine>(timers_);
  // The file dialogs start in the working directory until a file is opened or saved.
  lastFolder_ = CurrentDirectory();
  // 3. The images: the document's (current and template of zeros).
  // 4. The tick, stopped.
  task_ = cmcTask::Create(timers_);
  task_->SetCallback(&MainFrame::OnTaskTick, this);
  // An interval of -1 keeps the task stopped; BuildWindow starts it at kTickMs, so no tick runs
  // before the window exists.
  task_->SetInterval(-1);
  // 5. The bus.
  bus_ = BusOrNull();
  Subscribe();
  // The previous hooks are kept so that the destructor can restore them, which it does only if
  // this frame is still the installed one.
  previousHooks_ = SetDocumentHooks(this);
}

MainFrame::~MainFrame() {
  // The hooks go first; the task is disposed rather than deleted, and the bus subscription ends
  // before the settle countdown, the history and the engine are released.
  if (CurrentDocumentHooks() == this) SetDocumentHooks(previousHooks_);
  if (task_) {
    task_->Clear();
    task_->Dispose();  // at once when stopped; else on its next timer turn
    task_ = nullptr;
  }
  Unsubscribe();
  settle_.reset();
  history_.clear();
  engine_.reset();
}

void MainFrame::Subscribe() {
  // subscribed_ makes a repeated Subscribe or Unsubscribe do nothing, and both do nothing without
  // a bus.
  if (bus_ && !subscribed_) {
    bus_->Subscribe(&MainFrame::OnBusMessage, this);
    subscribed_ = true;
  }
}

void MainFrame::Unsubscribe() {
  if (bus_ && subscribed_) {
    bus_->Unsubscribe(&MainFrame::OnBusMessage, this);
    subscribed_ = false;
  }
}

void MainFrame::SendMessage(int type, int arg1, int arg2) {
  if (bus_) bus_->Send(type, arg1, arg2);
}

void MainFrame::OnBusMessage(void* self, const Message& msg) {
  // The bus stores a plain function with a void* context, which is the frame given to Subscribe;
  // the virtual call then reaches ModelFrame's handler.
  static_cast<MainFrame*>(self)->HandleMessage(msg);
}

void MainFrame::OnTaskTick(void* self, cmcTask*) { static_cast<MainFrame*>(self)->Tick(); }

void MainFrame::InitialiseModel() {
  // The base frame has no model codes; ModelFrame calls this first and then sets its own codes.
  modelCode_ = 0;
  subCode_ = 0;
  engine_->SetImageSize(imageSize_);
}

void MainFrame::BuildWindow(MainWindowHost& window) {
  window_ = &window;
  // The document: model 0's initial file is the template and the document.
  settings_.modelType = 0;
  // The model in the settings is set to 0 before the load, so each start overwrites a stored model
  // index.
  LoadInitialFile(0);
  // Current, saved (through MarkClean) and reference all start equal to the template, and the
  // history starts empty.
  doc_.Current().Assign(doc_.Template());
  MarkClean();
  doc_.ClearHistory();
  doc_.Reference().Resize(imageSize_);
  doc_.Reference().Assign(doc_.Template());
  // The window's parts (menus, toolbar, tree, status bar) are built by the
  // front end around this frame; the frame keeps the layout values.
  window.SetToolbarVisible(settings_.toolbarVisible != 0);
  // A stored width below 8 is raised to 8; for example, a stored 0 becomes 8.
  window.SetLeftPanelWidth(std::max(settings_.splitterV, 8));
  BuildMenusAndToolbar();
  // The first menu and toolbar states are computed here, after BuildMenusAndToolbar, through the
  // kMenuStateChanged case, which sends kRefreshMenuStates and kToolbarRefresh.
  SendMessage(msg::kMenuStateChanged);
  BuildTree();
  // SelfCheck may stop the program before the tick starts and the window is shown.
  SelfCheck();
  task_->SetInterval(kTickMs);
  window.ShowWindow();
  UpdateTitle();
}

// The base builds no tree; the refresh returns early while HasTree is false but still counts in
// WarningRefreshes.
void MainFrame::BuildTree() { RefreshWarnings(nullptr, nullptr); }

// The base rejects every image (non-zero), so LoadInitialFile ends in Fatal for any frame that
// does not override this.
int MainFrame::CheckImage(const EepromImage&) { return 1; }
int MainFrame::CheckNewer(const EepromImage&) { return 0; }
void MainFrame::AfterLoad(EepromImage&) {}
void MainFrame::Normalize(EepromImage&, bool) {}
bool MainFrame::ConfirmMakerWrite() { return true; }
void MainFrame::KeyTyped(void*, int) {}
void MainFrame::StatusBarResized() {}

void MainFrame::HandleMessage(const Message& m) {
  switch (m.type) {
    case msg::kMenuStateChanged:
      SendMessage(msg::kRefreshMenuStates);
      SendMessage(msg::kToolbarRefresh);
      break;
    // kMainFrame is the about-box request that Help About sends through RunCommand.
    case msg::kMainFrame: OpenAboutBox(); break;
    case msg::kStatusText:
      // value1 and value2 carry the text and back colours; the window repaints the panel from
      // these fields.
      message_.textColor = static_cast<Color>(m.value1);
      message_.backColor = static_cast<Color>(m.value2);
      message_.text = m.Text();
      if (window_) window_->RepaintStatusBar();
      break;
    case msg::kMakerTool5:
    case msg::kMakerTool6: OpenMakerTool(m.type); break;
    case msg::kMakerTool7: DebugCompare(); break;
    case msg::kEeDebugToMain: SetComparisonBase(); break;
    default: break;
  }
}

void MainFrame::DebugCompare() {
  const std::vector<std::string> lines = RunDebugCompare(doc_.Reference(), doc_.Current());
  if (bus_) bus_->Post(msg::kEeDebugRefresh, 0, 0);
  ShowDebugCompare(lines);
}

void MainFrame::SetComparisonBase() {
  twk::SetComparisonBase(doc_.Reference(), doc_.Current());
  if (bus_) bus_->Post(msg::kEeDebugRefresh, 0, 0);
}

void MainFrame::LoadInitialFile(int model) {
  const std::string path = InitialFilePath(resourceFolder_, SupportedModel(model));
  EepromImage& tmpl = doc_.Template();
  tmpl.Resize(imageSize_);
  int code = LoadTemplateImage(path, tmpl, &dialogs_);
  // A load error and a rejected image both stop the program, with the full path in the text.
  if (code != 0 || CheckImage(tmpl) != 0) Fatal(CannotOpenText(path));
}

void MainFrame::SelfCheck() {
  // ModelFrame passes exactly kModelSize as the image size, so it always passes this check.
  if (imageSize_ < EepromImage::kModelSize) Fatal("Self Check Error.\nEEPROM Map is too large.");
}

void MainFrame::Tick() {
  // With no sheet open, the tick reopens one: the tree's selected node while the window is
  // visible, or without a tree the first history entry. A sheet closed by a font size change
  // therefore comes back on the next tick.
  if (!HasOpenSheet()) {
    if (window_ && window_->IsWindowVisible() && HasTree()) {
      OpenSelectedNodeSheet();
    } else if (!HasTree() && !history_.empty()) {
      OpenSheet(history_.front().sheet);
    }
  }
  // The pending text waits for an open sheet because opening from the tree clears the status line;
  // checking after the reopen above lets it show in the same tick.
  if (!pendingStatus_.text.empty() && HasOpenSheet()) {
    Status(pendingStatus_.text, pendingStatus_.textColor, pendingStatus_.backColor);
    pendingStatus_ = {};
  }
  // The countdown is dropped when it expires, so this runs once per burst of edits: edits at 0,
  // 100 and 200 ms validate on the first tick at or after 450 ms.
  if (settle_ && settle_->Remaining() == 0) {
    settle_.reset();
    RefreshWarnings(nullptr, nullptr);
    SendMessage(msg::kEeDebugRefresh);
  }
}

void MainFrame::CellActionDone() {
  RestartSettleDeadline();
  UpdateDirty();
}

void MainFrame::RestartSettleDeadline() {
  // Created on first use and reset after each expiry, so SettleTimerActive is true only between an
  // edit and its validation.
  if (!settle_) settle_ = std::make_unique<Countdown>(timers_, kSettleMs);
  settle_->Restart();
}

int MainFrame::ModelIndex() const { return settings_.modelType; }
bool MainFrame::UsedChannelsView() const { return settings_.chListType != 0; }
int MainFrame::FontSizeIndex() const { return settings_.fontSizePercentage; }
bool MainFrame::ToolbarVisible() const { return settings_.toolbarVisible != 0; }
int MainFrame::ComPort() const { return settings_.comPort; }
bool MainFrame::ComSpeedHigh() const { return settings_.comSpeedHigh != 0; }

std::string MainFrame::RecentFile(int index) const {
  // The file name alone when the file lies in the last folder; '&' doubled
  // so that the menu does not take it for an accelerator.
  std::string name = settings_.recent.DisplayName(index, lastFolder_);
  std::string out;
  // Example: "R&D.dat" becomes "R&&D.dat".
  for (char c : name) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

void MainFrame::ToggleToolbar() {
  settings_.toolbarVisible = settings_.toolbarVisible ? 0 : 1;
  if (window_) window_->SetToolbarVisible(settings_.toolbarVisible != 0);
}

void MainFrame::RunCommand(int label, int index, const std::string& option) {
  switch (label) {
    case CL_Menu_File_New: NewDocument(); break;
    case CL_Menu_File_Open: OpenDialog(); break;
    case CL_Menu_File_Save: Save(); break;
    case CL_Menu_File_SaveAs: SaveAsDialog(); break;
    case CL_Menu_File_Recent: {
      const std::string path = settings_.recent.Entry(index);
      // An empty recent entry opens nothing.
      if (!path.empty()) OpenFile(path);
      break;
    }
    case CL_Menu_File_Exit:
      if (window_) window_->CloseWindow();
      break;
    case CL_Menu_Edit_Undo: Undo(); break;
    case CL_Menu_Edit_Redo: Redo(); break;
    case CL_Menu_View_FontSize:
      // The index is stored as is; FontSizeIndex returns it.
      settings_.fontSizePercentage = index;
      fontsChanged_ = true;
      CloseCurrentSheet();  // the next tick reopens it at the new size
      break;
    case CL_Menu_View_ToolBar: ToggleToolbar(); break;
    case CL_Menu_Port_Com:
      settings_.comPort = index;
      SendMessage(msg::kMenuStateChanged);
      break;
    case CL_Menu_Port_SpeedHigh:
      settings_.comSpeedHigh = settings_.comSpeedHigh ? 0 : 1;
      SendMessage(msg::kMenuStateChanged);
      break;
    case CL_Model: ChangeModel(index, true); break;
    // Sent through the bus, so the about box opens from HandleMessage's kMainFrame case.
    case CL_Help_About: SendMessage(msg::kMainFrame); break;
    case CallSheet:
      // The option string carries the sheet key.
      if (!option.empty()) OpenSheet(option);
      break;
    default: break;
  }
}

void MainFrame::UpdateDirty() {
  // The title is rewritten only when doc_.UpdateDirty returns true.
  if (doc_.UpdateDirty()) UpdateTitle();
}

void MainFrame::MarkClean() {
  doc_.MarkClean();
  UpdateTitle();
}

void MainFrame::EndChange(const std::function<std::string()>& name) {
  if (!doc_.EndChange(name)) return;
  UpdateTitle();
  // Edit > Undo names the new step; the toolbar's buttons follow.
  Post(msg::kMenuStateChanged, 0, 0);
}

bool MainFrame::ChangeAsOneStep(const std::string& name, const std::function<void(EepromImage&)>& change) {
  // A full copy is taken so the result compares against the image before the change.
  const EepromImage before = doc_.Current();
  BeginChange();
  change(doc_.Current());
  EndChange([&name] { return name; });
  // Validation waits for the settle countdown, as after a single cell edit.
  RestartSettleDeadline();
  return doc_.Current().NotEquals(before);
}

bool MainFrame::Undo() { return MoveInHistory(false); }
bool MainFrame::Redo() { return MoveInHistory(true); }

bool MainFrame::MoveInHistory(bool redo) {
  // Editors commit first, so a value still being typed becomes a step of its own before the move.
  SendMessage(msg::kCommitEditors);
  const EepromImage previous = doc_.Current();
  // A null result means there is no step in that direction; then nothing is refreshed and false
  // returns.
  if ((redo ? doc_.Redo() : doc_.Undo()) == nullptr) return false;
  UpdateTitle();
  // The tree follows the plan switches as after an edit of them.
  if (TreeSheetKeys(previous, MakerMode()) != TreeSheetKeys(doc_.Current(), MakerMode()))
    SendMessage(msg::kPlanOptionsChanged);
  HistoryMoved(previous);
  // Validation now, not after the settle time of an edit.
  settle_.reset();
  RefreshWarnings(nullptr, nullptr);
  SendMessage(msg::kEeDebugRefresh);
  SendMessage(msg::kMenuStateChanged);
  return true;
}

std::string MainFrame::DocumentPath() const {
  // An untitled document gets a path in the last folder, so FileNamePart yields "Untitled" for the
  // title and the Save As dialog.
  return doc_.IsUntitled() ? lastFolder_ + "Untitled" : doc_.FileName();
}

void MainFrame::UpdateTitle() {
  if (!window_) return;
  window_->SetTitle(FileNamePart(DocumentPath()), MainText().GetFirstLine("GI_Sys_AppTitle"), doc_.Dirty());
}

void MainFrame::SetFileName(const std::string& path) {
  doc_.SetFileName(path);
  UpdateTitle();
}

MsgAnswer MainFrame::ConfirmSaveAnswer(bool another) {
  SendMessage(msg::kCommitEditors);
  const std::string text = another ? MainText().GetFirstLine("GI_Mess_Confirm_WriteAnother")
                                   : FormatWithName(MainText().GetFirstLine("GI_Mess_Confirm_WriteFile"),
                                                    FileNamePart(DocumentPath()));
  // The dirty check comes after kCommitEditors, so a value that was still in an editor counts as a
  // change.
  if (!doc_.Dirty()) return MsgAnswer::Yes;
  MsgAnswer answer = dialogs_.MessageBox(text, MainText().GetFirstLine("GI_Sys_AppTitle"), MsgIcon::Warning,
                                         MsgButtons::YesNoCancel);
  if (answer == MsgAnswer::Yes) {
    // Re-opening the open file never writes to it: Save As instead.
    const bool failed = (IsUntitled() || another) ? SaveAsDialog() : SaveFile(doc_.FileName());
    if (failed) answer = MsgAnswer::Cancel;
  }
  // Any answer from the box other than Yes or No counts as Cancel.
  if (answer != MsgAnswer::Yes && answer != MsgAnswer::No) answer = MsgAnswer::Cancel;
  return answer;
}

bool MainFrame::ConfirmSave(bool another) { return ConfirmSaveAnswer(another) != MsgAnswer::Cancel; }

void MainFrame::NewDocument() {
  if (!ConfirmSave(false)) return;
  doc_.New();
  UpdateTitle();
  CloseCurrentSheet();
  SendMessage(msg::kPlanOptionsChanged);
  SendMessage(msg::kMenuStateChanged);
}

namespace {
FileDialogRequest CloneFileRequest(std::string initialName, std::string folder) {
  FileDialogRequest r;
  r.defaultExtension = MainText().GetLine("GI_Sys_Dialog_FOpen", 0);
  r.filter = MainText().GetLine("GI_Sys_Dialog_FOpen", 1);
  r.initialName = std::move(initialName);
  r.initialFolder = std::move(folder);
  return r;
}
}  // namespace

bool MainFrame::OpenDialog() {
  SendMessage(msg::kCommitEditors);
  // Without installed file dialogs the command acts as cancelled: true, and nothing is opened.
  if (fileDialogs_ == nullptr) return true;
  std::string path;
  if (!fileDialogs_->ChooseOpenFile(CloneFileRequest("", lastFolder_), path)) return true;
  return OpenFile(path);
}

bool MainFrame::OpenFile(const std::string& path) {
  // Reopening the open file (names compared ignoring case) passes another=true, so its changes are
  // saved through Save As and never into the file about to be reread.
  if (!ConfirmSave(SameTextNoCase(path, DocumentPath()))) return true;
  if (window_) window_->SetWaitCursor(true);
  const int code = doc_.Open(path, &dialogs_);
  if (code == 0) {
    // Only a successful open moves the last folder and the recent list; the wait cursor is turned
    // off on both paths.
    lastFolder_ = FolderPart(path);
    settings_.recent.AddToFront(path);
    UpdateTitle();
    CloseCurrentSheet();
    SendMessage(msg::kPlanOptionsChanged);
    SendMessage(msg::kMenuStateChanged);
  }
  if (window_) window_->SetWaitCursor(false);
  return code != 0;
}

bool MainFrame::Save() { return IsUntitled() ? SaveAsDialog() : SaveFile(doc_.FileName()); }

bool MainFrame::SaveAsDialog() {
  if (fileDialogs_ == nullptr) return true;
  std::string path;
  if (!fileDialogs_->ChooseSaveFile(CloneFileRequest(FileNamePart(DocumentPath()), lastFolder_), path))
    return true;
  return SaveFile(path);
}

bool MainFrame::SaveFile(const std::string& path) {
  SendMessage(msg::kCommitEditors);
  if (window_) window_->SetWaitCursor(true);
  const int code = doc_.SaveAs(path, &dialogs_);
  if (code == 0) {
    // On success the folder becomes the dialogs' starting folder and the path goes to the front of
    // the recent list.
    lastFolder_ = FolderPart(path);
    settings_.recent.AddToFront(path);
    UpdateTitle();
  }
  if (window_) window_->SetWaitCursor(false);
  return code != 0;
}

bool MainFrame::CloseQuery() {
  // A disabled window refuses closing before any save question is asked.
  if (window_ && !window_->IsWindowEnabled()) return false;
  if (!ConfirmSave(false)) return false;
  WindowBounds b;
  // The placement is saved only when the window can report its normal bounds; the left panel width
  // is saved with it.
  if (window_ && window_->NormalPlacement(b)) {
    settings_.left = b.left;
    settings_.top = b.top;
    settings_.width = b.width;
    settings_.height = b.height;
    settings_.splitterV = window_->LeftPanelWidth();
  }
  return true;
}

void MainFrame::Close() {
  // The tick stops first so that no tick reopens the sheet being closed; with window_ null, later
  // title and status calls do nothing.
  if (task_) task_->SetInterval(-1);
  CloseCurrentSheet();
  window_ = nullptr;
}

void MainFrame::RefreshWarnings(int* errors, int* warnings) {
  if (errors) *errors = 0;
  if (warnings) *warnings = 0;
  // The counter rises even without a tree, so tests see every request.
  ++warningRefreshes_;
  if (!HasTree()) return;
  RunWarningCheck(WarningTree(), errors, warnings, this);
  // Advice is a note, never a mark. It takes the status line only when the
  // line is free (an edit clears it) or shows the previous note, so that it
  // never hides another message; it goes with the last advice.
  const bool lineFree = message_.text.empty() || message_.text == adviceNote_;
  adviceNote_ = AdviceStatusNote(MarineAdvice(doc_.Current()));
  if (lineFree && message_.text != adviceNote_) Status(adviceNote_);
}

void MainFrame::OpenSheet(const std::string&) {}
void MainFrame::CloseCurrentSheet() {}

// ---------------------------------------------------------------- model frame

ModelFrame::ModelFrame(AppSettings& settings, Dialogs& dialogs, TimerService& timers,
                       std::string resourceFolder)
    : MainFrame(EepromImage::kModelSize, settings, dialogs, timers, std::move(resourceFolder)) {
  InitialiseModel();
  makerPanelText_.clear();
}

ModelFrame::~ModelFrame() { makerPanelText_.clear(); }

void ModelFrame::InitialiseModel() {
  MainFrame::InitialiseModel();
  // The codes come from kTwk208Model and are passed to the clone engine.
  modelCode_ = static_cast<int>(kTwk208Model.modelCode);
  subCode_ = static_cast<int>(kTwk208Model.subCode);
  engine_->SetCodes(modelCode_, subCode_);
}

void ModelFrame::BuildWindow(MainWindowHost& window) { MainFrame::BuildWindow(window); }

int ModelFrame::CheckImage(const EepromImage& image) {
  // An image too short to hold the marker is rejected like one whose marker byte differs; 0
  // accepts.
  if (!image.InRange(mem::kFormatMarker)) return 1;
  return image.GetByte(mem::kFormatMarker) == mem::kFormatMarkerValue ? 0 : 1;
}

int ModelFrame::CheckNewer(const EepromImage&) { return 0; }

void ModelFrame::AfterLoad(EepromImage& image) {
  // The model of the image, without asking: an index other than the
  // current one (always 0) reloads model 0's template.
  ChangeModel(image.InRange(mem::kModelIndex) ? image.GetByte(mem::kModelIndex) : 0, false);
  // Normalizing runs after the model change, so it works against the template that may just have
  // been reloaded.
  Normalize(image, false);
  SendMessage(msg::kPlanOptionsChanged);
}

void ModelFrame::Normalize(EepromImage& image, bool) {
  NormalizeImage(image, doc_.Template(), settings_.modelType);
}

void ModelFrame::HandleMessage(const Message& m) {
  switch (m.type) {
    case msg::kPlanOptionsChanged: AdjustTree(); break;
    // value1 is the flip flag: non-zero toggles the channel list type.
    case msg::kAttributeChanged: ChannelListToggle(static_cast<int>(m.value1)); break;
    default: MainFrame::HandleMessage(m); break;
  }
}

void ModelFrame::ChangeModel(int model, bool ask) {
  // Compared before SupportedModel, so a request is mapped only when it differs from the current
  // index.
  if (model == ModelIndex()) return;
  model = SupportedModel(model);
  if (ask) {
    if (!ConfirmModelChange(dialogs_)) return;
    // The document is about to be replaced: its changes are saved first
    // when the user wants them.
    if (!ConfirmSave(false)) return;
  }
  // The settings change only after both questions, so a cancel leaves the model and the document
  // as they were.
  settings_.modelType = model;
  LoadInitialFile(model);
  if (ask) {
    // An asked change starts an untitled document from the new template; an unasked one, from
    // AfterLoad, keeps the image being loaded.
    doc_.New();
    UpdateTitle();
  }
  BuildTree();
}

void ModelFrame::MakerModeOn() {
  // Nothing changes when SwitchOn returns false.
  if (!maker_.SwitchOn(dialogs_)) return;
  // The tree keeps the maker sheets (nodes marked Flag0) from now on.
  BuildTree();
  makerPanelText_ = MakerModeSwitch::PanelText();
  if (window_) window_->ShowMakerPanel(makerPanelText_);
  StatusBarResized();
  // The maker tools' menu items appear.
  SendMessage(msg::kRefreshMenuStates);
}

bool ModelFrame::ConfirmMakerWrite() { return maker_.ConfirmWrite(dialogs_); }

void ModelFrame::KeyTyped(void*, int key) {
  // Maker mode is requested only when Typed returns true for this key.
  if (maker_.Typed(key)) MakerModeOn();
}

void ModelFrame::ApplyCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (MakerModeSwitch::IsSwitch(argument)) MakerModeOn();
}

void ModelFrame::ChannelListToggle(int flip) {
  // A flip of 0 leaves the setting as is; otherwise 0 and 1 swap.
  if (flip != 0) settings_.chListType = settings_.chListType ? 0 : 1;
  // Reopening the sheet at the found slot belongs to the channel sheets.
}

}  // namespace twk
