#include "app/qt/ProgramIcon.h"

// Outside the namespace, as the resource's initialiser is.
static void InitIconResource() { Q_INIT_RESOURCE(twk208_icons); }

namespace twk {

QIcon ProgramIcon() {
  InitIconResource();
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/twk208/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace twk
