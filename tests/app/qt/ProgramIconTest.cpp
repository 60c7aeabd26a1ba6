// The program's icon: every size is compiled in, and the editor's windows
// carry it.
#include <QTest>

#include "app/qt/Application.h"
#include "app/qt/ProgramIcon.h"

class ProgramIconTest : public QObject {
  Q_OBJECT
 private slots:
  void everySizeIsThere() {
    const QIcon icon = twk::ProgramIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const QPixmap p = icon.pixmap(QSize(size, size));
      QCOMPARE(p.size(), QSize(size, size));
      // Drawn, not empty: the middle of the radio is opaque.
      QVERIFY(p.toImage().pixelColor(size / 2, size / 2).alpha() > 200);
    }
  }
  void windowsCarryIt() {
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().availableSizes().size(), 8);
    QWidget w;
    QCOMPARE(w.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QCOMPARE(QGuiApplication::desktopFileName(), QString(twk::kDesktopFileName));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  twk::Application app(argc, argv);
  ProgramIconTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ProgramIconTest.moc"
