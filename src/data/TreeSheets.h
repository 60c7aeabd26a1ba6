// Which nodes of the navigation tree show, the one rule of the tree and of
// the headless sheet list (export, print, validation, the CLI's sheets): a
// node's cell carries user flags, and a flagged node shows only while its
// condition holds.
//   Flag1  the USA plan switch is on      Flag4  the model index is 0
//   Flag2  the CANADA plan switch is on   Flag0  maker mode is on
//   Flag3  the weather plan switch is on
// Nodes without these flags always show.
#pragma once

namespace twk {

class EepromImage;
struct CellDescriptor;

struct TreeConditions {
  int planSwitches = 0;  // the plan switch byte of the image
  int modelIndex = 0;
  bool makerMode = false;
};

// The conditions for `image` (its plan switches; 0 when it is too short).
TreeConditions TreeConditionsOf(const EepromImage& image, int modelIndex, bool makerMode);

// Whether nodes that carry user flag `flag` (0..7) show.
bool TreeFlagShown(int flag, const TreeConditions& conditions);
// Whether a node with cell `cell` shows: each of its user flags shows.
bool TreeNodeShown(const CellDescriptor& cell, const TreeConditions& conditions);

}  // namespace twk
