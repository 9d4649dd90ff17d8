/*
 * Exercises WorkbookExport, which writes a WorkbookLayout into an xlsx file. A layout holds a
 * title, free cells, bold rows, sections of titles with rows from a list or a model, and closing
 * lines. WorkbookExportJob runs the same write on a worker. Each test writes into a temporary
 * folder, reopens the file with the Workbook reader and checks texts, bold flags, text cell types
 * and the last used row, using 1-based rows and columns. CountingModel and WorkbookProgress drive
 * long exports to check reports, cancellation and a model reset during writing. Failure tests
 * check the status message and that no partial or leftover file remains.
 */
#include "Workbook.h"

#include "data/WorkbookExport.h"

#include <QAbstractTableModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A grid of any length whose cells are computed, so long exports need no memory for rows.
class CountingModel : public QAbstractTableModel {
public:
    CountingModel(int rows, int columns) : m_rows(rows), m_columns(columns) {}
    // The table is flat: any valid parent has no rows or columns.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Each cell reads r<row>c<column> in 1-based numbers; model row 0, column 2 gives "r1c3".
        // Any written cell therefore shows which model cell it came from.
        return u"r%1c%2"_s.arg(index.row() + 1).arg(index.column() + 1);
    }
    // Sends the reset signals without changing any cell. That is enough for an export watching the
    // model to see a refresh.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    int m_rows;
    int m_columns;
};

// The model is owned by parent. The leading zeros and the 20-digit number check that texts stay
// text rather than becoming numbers.
QStandardItemModel *ordersModel(QObject *parent)
{
    // Columns: 定单号, 新郎, 新郎电话, 备注; the second order has no remark (null shows as "").
    auto *model = new QStandardItemModel(0, 4, parent);
    model->setHorizontalHeaderLabels({u"定单号"_s, u"新郎"_s, u"新郎电话"_s, u"备注"_s});
    const QList<QStringList> rows{
        {u"1001"_s, u"张三"_s, u"013912345678"_s, u"婚车两辆"_s},
        {u"1002"_s, u"李四"_s, u"00861391234567890123"_s, QString()},
        {u"1003"_s, u"王五"_s, u"0411-8888"_s, u"  前后空格  "_s},
    };
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        model->appendRow(items);
    }
    return model;
}

