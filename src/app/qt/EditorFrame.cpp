#include "app/qt/EditorFrame.h"

#include <QApplication>
#include <QFrame>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/qt/AppImages.h"
#include "app/qt/HelpWindows.h"
#include "app/qt/MainMenu.h"
#include "app/qt/MainToolBar.h"
#include "app/qt/TForm1.h"
#include "base/AppSettings.h"
#include "base/FileDialogs.h"
#include "clone/cmcTask.h"
#include "clone/qt/CloneCommands.h"
#include "data/ChangeSteps.h"
#include "data/ChannelSheet.h"
#include "data/IndexedSelectionLists.h"
#include "data/LabelHandler.h"
#include "print/qt/PrintCommands.h"
#include "sheet/CellAccess.h"
#include "sheet/CellActions.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"
#include "sheet/SheetAddress.h"
#include "sheet/qt/NavigationTree.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"
#include "tools/qt/BitFieldWindow.h"
#include "tools/qt/MakerWindows.h"

namespace twk {

namespace {
constexpr const char* kMenuKey = "GI_Menu_Main";
constexpr const char* kToolbarKey = "GI_ToolBar_Main";
constexpr const char* kTreeKey = "GI_Tree_Main";
}  // namespace

// What the print object asks of the main frame.
class EditorPrintHost : public PrintHost {
 public:
  EditorPrintHost(EditorFrame& frame, AppSettings& settings, Dialogs& dialogs, QWidget* window)
      : frame_(frame), settings_(settings), dialogs_(dialogs), window_(window) {}

