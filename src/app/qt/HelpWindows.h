// The windows of the Help menu for the editor's frame: the help window
// (Help > Contents, and Help on this item / F1 on a cell at the topic of
// the cell's label) and the about box. Missing help files are reported in
// a message box.
#pragma once

#include <QPointer>
#include <memory>

#include "app/qt/AboutBox.h"
#include "app/qt/HelpWindow.h"

namespace twk {

class MainFrame;

class HelpWindows {
 public:
  explicit HelpWindows(MainFrame& frame, SettingsBackend& settings);
  ~HelpWindows();

  // The main window (owner of the about box, where the help first appears).
  void SetMainWindow(QWidget* window) { main_ = window; }

  void ShowContents();
  // The topic of a cell label (0, the contents, when it has none).
  void ShowTopicOf(int label);
  void ShowTopic(int context);
  // kMainFrame: a new about box.
  void OpenAboutBox();
  // The program ends: the help window closes (keeping its placement).
  void Close();

  HelpWindow* Help() const { return help_.get(); }
  AboutBox* About() const { return about_; }

 private:
  // The help window over the help file; nullptr when the file cannot be read.
  HelpWindow* Ready();

  MainFrame& frame_;
  SettingsBackend& settings_;
  QPointer<QWidget> main_;
  std::unique_ptr<HelpWindow> help_;
  QPointer<AboutBox> about_;
};

}  // namespace twk