QStringList folderEntries(const QString &folder)
{
    // Hidden and system entries are included, sorted by name, so a temporary file left behind
    // would show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open stops only this helper.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestWorkbookExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // All slots share m_dir, and sheetName rewrites the same file for each of its rows.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void defaultLayoutFromModel()
    {
        auto *model = ordersModel(this);
        WorkbookLayout layout;
        layout.sheetName = u"定单总览"_s;
        layout.title = u"定单总览"_s;
        layout.sections = {WorkbookSection{.titles = {u"定单号"_s, u"新郎"_s, u"新郎电话"_s, u"备注"_s}, .model = model}};
        const QString file = path(u"定单总览.xlsx"_s);
        const Status status = WorkbookExport::write(file, layout);
        QVERIFY2(status.ok(), qPrintable(status.message()));

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), QStringList{u"定单总览"_s});
        // The default layout puts the title at row 1, column 3, the titles in row 3 from column 2,
        // and the records from row 4.
        QCOMPARE(book.text(1, 3), u"定单总览"_s);
        QVERIFY(book.isBold(1, 3));
        QVERIFY(book.isRowBold(1));
        QCOMPARE(book.rowTexts(3, 2, 4), (QStringList{u"定单号"_s, u"新郎"_s, u"新郎电话"_s, u"备注"_s}));
        for (int column = 2; column <= 5; ++column)
            QVERIFY2(book.isBold(3, column), qPrintable(Workbook::cellName(3, column)));
        QVERIFY(book.isRowBold(3));
        QCOMPARE(book.rowTexts(4, 2, 4), (QStringList{u"1001"_s, u"张三"_s, u"013912345678"_s, u"婚车两辆"_s}));
        QCOMPARE(book.rowTexts(5, 2, 3), (QStringList{u"1002"_s, u"李四"_s, u"00861391234567890123"_s}));
        QCOMPARE(book.text(6, 5), u"  前后空格  "_s);
        QVERIFY(!book.hasCell(5, 5)); // a null value leaves the cell empty
        // Columns 2 to 4 are text cells, so "013912345678" keeps its leading zero.
        for (int row = 4; row <= 6; ++row) {
            for (int column = 2; column <= 4; ++column) {
                QVERIFY2(book.isText(row, column), qPrintable(Workbook::cellName(row, column)));
                QVERIFY2(!book.isBold(row, column), qPrintable(Workbook::cellName(row, column)));
            }
        }
        // Nothing else: no column A, no row 2, nothing below the records.
        QCOMPARE(book.cells().size(), 1 + 4 + 11);
        QCOMPARE(book.lastRow(), 6);
        QCOMPARE(folderEntries(m_dir.path()), QStringList{u"定单总览.xlsx"_s});
    }

    void chosenColumnsInChosenOrder()
    {
        auto *model = ordersModel(this);
        WorkbookLayout layout;
        layout.sheetName = u"x"_s;
        // The columns are chosen by model index in the given order: column 2, then column 0.
        layout.sections = {WorkbookSection{.titles = {u"新郎电话"_s, u"定单号"_s}, .model = model, .columns = {2, 0}}};
        const QString file = path(u"columns.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        // Reading three cells from column 2 finds the third empty, so only the two chosen columns
        // were written.
        QCOMPARE(book.rowTexts(3, 2, 3), (QStringList{u"新郎电话"_s, u"定单号"_s, QString()}));
        QCOMPARE(book.rowTexts(4, 2, 3), (QStringList{u"013912345678"_s, u"1001"_s, QString()}));
        // All three model rows are still written, in rows 4 to 6.
        QCOMPARE(book.lastRow(), 6);
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"定单表"_s << u"定单表"_s;
        QTest::newRow("forbidden characters") << u"a[b]c:d*e?f/g\\h"_s << u"a_b_c_d_e_f_g_h"_s;
        QTest::newRow("31 kept") << QString(31, u'定') << QString(31, u'定');
        QTest::newRow("cut to 31") << u"定单号123456789-服务明细明细明细明细明细明细明细明细明细"_s
                                   << u"定单号123456789-服务明细明细明细明细明细明细明细明细"_s;
        QTest::newRow("apostrophes at the ends") << u"'定单'"_s << u"定单"_s;
        QTest::newRow("apostrophe inside") << u"张三's"_s << u"张三's"_s;
        QTest::newRow("empty") << QString() << u"Sheet1"_s;
        QTest::newRow("only apostrophes") << u"''"_s << u"Sheet1"_s;
        // Thirty "a" plus an emoji, which takes two UTF-16 units, make 32. Cutting at 31 would
        // split the emoji, so all of it goes and 30 units remain.
        QTest::newRow("no character split") << QString(30, u'a') + u"😀"_s << QString(30, u'a');
    }
    void sheetName()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(WorkbookExport::sheetName(given), expected);

        // And the workbook carries it: a name a spreadsheet refuses would lose the whole export.
        WorkbookLayout layout;
        layout.sheetName = given;
        layout.title = given;
        // The section takes its rows from a list instead of a model.
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .rows = {{u"1"_s}}}};
        const QString file = path(u"sheet.xlsx"_s);
        const Status status = WorkbookExport::write(file, layout);
        QVERIFY2(status.ok(), qPrintable(status.message()));
        const Workbook book(file);
        QCOMPARE(book.sheetName(), expected);
        QCOMPARE(book.text(1, 3), given); // the title itself is kept whole
    }

    // Title at (1,2), a date line, titles in row 4 and rows 1, 3, 4 bold.
    void dateLineLayout()
    {
        WorkbookLayout layout;
        layout.sheetName = u"定单表"_s;
        layout.title = u"定单表"_s;
        layout.titleColumn = 2;
        // A free cell at row 3, column 2. The records follow titlesRow, in rows 5 to 7.
        layout.cells = {WorkbookCell{3, 2, u"婚礼日期：2026-05-01->2026-05-31"_s}};
        layout.titlesRow = 4;
        layout.boldRows = {1, 3, 4};
        layout.sections = {WorkbookSection{.titles = {u"婚礼日期"_s, u"定单号"_s},
                                           .rows = {{u"2026-05-02"_s, u"1"_s},
                                                    {u"2026-05-03"_s, u"2"_s},
                                                    {u"2026-05-04"_s, u"3"_s}}}};
        const QString file = path(u"dates.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QCOMPARE(book.text(1, 2), u"定单表"_s);
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-31"_s);
        QCOMPARE(book.rowTexts(4, 2, 2), (QStringList{u"婚礼日期"_s, u"定单号"_s}));
        QCOMPARE(book.rowTexts(5, 2, 2), (QStringList{u"2026-05-02"_s, u"1"_s}));
        QCOMPARE(book.rowTexts(7, 2, 2), (QStringList{u"2026-05-04"_s, u"3"_s}));
        for (const int row : {1, 3, 4})
            QVERIFY2(book.isRowBold(row) && book.isBold(row, 2), qPrintable(QString::number(row)));
        QVERIFY(!book.isRowBold(2));
        QVERIFY(!book.isBold(5, 2));
        QCOMPARE(book.lastRow(), 7);
        // The title and the date line, 2 title cells and 6 record cells make 10.
        QCOMPARE(book.cells().size(), 2 + 2 + 6);
    }

    // Lines and a totals block headed by a caption two rows below the first empty row.
    void sectionsWithCaption()
    {
        // The first section's records fill rows 5 to 7. Row 8 is the first empty row, so the
        // caption lands at row 10, its titles at 11 and its records at 12 and 13.
        WorkbookLayout layout;
        layout.sheetName = u"所需耗材信息"_s;
        layout.title = u"所需耗材信息"_s;
        layout.titleColumn = 2;
        layout.titlesRow = 4;
        layout.boldRows = {1, 3, 4};
        layout.sections = {
            WorkbookSection{.titles = {u"定单号"_s, u"物品名称"_s, u"数量"_s},
                            .rows = {{u"1"_s, u"气球"_s, u"5"_s}, {u"2"_s, u"气球"_s, u"5"_s}, {u"2"_s, u"彩带"_s, u"1"_s}}},
            WorkbookSection{.caption = u"所需耗材统计："_s,
                            .titles = {u"物品名称"_s, u"总计数量"_s, u"总计费用"_s},
                            .rows = {{u"气球"_s, u"10"_s, u"20"_s}, {u"彩带"_s, u"1"_s, QString()}}},
        };
        const QString file = path(u"goods.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QCOMPARE(book.rowTexts(5, 2, 3), (QStringList{u"1"_s, u"气球"_s, u"5"_s}));
        QCOMPARE(book.rowTexts(7, 2, 3), (QStringList{u"2"_s, u"彩带"_s, u"1"_s}));
        QVERIFY(!book.hasCell(8, 2) && !book.hasCell(9, 2));
        QCOMPARE(book.text(10, 2), u"所需耗材统计："_s);
        // The caption row is bold even though boldRows lists only rows 1, 3 and 4.
        QVERIFY(book.isRowBold(10) && book.isBold(10, 2));
        QCOMPARE(book.rowTexts(11, 2, 3), (QStringList{u"物品名称"_s, u"总计数量"_s, u"总计费用"_s}));
        QVERIFY(book.isRowBold(11));
        QCOMPARE(book.rowTexts(12, 2, 3), (QStringList{u"气球"_s, u"10"_s, u"20"_s}));
        QCOMPARE(book.rowTexts(13, 2, 3), (QStringList{u"彩带"_s, u"1"_s, QString()}));
        // Row 13 is the null cost of the second totals row. Its count "1" is still a text cell,
        // and the row is not bold.
        QVERIFY(book.isText(13, 3) && !book.isRowBold(13));
        QCOMPARE(book.lastRow(), 13);
    }

    // Several grids one after another, with different gaps and one grid without rows.
    void chainedSections()
    {
        // Traced rows: the first grid's record is at row 5. The captioned second grid puts its
        // caption at 8, titles at 9 and records at 10 and 11. The third grid, with rowsBelow 2 and
        // no caption, puts its titles at 13, two below row 11. The fourth puts its caption at 15,
        // two below 13, then titles at 16 and its record at 17.
        WorkbookLayout layout;
        layout.sheetName = u"定单信息"_s;
        layout.title = u"定单信息"_s;
        layout.titleColumn = 2;
        layout.titlesRow = 4;
        layout.sections = {
            WorkbookSection{.titles = {u"定单号"_s}, .rows = {{u"7"_s}}},
            WorkbookSection{.caption = u"耗材信息"_s, .titles = {u"物品名称"_s}, .rows = {{u"气球"_s}, {u"彩带"_s}}},
            WorkbookSection{.rowsBelow = 2, .titles = {u"物品名称"_s, u"总计数量"_s}},
            WorkbookSection{.caption = u"人员信息"_s, .rowsBelow = 2, .titles = {u"姓名"_s}, .rows = {{u"赵六"_s}}},
        };
        const QString file = path(u"day.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QCOMPARE(book.text(4, 2), u"定单号"_s);
        QCOMPARE(book.text(5, 2), u"7"_s);
        QCOMPARE(book.text(8, 2), u"耗材信息"_s);
        QCOMPARE(book.text(9, 2), u"物品名称"_s);
        QCOMPARE(book.text(11, 2), u"彩带"_s);
        QCOMPARE(book.rowTexts(13, 2, 2), (QStringList{u"物品名称"_s, u"总计数量"_s})); // titles only
        QCOMPARE(book.text(15, 2), u"人员信息"_s);
        QCOMPARE(book.text(16, 2), u"姓名"_s);
        QCOMPARE(book.text(17, 2), u"赵六"_s);
        QCOMPARE(book.lastRow(), 17);
    }

    // A customer header block, titles in row 9, records from row 10, then the total lines.
    void headerBlockAndTotals()
    {
        // No title is set, so row 1 stays empty. The free cells fill rows 2 to 7, the titles sit
        // in row 9 and the records in rows 10 and 11.
        WorkbookLayout layout;
        layout.sheetName = u"定单号1001-服务明细"_s;
        layout.boldRows = {2};
        layout.cells = {
            WorkbookCell{2, 10, u"定单号：1001"_s},  WorkbookCell{3, 2, u"新郎：张三"_s},
            WorkbookCell{3, 6, u"电话：013912345678"_s}, WorkbookCell{4, 2, u"新娘：李四"_s},
            WorkbookCell{4, 6, u"电话：013800000000"_s}, WorkbookCell{5, 2, u"婚礼日期：2026-05-01"_s},
            WorkbookCell{6, 2, u"典礼时间：11:18:00"_s},  WorkbookCell{7, 2, u"典礼位置：香格里拉 二楼"_s},
        };
        layout.titlesRow = 9;
        layout.sections = {WorkbookSection{.titles = {u"服务名称"_s, u"签单总价"_s},
                                           .rows = {{u"鲜花拱门"_s, u"1200"_s}, {u"主持人"_s, u"2000"_s}}}};
        // The first line lands at 13, leaving row 12 empty. The second, with rowsBelow 1, follows
        // at 14 and is bold only through its own flag.
        layout.lines = {WorkbookLine{.text = u"费用总计：3200 元"_s},
                        WorkbookLine{.rowsBelow = 1, .text = u"签单金额：3000 元"_s, .bold = true}};
        const QString file = path(u"lines.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QVERIFY(!book.hasCell(1, 3));
        QCOMPARE(book.text(2, 10), u"定单号：1001"_s);
        QVERIFY(book.isRowBold(2));
        QCOMPARE(book.text(3, 6), u"电话：013912345678"_s);
        QCOMPARE(book.text(7, 2), u"典礼位置：香格里拉 二楼"_s);
        QVERIFY(!book.isRowBold(3));
        QCOMPARE(book.rowTexts(9, 2, 2), (QStringList{u"服务名称"_s, u"签单总价"_s}));
        QVERIFY(book.isRowBold(9));
        QCOMPARE(book.rowTexts(10, 2, 2), (QStringList{u"鲜花拱门"_s, u"1200"_s}));
        QCOMPARE(book.rowTexts(11, 2, 2), (QStringList{u"主持人"_s, u"2000"_s}));
        QVERIFY(!book.hasCell(12, 2));
        QCOMPARE(book.text(13, 2), u"费用总计：3200 元"_s);
        QVERIFY(!book.isBold(13, 2));
        QCOMPARE(book.text(14, 2), u"签单金额：3000 元"_s);
        QVERIFY(book.isBold(14, 2));
        QCOMPARE(book.lastRow(), 14);
    }

    void missingFolderIsReportedAndLeavesNothing()
    {
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .rows = {{u"1"_s}}}};
        const QString folder = path(u"不存在"_s);
        // The folder that does not exist must not be created. The message names it with native
        // separators.
        const Status status = WorkbookExport::write(folder + u"/x.xlsx"_s, layout);
        QVERIFY(!status.ok());
        QVERIFY2(status.message().contains(u"无法在文件夹"_s), qPrintable(status.message()));
        QVERIFY(status.message().contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A file already under the chosen name is replaced only by a complete workbook.
    void existingFileReplacedOnlyOnSuccess()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"报表.xlsx"_s);
        writeText(file, "old contents");
        auto *model = new CountingModel(50, 3);
        model->setParent(this);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s, u"b"_s, u"c"_s}, .model = model}};

        std::atomic_bool cancel{false};
        // Reports come every 10 rows, so the second report, at 20, sets cancel. The write then
        // stops before replacing the file.
        WorkbookProgress progress{.every = 10,
                                  .report = [&](qint64 done, qint64) {
                                      if (done >= 20)
                                          cancel = true;
                                  },
                                  .cancel = &cancel};
        const Status cancelled = WorkbookExport::write(file, layout, progress);
        QVERIFY(!cancelled.ok());
        QCOMPARE(cancelled.message(), WorkbookExport::cancelledMessage());
        QCOMPARE(readAll(file), u"old contents"_s);
        QCOMPARE(folderEntries(dir.path()), QStringList{u"报表.xlsx"_s});

        // A failure at the very end (the name is taken by a folder) also keeps what was there.
        const QString taken = dir.filePath(u"占用"_s);
        QVERIFY(QDir(taken).mkpath(u"内容"_s));
        // The target name belongs to a folder with content. The write fails, and the folder and
        // its content are untouched.
        const Status blocked = WorkbookExport::write(taken, layout);
        QVERIFY(!blocked.ok());
        QVERIFY2(blocked.message().contains(QDir::toNativeSeparators(taken)), qPrintable(blocked.message()));
        QVERIFY(QFileInfo(taken + u"/内容"_s).isDir());
        QCOMPARE(folderEntries(dir.path()), (QStringList{u"占用"_s, u"报表.xlsx"_s}));

        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // Model row 50 lands on sheet row 53 because records start at row 4.
        QCOMPARE(book.rowTexts(53, 2, 3), (QStringList{u"r50c1"_s, u"r50c2"_s, u"r50c3"_s}));
        QCOMPARE(folderEntries(dir.path()), (QStringList{u"占用"_s, u"报表.xlsx"_s}));
    }

    void progressIsReported()
    {
        CountingModel model(5, 1);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .model = &model},
                           WorkbookSection{.titles = {u"b"_s}, .rows = {{u"x"_s}}}};
        QList<std::pair<qint64, qint64>> reports;
        WorkbookProgress progress{.every = 2, .report = [&](qint64 done, qint64 total) { reports.append({done, total}); }};
        QVERIFY(WorkbookExport::write(path(u"progress.xlsx"_s), layout, progress).ok());
        // The total is 6: five model rows and one listed row. Reports come at every second row,
        // then once more at the end, so (6, 6) appears twice.
        const QList<std::pair<qint64, qint64>> expected{{2, 6}, {4, 6}, {6, 6}, {6, 6}};
        QCOMPARE(reports, expected);
    }

    // A grid refreshed in the middle of an export would mix old and new rows.
    void modelRefreshedWhileWritingStops()
    {
        QTemporaryDir dir;
        CountingModel model(1000, 2);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s, u"b"_s}, .model = &model}};
        bool refreshed = false;
        // The first report, at row 300, resets the model. The write must notice the reset, fail
        // and leave no file.
        WorkbookProgress progress{.every = 300, .report = [&](qint64, qint64) {
                                      if (!refreshed) {
                                          refreshed = true;
                                          model.reset();
                                      }
                                  }};
        const Status status = WorkbookExport::write(dir.filePath(u"x.xlsx"_s), layout, progress);
        QVERIFY(!status.ok());
        QCOMPARE(status.message(), u"导出期间表格中的数据已刷新，请重新导出。"_s);
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }

    void tooManyRowsForASheet()
    {
        QTemporaryDir dir;
        // maxRows - 2 records starting at row 4 end at row maxRows + 1. The write is refused with
        // a 最大行数 message and no file.
        CountingModel model(WorkbookExport::maxRows - 2, 1); // records from row 4: one row too many
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .model = &model}};
        const Status status = WorkbookExport::write(dir.filePath(u"x.xlsx"_s), layout);
        QVERIFY(!status.ok());
        QVERIFY2(status.message().contains(u"最大行数"_s), qPrintable(status.message()));
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }

    // The window path: the rows are written on a worker while the model stays on this thread.
    void jobWritesFromAWorker()
    {
        QTemporaryDir dir;
        CountingModel model(2500, 3);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s, u"b"_s, u"c"_s}, .model = &model}};
        WorkbookExportJob job;
        QSignalSpy progress(&job, &WorkbookExportJob::progress);
        QSignalSpy finished(&job, &WorkbookExportJob::finished);
        const QString file = dir.filePath(u"job.xlsx"_s);
        // Reports come every 500 rows: 5 during the 2500 rows and a final one, 6 signals in all.
        // The last reports 2500. finished.wait runs the event loop so the queued signals arrive.
        job.start(file, layout, 500);
        QVERIFY(job.isRunning());
        QVERIFY(finished.wait(60000));
        QVERIFY(!job.isRunning());
        QVERIFY2(job.status().ok(), qPrintable(job.status().message()));
        QCOMPARE(progress.size(), 6);
        QCOMPARE(progress.last().at(0).toLongLong(), 2500);
        const Workbook book(file);
        QCOMPARE(book.rowTexts(4, 2, 3), (QStringList{u"r1c1"_s, u"r1c2"_s, u"r1c3"_s}));
        // Model row n lands on sheet row n + 3; row 1256 is at 1259.
        QCOMPARE(book.rowTexts(1259, 2, 3), (QStringList{u"r1256c1"_s, u"r1256c2"_s, u"r1256c3"_s}));
        QCOMPARE(book.rowTexts(2503, 2, 3), (QStringList{u"r2500c1"_s, u"r2500c2"_s, u"r2500c3"_s}));
        QCOMPARE(book.lastRow(), 2503);
    }

    void jobCancelledLeavesNothing()
    {
        QTemporaryDir dir;
        CountingModel model(200000, 4);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .model = &model}};
        WorkbookExportJob job;
        QSignalSpy finished(&job, &WorkbookExportJob::finished);
        // The connection cancels the job at its first progress signal, long before 200000 rows are
        // written.
        connect(&job, &WorkbookExportJob::progress, &job, &WorkbookExportJob::cancel);
        job.start(dir.filePath(u"big.xlsx"_s), layout, 1000);
        QVERIFY(finished.wait(60000));
        QVERIFY(job.wasCancelled());
        QCOMPARE(job.status().message(), WorkbookExport::cancelledMessage());
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }

    // Destroying a running job (its window closed) stops the worker without a file.
    void jobDestroyedWhileRunning()
    {
        QTemporaryDir dir;
        CountingModel model(200000, 4);
        WorkbookLayout layout;
        layout.sections = {WorkbookSection{.titles = {u"a"_s}, .model = &model}};
        {
            WorkbookExportJob job;
            QSignalSpy progress(&job, &WorkbookExportJob::progress);
            // Leaving the block destroys the job while its worker is still writing. The folder
            // must then be empty.
            job.start(dir.filePath(u"big.xlsx"_s), layout);
            QVERIFY(progress.wait(60000)); // the worker is writing
        }
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
