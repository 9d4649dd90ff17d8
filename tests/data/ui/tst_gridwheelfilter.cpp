/*
 * Checks the application-wide wheel filter that turns wheel notches over a grid's viewport into
 * moves of the current row. One filter is installed in initTestCase and stays on the application.
 * Each test builds a shown view on the shared 30-row model with row 5 current, then sends
 * synthetic wheel events through turnWheel. A notch is 120 units: negative moves down, positive
 * up, partial turns add up, and moving stops at the first row. Modified, horizontal and scroll-bar
 * wheel events keep their usual effect, and the wheelMovesCurrentRow property decides which views
 * take part.
 */
#include "data/ui/GridWheelFilter.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void turnWheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool sideways = false)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
    // There is no pixel delta, only an angle delta. sendEvent delivers the event synchronously, so
    // the application filter has acted by the time it returns.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TestGridWheelFilter : public QObject {
    Q_OBJECT

    QStandardItemModel m_model{30, 2};
    GridWheelFilter *m_filter = nullptr;

    template <typename View> std::unique_ptr<View> viewAtRow(int row)
    {
        auto view = std::make_unique<View>();
        view->setModel(&m_model);
        view->resize(300, 200);
        // Shown and sized so the viewport has real geometry for the wheel position.
        view->show();
        view->setCurrentIndex(m_model.index(row, 0));
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (int r = 0; r < m_model.rowCount(); ++r)
            m_model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        // Installed once for the whole run, with the application as its parent.
        m_filter = GridWheelFilter::installOnApplication();
        QCOMPARE(m_filter->parent(), QCoreApplication::instance());
    }

    void wheelMovesTheCurrentRow_data()
    {
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("expectedRow");
        QTest::newRow("one notch down") << QList<int>{-120} << 6;
        QTest::newRow("one notch up") << QList<int>{120} << 4;
        QTest::newRow("three notches down") << QList<int>{-120, -120, -120} << 8;
        // A single event of 240 counts as two notches, so row 5 becomes 7.
        QTest::newRow("a double notch at once") << QList<int>{-240} << 7;
        QTest::newRow("half notches add up") << QList<int>{-60, -60} << 6;
        QTest::newRow("half a notch does nothing") << QList<int>{-60} << 5;
        QTest::newRow("turning back starts afresh") << QList<int>{-60, 60} << 5;
        QTest::newRow("down then up") << QList<int>{-120, 120} << 5;
        // Eight notches up from row 5 reach row 0 after five; the other three have no effect.
        QTest::newRow("stops at the first row") << QList<int>{120, 120, 120, 120, 120, 120, 120, 120} << 0;
    }
    void wheelMovesTheCurrentRow()
    {
        QFETCH(QList<int>, turns);
        QFETCH(int, expectedRow);
        auto grid = viewAtRow<QTableView>(5);
        const int scrolled = grid->verticalScrollBar()->value();
        for (const int delta : std::as_const(turns))
            turnWheel(grid->viewport(), delta);
        QCOMPARE(grid->currentIndex().row(), expectedRow);
        QCOMPARE(grid->currentIndex().column(), 0);
        // When every turn was under a notch and the row stayed put, the view must not have
        // scrolled either, so the partial turns were consumed rather than passed on.
        const bool lessThanANotch = std::all_of(turns.cbegin(), turns.cend(), [](int delta) { return std::abs(delta) < 120; });
        if (lessThanANotch && expectedRow == 5)
            QCOMPARE(grid->verticalScrollBar()->value(), scrolled); // nor did the view scroll
    }

    void otherWheelUsesAreKept()
    {
        auto grid = viewAtRow<QTableView>(5);
        turnWheel(grid->viewport(), -120, Qt::ControlModifier);
        turnWheel(grid->viewport(), -120, Qt::NoModifier, true);
        QCOMPARE(grid->currentIndex().row(), 5);

        // Over the scroll bar the wheel still scrolls.
        const int before = grid->verticalScrollBar()->value();
        // Sent to the scroll bar instead of the viewport; a negative delta scrolls down and raises
        // the value.
        turnWheel(grid->verticalScrollBar(), -120);
        QCOMPARE(grid->currentIndex().row(), 5);
        QVERIFY(grid->verticalScrollBar()->value() > before);
    }

    void whichViewsTakePart()
    {
        // A list view does not take part until its wheelMovesCurrentRow property is set true, and
        // a table opts out when the same property is set false.
        auto list = viewAtRow<QListView>(5);
        turnWheel(list->viewport(), -120);
        QCOMPARE(list->currentIndex().row(), 5);

        list->setProperty("wheelMovesCurrentRow", true);
        turnWheel(list->viewport(), -120);
        QCOMPARE(list->currentIndex().row(), 6);

        auto grid = viewAtRow<QTableView>(5);
        grid->setProperty("wheelMovesCurrentRow", false);
        turnWheel(grid->viewport(), -120);
        QCOMPARE(grid->currentIndex().row(), 5);
    }
};

QTEST_MAIN(TestGridWheelFilter)
#include "tst_gridwheelfilter.moc"
