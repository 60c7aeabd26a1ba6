/*
 * Implements DataEnv and its action helpers. The constructor loads the shipped main and help text
 * files, installs them, the indexed selection lists and the fake hooks globally, loads the initial
 * clone file into the hooks' image, normalizes it and keeps a copy in initial. The destructor
 * reinstalls the saved hooks and lists and uninstalls the text stores. Each helper turns a
 * category, label and index into a cell descriptor and runs one interactive action through
 * HandleLabel with the hooks.
 */
#include <gtest/gtest.h>

#include "data/DataTestSupport.h"

#include "data/Normalize.h"
#include "file/CloneOpen.h"
#include "sheet/CellActions.h"

namespace twk::test {

// lists_ is built on main_, so selection lists come from the main text store.
DataEnv::DataEnv() : lists_(&main_) {
  main_.SetFile((BinDir() / "TWK208.OVL").string());
  help_.SetFile((BinDir() / "TWK208H.OVL").string());
  SetTextStores(&main_, &help_);
  prevLists_ = codec::SetSelectionLists(&lists_);
  prevHooks_ = SetDocumentHooks(&hooks);
  // Resizing zeroes the image to kModelSize bytes before the clone file is loaded into it.
  hooks.image.Resize(EepromImage::kModelSize);
  const int rc = LoadCloneFile((BinDir() / "TWK208_Initial.cln").string(), EepromImage::kModelSize,
                               hooks.image, nullptr);
  EXPECT_EQ(rc, 0) << "the initial clone file loads";
  // The image is normalized against a copy of itself.
  NormalizeImage(hooks.image, EepromImage(hooks.image), 0);
  // initial keeps the normalized image so tests can compare the edited bytes with it.
  initial.Assign(hooks.image);
}

DataEnv::~DataEnv() {
  SetDocumentHooks(prevHooks_);
  codec::SetSelectionLists(prevLists_);
  SetTextStores(nullptr, nullptr);
}

namespace {

// Actions as the grid sends them (interactive: keys count).
CellActions GridActions(FakeHooks& hooks) { return CellActions({&HandleLabel, &hooks}, true); }

// Collects the return code, the output text and the cell context of an action.
DataEnv::Result ResultOf(const CellActionResult& a) { return {a.result, a.Output(), a.ctx}; }

}  // namespace

// Uses the non-interactive actions, as when a sheet paints its cells, so the result is display
// text only.
std::string DataEnv::Show(int category, int label, int index) {
  CellDescriptor d = CellActions::CellOf(category, label, index);
  return Displaying(hooks).Show(d).Output();
}

std::uint8_t DataEnv::Marks(int category, int label, int index) {
  return MarksOf(category, label, index, &hooks);
}

DataEnv::Result DataEnv::Key(int category, int label, int index, int key) {
  CellDescriptor d = CellActions::CellOf(category, label, index);
  return ResultOf(GridActions(hooks).Key(d, key));
}

DataEnv::Result DataEnv::Commit(int category, int label, int index, const std::string& text) {
  CellDescriptor d = CellActions::CellOf(category, label, index);
  return ResultOf(GridActions(hooks).Commit(d, text));
}

DataEnv::Result DataEnv::Choose(int category, int label, int index, int value) {
  CellDescriptor d = CellActions::CellOf(category, label, index);
  return ResultOf(GridActions(hooks).Choose(d, value));
}

DataEnv::Result DataEnv::Command(int category, int label, int index, int command, int lo, int hi) {
  CellDescriptor d = CellActions::CellOf(category, label, index);
  return ResultOf(GridActions(hooks).Command(d, command, lo, hi));
}

// Returns the first line of the key's section in the main store.
std::string DataEnv::StatusOf(const char* key) const { return MainText().GetLine(key, 0); }

}  // namespace twk::test
