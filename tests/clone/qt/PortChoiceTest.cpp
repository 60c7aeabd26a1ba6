// The port list and the cable search of the Other port dialog, over scripted
// lists of present ports, answered through their buttons.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "clone/qt/PortChoice.h"
#include "text/TextStore.h"

using namespace twk;

namespace {

SerialPortInfo Port(const char* device, int com, const char* product = "") {
  SerialPortInfo p;
  p.device = device;
  p.comPort = com;
  p.product = product;
  return p;
}

// Hands out the lists in turn; the last one stays.
struct Script {
  std::vector<std::vector<SerialPortInfo>> lists;
  std::size_t next = 0;
  int calls = 0;
  PortLister Lister() {
    return [this] {
      ++calls;
      const auto& l = lists[std::min(next, lists.size() - 1)];
      if (next + 1 < lists.size()) ++next;
      return l;
    };
  }
};

}  // namespace

class PortChoiceTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    static TextStore mainText, helpText;
    QVERIFY(mainText.SetFile(TWK208_SOURCE_DIR "/resources/TWK208.OVL"));
    SetTextStores(&mainText, &helpText);
  }

  void listShowsThePortsAndKeepsTheChoice() {
    std::vector<SerialPortInfo> present = {Port("/dev/ttyS0", 1),
                                           Port("/dev/ttyUSB0", 5, "USB-Serial Controller")};
    PortListBox list([&] { return present; }, nullptr);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(1)->text(), QString("USB-Serial Controller (/dev/ttyUSB0) - COM5"));
    std::vector<std::string> chosen;
    connect(&list, &PortListBox::PortChosen, [&](const SerialPortInfo& p) { chosen.push_back(p.device); });
    QVERIFY(list.Choose("", 5));  // by COM number
    QCOMPARE(chosen, std::vector<std::string>{"/dev/ttyUSB0"});
    QCOMPARE(PortEntryValue(*list.Chosen()), std::string("5"));
    // A cable plugged in while the list is up: the list follows, the
    // choice stays, and rebuilding the list chooses nothing by itself.
    present.insert(present.begin() + 1, Port("/dev/ttyACM0", 133));
    present.push_back(Port("/dev/ttyAMA0", 0));
    QVERIFY(list.Refresh());
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.Chosen()->device, std::string("/dev/ttyUSB0"));
    QCOMPARE(chosen.size(), std::size_t(1));
    QVERIFY(!list.Refresh());  // nothing changed
    QVERIFY(list.Choose("/dev/ttyAMA0"));
    QCOMPARE(PortEntryValue(*list.Chosen()), std::string("/dev/ttyAMA0"));  // no COM number: the path
    QVERIFY(!list.Choose("/dev/ttyUSB9"));
    // No port at all: one entry saying so, not choosable.
    present.clear();
    QVERIFY(list.Refresh());
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->flags(), Qt::NoItemFlags);
    QVERIFY(!list.Chosen());
  }

  void findMyCable() {
    Script s;
    s.lists = {{Port("/dev/ttyS0", 1)},                            // unplugged, Next pressed
               {Port("/dev/ttyS0", 1)},                            // still waiting
               {Port("/dev/ttyS0", 1), Port("/dev/ttyUSB1", 6)}};  // plugged in
    CableSearchDialog dlg(s.Lister(), nullptr);
    dlg.open();
    auto* next = dlg.findChild<QPushButton*>("CableSearchNext");
    QVERIFY(next && next->isVisible());
    QVERIFY(dlg.findChild<QLabel*>("CableSearchText")->text().startsWith("Unplug"));
    QCOMPARE(s.calls, 0);  // nothing is read before the cable is out
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(!next->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dlg.Found().has_value(), 5000);
    QCOMPARE(dlg.Found()->device, std::string("/dev/ttyUSB1"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }

  void findMyCableGivesUpAndTriesAgain() {
    Script s;
    s.lists = {{Port("/dev/ttyS0", 1)}};
    CableSearchDialog dlg(s.Lister(), nullptr, /*timeoutMs=*/500);
    dlg.open();
    auto* next = dlg.findChild<QPushButton*>("CableSearchNext");
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(next->isVisible(), 5000);  // gave up
    const QString text = dlg.findChild<QLabel*>("CableSearchText")->text();
    QVERIFY2(text.startsWith("No new serial port appeared."), qPrintable(text));
    QCOMPARE(next->text(), QString("Try &again"));
    QVERIFY(!dlg.Found());
    QVERIFY(dlg.isVisible());
    s.lists.push_back({Port("/dev/ttyS0", 1), Port("/dev/ttyACM0", 133)});
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dlg.Found().has_value(), 5000);
    QCOMPARE(dlg.Found()->comPort, 133);
  }

  void cancelChoosesNothing() {
    Script s;
    s.lists = {{Port("/dev/ttyS0", 1)}, {Port("/dev/ttyS0", 1), Port("/dev/ttyUSB0", 5)}};
    CableSearchDialog dlg(s.Lister(), nullptr);
    dlg.open();
    QTest::mouseClick(dlg.findChild<QPushButton*>("CableSearchCancel"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.Found());
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PortChoiceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "PortChoiceTest.moc"