  void CommitEditors() override { Bus().Send(msg::kCommitEditors, 0, 0); }
  std::string OpenSheetKey() const override {
    return frame_.HasOpenSheet() ? KeyOfAddress(frame_.OpenSheetAddress()) : std::string();
  }
  void SaveOpenSheetColumnWidths() override {
    if (frame_.HasOpenSheet()) frame_.Sheets()->CurrentSheet()->SaveColumnWidths();
  }
  std::vector<std::string> TreeSheetKeys() const override {
    std::vector<std::string> keys;
    if (!frame_.Tree()) return keys;
    for (QTreeWidgetItem* item : frame_.Tree()->AllNodes()) {
      const CellDescriptor* cell = frame_.Tree()->CellOf(item);
      if (cell == nullptr || !cell->option || cell->option->empty()) continue;
      const std::string key = KeyOfAddress(*cell->option);
      if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
  }
  void SetMainWindowEnabled(bool enabled) override {
    if (window_) window_->setEnabled(enabled);
  }
  void FocusMainWindow() override {
    if (!window_) return;
    window_->activateWindow();
    window_->setFocus();
  }
  int PrintFontSize() const override { return settings_.fontSizePrinter; }
  void SetPrintFontSize(int points) override { settings_.fontSizePrinter = points; }
  void ShowError(const std::string& text, const std::string& caption) override {
    dialogs_.MessageBox(text, caption, MsgIcon::Error, MsgButtons::Ok);
  }

 private:
  EditorFrame& frame_;
  AppSettings& settings_;
  Dialogs& dialogs_;
  QPointer<QWidget> window_;
};

EditorFrame::EditorFrame(AppSettings& settings, Dialogs& dialogs, TimerService& timers,
                         std::string resourceFolder)
    : ModelFrame(settings, dialogs, timers, std::move(resourceFolder)),
      treeImages_(MakeTreeImages()),
      toolbarImages_(MakeToolbarImages()) {
  // Every label works in the editor: the standard handler, and the
  // selection lists answered by the cell index of the main resource.
  InstallStandardLabelHandler();
  lists_ = std::make_unique<IndexedSelectionLists>(&MainText());
  previousLists_ = codec::SetSelectionLists(lists_.get());
  clone_ = std::make_unique<CloneCommands>(*this);
  help_ = std::make_unique<HelpWindows>(*this, settings_.Backend());
  popups_ = std::make_unique<MakerPopupOpener>();
  previousPopups_ = SetPopupOpener(popups_.get());
}

EditorFrame::~EditorFrame() {
  if (printTask_) {
    printTask_->Clear();
    printTask_->Dispose();
    printTask_ = nullptr;
  }
  print_.reset();
  printHost_.reset();
  help_.reset();
  clone_.reset();
  SetPopupOpener(previousPopups_);
  // The widgets went with the window (the frame outlives it); a frame
  // destroyed first takes its parts down here.
  delete sheets_.data();
  delete tree_.data();
  delete toolbar_.data();
  delete menu_.data();
  codec::SetSelectionLists(previousLists_);
}

void EditorFrame::BuildWindow(MainWindowHost& window) {
  form_ = dynamic_cast<TForm1*>(&window);
  help_->SetMainWindow(form_);
  if (form_) {
    auto* view = new SheetView(form_->RightPanel(), &treeImages_);
    view->setObjectName("SheetView");
    form_->RightPanel()->layout()->addWidget(view);
    sheets_ = view;
  }
  ModelFrame::BuildWindow(window);
  // The print object and its 50 ms task, which works only while a print-all
  // job runs.
  printHost_ = std::make_unique<EditorPrintHost>(*this, settings_, dialogs_, form_);
  print_ = std::make_unique<PrintCommands>(
      *printHost_, form_, &toolbarImages_, &treeImages_, [this](std::string& path) {
        if (fileDialogs_ == nullptr) return false;
        FileDialogRequest request;
        request.defaultExtension = "pdf";
        request.filter = "PDF files (*.pdf)|*.pdf|All files (*)|*";
        request.initialFolder = lastFolder_;
        request.initialName = std::filesystem::path(DocumentPath()).stem().string() + ".pdf";
        return fileDialogs_->ChooseSaveFile(request, path);
      });
  printTask_ = cmcTask::Create(timers_);
  printTask_->SetCallback([this](cmcTask*) {
    if (print_) print_->Tick();
  });
  printTask_->SetInterval(PrintObject::kTickMs);
}

void EditorFrame::BuildMenusAndToolbar() {
  if (!form_) return;
  menu_ = new MainMenu(form_->menuBar(), form_, MainText(), kMenuKey, Bus());
  menu_->Build();
  toolbar_ = new MainToolBar(form_, form_->MainToolBar(), &toolbarImages_, MainText(), kToolbarKey, Bus());
  toolbar_->Build();
  toolbar_->SetVisible(ToolbarVisible());
}

void EditorFrame::BuildTree() {
  if (!form_) return MainFrame::BuildTree();
  delete tree_.data();
  auto* tree = new NavigationTree(form_->LeftPanel(), MainText(), kTreeKey, &treeImages_);
  tree_ = tree;
  tree->hide();
  form_->LeftPanel()->layout()->addWidget(tree);
  tree->Build();
  // The model's name ends the root node's text.
  if (QTreeWidgetItem* root = tree->topLevelItem(0))
    root->setText(0, root->text(0) + ToQString(MainText().GetLine("GI_AppInd_Model", ModelIndex())));
  tree->SetExpandChanged([this] { RefreshWarnings(nullptr, nullptr); });
  tree->SetChangeDelay(std::atoi(MainText().GetFirstLine("GI_Sys_TreeChangeDelay").c_str()));
  tree->SetSelectionApplied([this] { ApplyTreeSelection(); });
  RefreshWarnings(nullptr, nullptr);
  CloseCurrentSheet();
  tree->show();
  SendMessage(msg::kPlanOptionsChanged);
  if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

void EditorFrame::AdjustTree() {
  if (!tree_) return;
  tree_->Adjust(Current(), ModelIndex(), MakerMode());
  RefreshWarnings(nullptr, nullptr);
}

bool EditorFrame::HasTree() const { return !tree_.isNull(); }

CheckTree* EditorFrame::WarningTree() { return tree_.data(); }

void EditorFrame::RunSelectedNode() {
  if (!tree_) return;
  const CellDescriptor* selected = tree_->SelectedCell();
  if (!selected) return;
  CellDescriptor cell = *selected;  // the command may rebuild the tree
  CellAccessContext ctx;
  ctx.sender = form_;
  ctx.cell = &cell;
  ctx.key = kKeyEnter;
  CellActions(StandardLabelHandler(), form_ != nullptr).Call(ctx, kModeDisplay);
}

void EditorFrame::OpenSelectedNodeSheet() { RunSelectedNode(); }

void EditorFrame::ApplyTreeSelection() {
  if (!tree_) return;
  const CellDescriptor* selected = tree_->SelectedCell();
  if (!selected) return;
  if (HasOpenSheet() && selected->option && *selected->option == openAddress_) return;
  RunSelectedNode();
}

bool EditorFrame::HasOpenSheet() const { return sheets_ && sheets_->IsOpen(); }

void EditorFrame::OpenSheet(const std::string& address) {
  if (!sheets_) return;
  CloseCurrentSheet();
  SheetView::OpenOptions options;
  options.address = address;
  for (const SheetHistoryEntry& h : history_) {
    if (h.sheet == address) {
      options.position = SheetPosition{h.column, h.row, h.leftColumn, h.topRow};
      break;
    }
  }
  options.fontsChanged = fontsChanged_;
  sheets_->Open(KeyOfAddress(address), options);
  fontsChanged_ = false;
  openAddress_ = address;
  // Commands that depend on the open sheet (Print current sheet, Ctrl+P).
  if (menu_) SendMessage(msg::kRefreshMenuStates);
  cuiGrid* grid = sheets_->Grid();
  if (focusOnGrid_ && grid && grid->isEnabled())
    sheets_->FocusGrid();
  else if (tree_)
    tree_->setFocus();
}

void EditorFrame::CloseCurrentSheet() {
  if (!sheets_ || !sheets_->IsOpen()) return;
  if (sheets_->isVisible()) {
    const SheetPosition p = sheets_->Position();
    std::erase_if(history_, [&](const SheetHistoryEntry& h) { return h.sheet == openAddress_; });
    history_.insert(history_.begin(), SheetHistoryEntry{openAddress_, p.col, p.row, p.leftCol, p.topRow});
    focusOnGrid_ = !(tree_ && form_ && form_->focusWidget() == tree_.data());
  }
  sheets_->Close();
  openAddress_.clear();
  // The grid's popup items mirrored into the Edit menu act through the
  // grid: they go with it, and the menu shows its empty entry again.
  if (menu_) {
    SendMessage(msg::kRemoveMirroredItems, 0, CL_Menu_Edit_Top);
    SendMessage(msg::kRefreshMenuStates);
  }
}

bool EditorFrame::CanPrintCurrent() const {
  return HasOpenSheet() && sheets_->CurrentSheet()->PrintableQuery();
}

int EditorFrame::EditMenuItemCount() const {
  if (!menu_) return -1;
  const MenuItem* edit = menu_->Builder().FindByLabel(CL_Menu_Edit_Top);
  if (!edit) return -1;
  // The items the Edit menu mirrors (its own, Undo and Redo, stay).
  return static_cast<int>(std::count_if(edit->Children().begin(), edit->Children().end(),
                                        [](const auto& item) { return item->mirrored; }));
}

void EditorFrame::RunCommand(int label, int index, const std::string& option) {
  if (label == CL_Menu_Edit_Top) {
    // The Edit menu is empty: it shows the popup key's "no item" entry.
    if (menu_ && !option.empty())
      Bus().SendText(msg::kAddPopupItems, reinterpret_cast<std::intptr_t>(&menu_->Builder()),
                     CL_Menu_Edit_Top, option);
    return;
  }
  switch (label) {
    case CL_Menu_File_Print_Current:
      if (print_) print_->PrintCurrent();
      return;
    case CL_Menu_File_Print_All:
      if (print_) print_->PrintAll();
      return;
    case CL_Help_Contents: return help_->ShowContents();
    case CL_Menu_Clone_Read: return clone_->Read();
    case CL_Menu_Clone_Write: return clone_->Write();
    case CL_Menu_Clone_Info:
      // Index 1: the Clone menu's item that opens the backup folder.
      if (index == kCloneInfoBackupFolder) return clone_->OpenBackupFolder();
      return clone_->ShowInfo();
    case CL_Menu_Port_Usb: return clone_->SelectPort();
    case CL_Menu_Port_Com: clone_->SetDevicePath(""); break;  // the number names the port
    default: break;
  }
  ModelFrame::RunCommand(label, index, option);
}

void EditorFrame::ShowHelpFor(int label) { help_->ShowTopicOf(label); }

void EditorFrame::OpenAboutBox() { help_->OpenAboutBox(); }

void EditorFrame::OpenMakerTool(int messageType) {
  if (!form_) return;
  if (messageType == msg::kMakerTool5) cuiDebugWin::Open(form_);
  if (messageType == msg::kMakerTool6) cuiEeDebugWin::Open(form_, &treeImages_);
}

void EditorFrame::ShowDebugCompare(const std::vector<std::string>& lines) {
  if (!form_) return;
  QWidget* area = form_->RightPanel();
  ShowDebugCompareWindow(form_, QRect(area->mapToGlobal(QPoint(0, 0)), area->size()), lines);
}

void EditorFrame::ChannelListToggle(int flip) {
  ModelFrame::ChannelListToggle(flip);
  if (!HasOpenSheet()) return;
  cuiGrid* grid = sheets_->Grid();
  Sheet* sheet = sheets_->CurrentSheet();
  if (grid == nullptr || !sheet->HasSlots()) return;
  // The cell the cursor is on, and the slot to show in the view now chosen.
  const CellDescriptor& at = sheet->CellAt(grid->Model().Col(), grid->Model().Row());
  const int category = at.category, label = at.label;
  int slot = at.index;
  if (category == CT_IntCh || category == CT_UsaCh || category == CT_CanCh)
    slot = ChannelListTargetSlot(Current(), static_cast<RecordKind>(KindOfCategory(category)), slot);
  const std::string address = openAddress_;  // closing the sheet clears it
  OpenSheet(address);
  grid = sheets_->Grid();
  if (grid != nullptr && grid->FocusCell(category, label, slot)) {
    // The reopened sheet keeps its scroll position, which belonged to the
    // other view: the cursor is brought into sight.
    grid->Model().ScrollIntoView(grid->Model().Col(), grid->Model().Row());
    grid->SyncScrollBars();
  }
}

void EditorFrame::HistoryMoved(const EepromImage& previous) {
  if (!HasOpenSheet()) return;
  const std::string address = openAddress_;  // closing the sheet clears it
  OpenSheet(address);
  if (!HasOpenSheet()) return;
  cuiGrid* grid = sheets_->Grid();
  int col = 0, row = 0;
  if (grid != nullptr && FirstChangedCell(*sheets_->CurrentSheet(), Current(), previous, col, row)) {
    grid->FocusTo(col, row, true);
    grid->SyncScrollBars();
  }
}

bool EditorFrame::UsesDevicePath() const { return clone_ && !clone_->DevicePath().empty(); }

int EditorFrame::CloneInfoModel() const { return clone_->Info().ModelIndex(); }
int EditorFrame::CloneInfoRevision() const { return clone_->Info().Revision(); }
std::string EditorFrame::CloneInfoComment() const {
  std::string c = clone_->Info().Comment();
  c.resize(16, ' ');
  return c;
}

}  // namespace twk
