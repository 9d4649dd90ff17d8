/*
 * Tests the shared window helpers against ResetTable, a three-column model that reloads its rows
 * with a model reset, and Panel, a search panel laid out as the reservation window lays out its
 * own. Panel checks one criterion up front and spies on searchRequested, so each test can tell a
 * user's keystroke from a change the window makes in code, and can count searches. The grid tests
 * attach WindowKit handlers, drive them with real key events and read back the rows reached or the
 * column widths after each reset. The layout tests run ColumnLayoutStore over files in one
 * temporary folder that lives as long as the test object, each under its own file name.
 */
#include "widgets/ColumnLayoutStore.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A table whose rows are replaced with a model reset, as a shared dataset reloads.
class ResetTable : public QAbstractTableModel {
public:
    explicit ResetTable(QList<QStringList> rows = {})
        : m_rows(std::move(rows))
    {
    }

    void reload(const QList<QStringList> &rows)
    {
        // Swapping the rows between beginResetModel and endResetModel makes attached views see a
        // model reset rather than row inserts; the column and layout tests below depend on that
        // reset to refit widths or reapply a saved layout.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_rows.size()); }
    // Always three columns, whatever the row holds: data() reads cells with QStringList::value, so
    // a short row gives empty cells instead of reading out of range.
    int columnCount(const QModelIndex & = {}) const override { return 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows.at(index.row()).value(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal display headers get titles; value() returns an empty string for any
        // section past 2, and every other role or orientation gets an empty QVariant.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringList{u"名称"_s, u"数量"_s, u"备注"_s}.value(section);
        return {};
    }

private:
    QList<QStringList> m_rows;
};

// Short one-character values that give a narrow baseline width for the column-fitting tests.
const QList<QStringList> ThreeRows{{u"a"_s, u"1"_s, u"x"_s}, {u"b"_s, u"2"_s, u"y"_s}, {u"c"_s, u"3"_s, u"z"_s}};

// The search panel the reservation window builds, on its own.
struct Panel {
    QWidget window;
    // Members initialise in declaration order, so window must come before panel, and each
    // criterion before the field added with it; panel is parented to window, which deletes it.
    SearchPanel *panel = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, &window);
    QRadioButton *rbddh = panel->addCriterion(u"rbddh"_s, u"定单号"_s, 0, 0);
    QSpinBox *edtddh = panel->addNumber(u"edtddh"_s, 1, 32767, 0, 1);
    QRadioButton *rbxlxm = panel->addCriterion(u"rbxlxm"_s, u"新郎姓名"_s, 0, 2);
    QLineEdit *edtxlxm = panel->addText(rbxlxm, u"edtxlxm"_s, 0, 3);
    QRadioButton *rbxnxm = panel->addCriterion(u"rbxnxm"_s, u"新娘姓名"_s, 0, 4);
    QLineEdit *edtxnxm = panel->addText(rbxnxm, u"edtxnxm"_s, 0, 5);
    QRadioButton *rbhlsj = panel->addCriterion(u"rbhlsj"_s, u"婚礼日期"_s, 1, 0);
    SearchPanel::DateRange dates = panel->addDateRange(u"dtphlrqf"_s, u"dtphlrqt"_s, 1, 1, 3);
    QComboBox *shop = panel->addShop(u"cbbfdbh"_s, 1, 4);
    QRadioButton *rbddzt = panel->addCriterion(u"rbddzt"_s, u"定单状态"_s, 0, 6);
    QComboBox *cbbddzt = panel->addChoice(rbddzt, u"cbbddzt"_s, {u"生效"_s, u"修改"_s, u"过期"_s}, 0, 7);
    QPushButton *btnselect = panel->addSearchButton(u"btnselect"_s, u"查询"_s, 1, 7);
    // Constructed after every widget is added, so the spy counts only searches emitted once the
    // panel is complete.
    QSignalSpy searches{panel, &SearchPanel::searchRequested};

    Panel()
    {
        // A known checked criterion at the start lets each test see whether an action moved the
        // check somewhere else.
        rbhlsj->setChecked(true);
        // Shown so that setFocus and the simulated key events reach the widgets.
        window.show();
    }
};

} // namespace

