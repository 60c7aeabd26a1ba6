/*
 * Gathers every module's list of the resource keys it reads into one vector for the lint checks.
 * Each module contributes a function returning its KeyUse entries, and AllRequiredKeys appends
 * them in a fixed order.
 */
#include "lint/RequiredKeys.h"

#include "app/HelpCommands.h"
#include "app/MainFrame.h"
#include "app/MakerMode.h"
#include "app/ModelSelection.h"
#include "clone/CloneBackups.h"
#include "clone/CloneCommandKeys.h"
#include "clone/PortDiagnosis.h"
#include "clone/SerialPorts.h"
#include "clone/cmcCloneControl.h"
#include "data/Codecs.h"
#include "data/LabelHandler.h"
#include "data/MarineAdvice.h"
#include "data/SheetCsv.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"
#include "print/PrintLayout.h"
#include "sheet/ColumnWidths.h"
#include "text/HelpFile.h"
#include "tools/BitField.h"
#include "tools/DebugWindows.h"

namespace twk {

std::vector<KeyUse> AllRequiredKeys() {
  std::vector<KeyUse> keys;
  // Entries are appended as they come, so one key may appear several times; LintRequiredKeys
  // merges them per file and key and keeps the largest line count.
  auto add = [&keys](std::vector<KeyUse> more) { keys.insert(keys.end(), more.begin(), more.end()); };
  add(ResourceBaseKeys());
  add(CloneFileKeys());
  add(InitialFileKeys());
  add(CloneKeys());
  add(CloneCommandKeys());
  add(SerialPortKeys());
  add(PortHintKeys());
  add(BackupKeys());
  add(MainFrameKeys());
  add(codec::CodecKeys());
  add(ColumnWidthKeys());
  add(LabelHandlerKeys());
  add(MarineAdviceKeys());
  add(SheetCsvKeys());
  add(PrintKeys());
  add(HelpKeys());
  add(HelpCommandKeys());
  add(MakerModeKeys());
  add(ModelSelectionKeys());
  add(BitFieldKeys());
  add(DebugWindowKeys());
  // Each module appends its list here: add(ModuleKeys());
  return keys;
}

}  // namespace twk
