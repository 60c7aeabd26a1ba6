// A marked cell says why when the mouse rests on it, in the words validate
// prints (the rule's text from the resources): the editor on the offscreen
// platform, the INT sheet opened from the tree, the mouse moved over the
// cells as a person moves it.
#include <QApplication>
#include <QTest>
#include <QToolTip>

#include "common/qt/EditorFixture.h"
#include "data/ItemRecord.h"
#include "sheet/Sheet.h"
#include "sheet/qt/cuiGrid.h"

using namespace twk;

namespace {

constexpr int kColMarks = 1;  // the INT sheet's P/C column; row 1 + n shows slot n

// The viewport position of a cell's middle, the cell scrolled into view.
QPoint MiddleOf(cuiGrid* grid, int col, int row) {
  grid->FocusTo(col, row, true);
  const Rect r = grid->Model().CellRect(col, row);
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

class CellMarkTooltipTest : public QObject {
  Q_OBJECT
 private slots:
  void aMarkedCellSaysWhyAndAnOtherCellSaysNothing() {
    test::EditorFixture e;
    // INT 16 (slot 32), the priority channel, taken out of use: an error.
    ItemRecord rec(&e.frame->Current());
    rec.Load(RecordKind::IntChannel, 32);
    rec.flags |= ItemRecord::kFlagNotInUse;
    rec.StoreAndReload();
    QVERIFY(e.OpenByTree("INT channels", "GI_Sheet_IntCh"));
    cuiGrid* grid = e.frame->Sheets()->Grid();
    QVERIFY(grid != nullptr);

    const QString why = QString::fromLatin1(e.mainText.GetLine("GI_AppInd_MarkReason", 0));
    QVERIFY(!why.isEmpty());
    const QPoint marked = MiddleOf(grid, kColMarks, 1 + 32);
    QTest::mouseMove(grid->viewport(), marked);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), why, 5000);

    // A cell without a mark shows no tooltip.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint plain = MiddleOf(grid, kColMarks, 1 + 12);  // INT 6
    QTest::mouseMove(grid->viewport(), plain);
    QTest::qWait(1500);
    QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
  }
};

QTEST_MAIN(CellMarkTooltipTest)
#include "CellMarkTooltipTest.moc"