class TestWindowKit : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void typingChoosesTheCriterion_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("criterion");
        QTest::newRow("groom") << u"edtxlxm"_s << u"rbxlxm"_s;
        QTest::newRow("bride") << u"edtxnxm"_s << u"rbxnxm"_s;
    }
    // keyClicks sends real key events, which must check the field's criterion without emitting a
    // search; the setText that follows must not.
    void typingChoosesTheCriterion()
    {
        QFETCH(QString, field);
        QFETCH(QString, criterion);
        Panel p;
        auto *edit = p.window.findChild<QLineEdit *>(field);
        edit->setFocus();
        QTest::keyClicks(edit, u"Li"_s);
        QCOMPARE(p.panel->checkedCriterion()->objectName(), criterion);
        QCOMPARE(p.searches.size(), 0); // typing alone never searches
        // Text set by the window itself chooses nothing.
        p.rbhlsj->setChecked(true);
        edit->setText(u"Wang"_s);
        QCOMPARE(p.panel->checkedCriterion(), p.rbhlsj);
    }

    void pickingAnItemChoosesTheCriterion()
    {
        Panel p;
        QCOMPARE(p.cbbddzt->currentText(), u"生效"_s);
        // Set by the window itself: no criterion chosen.
        p.cbbddzt->setCurrentIndex(2);
        QCOMPARE(p.panel->checkedCriterion(), p.rbhlsj);
        p.cbbddzt->setFocus();
        // Up from index 2 goes to index 1, the second item, and, being a user action, checks
        // rbddzt.
        QTest::keyClick(p.cbbddzt, Qt::Key_Up);
        QCOMPARE(p.cbbddzt->currentText(), u"修改"_s);
        QCOMPARE(p.panel->checkedCriterion(), p.rbddzt);
        QCOMPARE(p.searches.size(), 0);
    }

    void enterSearchesOnce_data()
    {
        QTest::addColumn<QString>("field");
        for (const QString &name :
             {u"edtddh"_s, u"edtxlxm"_s, u"edtxnxm"_s, u"dtphlrqf"_s, u"dtphlrqt"_s, u"cbbfdbh"_s, u"cbbddzt"_s})
            QTest::newRow(qPrintable(name)) << name;
    }
    // Runs once for each field named in enterSearchesOnce_data: Return in any of them emits
    // exactly one search.
    void enterSearchesOnce()
    {
        QFETCH(QString, field);
        Panel p;
        auto *widget = p.window.findChild<QWidget *>(field);
        QVERIFY(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        QCOMPARE(p.searches.size(), 1);
        QCOMPARE(p.panel->checkedCriterion(), p.rbhlsj); // Enter chooses no criterion
        // The search button is no default button: Enter never presses it as well.
        QVERIFY(!p.btnselect->isDefault() && !p.btnselect->autoDefault());
        // A click on the button adds one search of its own, bringing the count from 1 to 2.
        p.btnselect->click();
        QCOMPARE(p.searches.size(), 2);
    }

    // Enter opens the current row once, as a double-click does; the key goes no further.
    void enterOpensTheRow()
    {
        QWidget window;
        QTableView *grid = WindowKit::makeGrid(u"dbgrd1"_s, &window);
        ResetTable table(ThreeRows);
        grid->setModel(&table);
        QList<int> opened;
        // The callback reads currentIndex when it runs, so opened records the row that was current
        // at each Enter.
        WindowKit::openRowOnEnter(grid, [&] { opened << grid->currentIndex().row(); });
        window.show();
        grid->setFocus();
        grid->setCurrentIndex(table.index(1, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        // Key_Enter (the keypad key) counts as Return does, so row 1 is recorded twice: {1, 1}.
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(opened, (QList<int>{1, 1}));
        QTest::keyClick(grid, Qt::Key_Down); // other keys move as usual and open nothing
        // Down from row 1 lands on row 2.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(opened.size(), 2);
    }

    // Moving through the rows with the keyboard clicks each row reached, once.
    void keyboardSelectionClicks()
    {
        QWidget window;
        QTableView *grid = WindowKit::makeGrid(u"dbgrd2"_s, &window);
        ResetTable table(ThreeRows);
        grid->setModel(&table);
        QList<int> clicked;
        WindowKit::clickOnKeyboardSelection(grid, [&](const QModelIndex &row) { clicked << row.row(); });
        window.show();
        grid->setFocus();
        // Selecting row 0 already counts as a click, which gives the leading 0; Down, Down, Up
        // then give 1, 2, 1.
        grid->selectRow(0);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(clicked, (QList<int>{0, 1, 2, 1}));
        grid->clearSelection(); // nothing selected: nothing clicked
        QCOMPARE(clicked.size(), 4);
    }

    // A reload brings longer values: the columns are fitted again, within reason, and the last
    // one still takes the rest of the grid.
    void columnsFollowEachReset()
    {
        QWidget window;
        // A fixed 900-pixel width gives a known viewport, so the half-width cap and the stretched
        // last column can be measured.
        window.resize(900, 300);
        QTableView *grid = WindowKit::makeGrid(u"dbgrd1"_s, &window);
        grid->resize(900, 300);
        ResetTable table(ThreeRows);
        grid->setModel(&table);
        WindowKit::fitColumnsOnReset(grid);
        window.show();
        // Reloading the same rows fires the first reset after fitColumnsOnReset was attached, so
        // narrow is the width fitted to the one-letter values.
        table.reload(ThreeRows);
        QHeaderView *header = grid->horizontalHeader();
        const int narrow = header->sectionSize(0);

        table.reload({{u"玫瑰花门与拱门布置"_s, u"1"_s, u"x"_s}});
        const int wider = header->sectionSize(0);
        QVERIFY2(wider > narrow, qPrintable(u"%1 → %2"_s.arg(narrow).arg(wider)));

        // 300 characters would need far more than half the viewport; the width must still grow,
        // yet stay under half the viewport width.
        table.reload({{QString(300, u'长'), u"1"_s, u"x"_s}});
        QVERIFY(header->sectionSize(0) > wider);
        QVERIFY2(header->sectionSize(0) < grid->viewport()->width() / 2, "a very long value is cut short");
        QVERIFY(header->stretchLastSection());
        // The right edge of the last column meets the viewport's right edge: the stretched section
        // takes all the width the first two leave.
        QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), grid->viewport()->width());
    }

    void layoutRoundTrip()
    {
        // fileFor builds the folder, a dbgridwidth subfolder, then the file name, as the
        // comparison below shows.
        const QString file = ColumnLayoutStore::fileFor(m_folder.path() + u'/', u"roundtrip.txt"_s);
        QCOMPARE(file, m_folder.path() + u"/dbgridwidth/roundtrip.txt"_s);
        ResetTable table(ThreeRows);
        {
            QTableView grid;
            grid.setModel(&table);
            ColumnLayoutStore store(&grid, file);
            store.load();
            // save() on an unchanged layout returns true and creates no file.
            QVERIFY(store.save()); // nothing changed: nothing written
            QVERIFY(!QFile::exists(file));
            grid.horizontalHeader()->resizeSection(1, 233);
            // Column 1 is resized to 233 and moved to visual position 0, two changes the second
            // store must bring back.
            grid.horizontalHeader()->moveSection(1, 0);
            // The user lets go of the header: the layout is written at once.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            // The release is sent to the header's viewport; QTRY_VERIFY polls, so the write may
            // happen later in the event loop.
            QApplication::sendEvent(grid.horizontalHeader()->viewport(), &release);
            QTRY_VERIFY(QFile::exists(file));
        }
        // A new grid and store after the first scope has ended: load() must restore the width and
        // the order from the file alone.
        QTableView grid;
        grid.setModel(&table);
        ColumnLayoutStore store(&grid, file);
        store.load();
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 233);
        QCOMPARE(grid.horizontalHeader()->visualIndex(1), 0);
        // The reset from reload must keep the loaded width and order.
        table.reload(ThreeRows); // and again after a reload
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 233);
        QCOMPARE(grid.horizontalHeader()->visualIndex(1), 0);
    }

    // Two unreadable contents: bytes that are no layout, and an empty file.
    void unreadableLayoutKeepsTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no layout") << QByteArray("not a layout");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableLayoutKeepsTheDefaults()
    {
        QFETCH(QByteArray, bytes);
        const QString file = m_folder.filePath(u"broken.txt"_s);
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(bytes);
        broken.close();

        // A 20-character value makes the fitted width of column 0 differ from Qt's default section
        // size, so the comparison shows that fitting happened.
        ResetTable table({{QString(20, u'长'), u"1"_s, u"x"_s}});
        QTableView fitted;
        fitted.setModel(&table);
        // The reference grid gets only WindowKit::fitColumns: its widths are the defaults the
        // store must keep when the file cannot be read.
        WindowKit::fitColumns(&fitted);
        QTableView grid;
        grid.setModel(&table);
        ColumnLayoutStore store(&grid, file);
        store.load();
        for (int column = 0; column < 2; ++column) {
            QCOMPARE(grid.horizontalHeader()->visualIndex(column), column);
            QCOMPARE(grid.horizontalHeader()->sectionSize(column), fitted.horizontalHeader()->sectionSize(column));
        }
        QVERIFY(store.save());
        // The file keeps its original size, so save() did not overwrite the unreadable file, even
        // an empty one.
        QCOMPARE(QFile(file).size(), bytes.size()); // nothing the user changed is written over it
    }

    // The layout goes to a temporary file that replaces the old one: a reader of the old file
    // never sees it half written.
    void layoutIsWrittenThroughATemporaryFile()
    {
        const QString file = ColumnLayoutStore::fileFor(m_folder.filePath(u"replace/"_s), u"replace.txt"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old layout");
        old.close();
        // The old file stays open for reading across the write; if it was replaced rather than
        // rewritten in place, this handle still reads the old bytes.
        QVERIFY(old.open(QIODevice::ReadOnly));

        ResetTable table(ThreeRows);
        QTableView grid;
        grid.setModel(&table);
        ColumnLayoutStore store(&grid, file);
        store.load();
        grid.horizontalHeader()->resizeSection(0, 199);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(grid.horizontalHeader()->viewport(), &release);
        // 10 is the length of "old layout"; the loop waits until the file at that path holds
        // something else.
        QTRY_VERIFY(QFile(file).size() != 10);

        QCOMPARE(old.readAll(), QByteArray("old layout")); // the old file was replaced, not rewritten
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds exactly the header's saveState bytes.
        QCOMPARE(written.readAll(), grid.horizontalHeader()->saveState());
        // Only replace.txt is left in the folder: no temporary file remains after the replace.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{u"replace.txt"_s});
    }
};

QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
