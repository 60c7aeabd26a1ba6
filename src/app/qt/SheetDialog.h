// The dialog helpers: the placement of dialog windows, and the sheet dialog,
// a small window that shows one read-only sheet with a single close button
// (Clone Info). It is sized from the built sheet so
// that the whole grid shows without scroll bars, placed over its owner and
// wholly on the work area, and keeps the owner disabled while it exists.
#pragma once

#include <string>

class QDialog;
class QWidget;

namespace twk {

class ImageList;
class TextStore;

// Centres a dialog over its owner, then moves it wholly onto the work area.
// Its frame (not yet known before it is shown) is taken as large as the
// owner's.
void PlaceDialogOver(QWidget* dialog, QWidget* owner);

// Creates and shows the sheet dialog (not modal); it deletes itself when closed
// (its button, Escape, Enter or the close box) and then enables the owner
// again and gives it the focus.
QDialog* OpenSheetDialog(QWidget* owner, const std::string& caption, TextStore& store,
                         const std::string& sheetKey, ImageList* images);

}  // namespace twk
