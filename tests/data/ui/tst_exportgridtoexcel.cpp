/*
 * Drives ExportGridToExcel and GridExport::save against a scripted prompter, a temporary folder
 * and a recording desktop, then reads the written xlsx back through Workbook to check its cells.
 * Each test builds a fresh UiContext in init and wraps its database, state and desktop in an
 * AppContext whose prompter is a RecordingPrompter. It also queues the file name the save dialog
 * will return. The checks cover: refusal when a grid has nothing to show, a cancelled save dialog,
 * column order and visibility, write failure, a window's own layout, lists read in blocks, and
 * progress with cancellation. cleanup tears everything down before reporting any script problems
 * collected from both prompters.
 */
#include "UiContext.h"
#include "Workbook.h"

#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Records how each box was shown, and the save dialog's file filters.
class RecordingPrompter : public ScriptedPrompter {
public:
    // One entry per message() call, so tests can check a box's title and icon as well as its text.
    struct Shown {
        QString text;
        QString title;
        Icon icon;
    };
    QList<Shown> shown;
    // The filter string passed to each save dialog, in call order.
    QStringList filters;

    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override
    {
        // Forwards first, so the base prompter still keeps the text in messages, which texts()
        // returns, and does its own script bookkeeping.
        ScriptedPrompter::message(parent, text, title, icon);
        shown.append({text, title, icon});
    }
    QString saveFileName(QWidget *parent, const QString &title, const QString &proposedName,
                         const QString &filter) override
    {
        filters << filter;
        // The base supplies the answer from the names the tests queue on files; an empty string
        // stands for a cancelled dialog.
        return ScriptedPrompter::saveFileName(parent, title, proposedName, filter);
    }
};

QStringList folderEntries(const QString &folder)
{
    // Lists every entry, hidden ones included, sorted by name, so a leftover partial or temporary
    // file in the export folder makes a comparison fail.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStandardItemModel *countingModel(int rows, QObject *parent)
{
    // Row r holds r+1 and a phone-like text with a leading zero: r = 0 gives "1" and
    // "013900000000", and r = 2499 gives "2500" and "013900002499".
    auto *model = new QStandardItemModel(rows, 2, parent);
    model->setHorizontalHeaderLabels({u"编号"_s, u"电话"_s});
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model->setItem(r, 1, new QStandardItem(u"0%1"_s.arg(13900000000LL + r)));
    }
    return model;
}

// Presses 取消 on any progress dialog shown while `timer` runs.
void cancelEveryProgress(QTimer &timer)
{
    // With an interval of 0 the lambda runs whenever the event loop gets a turn, so during the
    // synchronous export it only fires while something such as the progress dialog spins the loop.
    QObject::connect(&timer, &QTimer::timeout, &timer, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Only visible progress dialogs are touched, and the click goes to the first push
            // button found among the dialog's children.
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
                dialog->findChild<QPushButton *>()->click();
        }
    });
    timer.start(0);
}

} // namespace

class TestExportGridToExcel : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Opens three fixed orders sorted by 定单号. Three phones check that text is not turned into
    // numbers: one has a leading zero, one has 21 digits and one has a hyphen. 备注 is null in one
    // row and empty in another.
    SharedDataset *orders()
    {
        SharedDataset *dataset = m_ui->database.db().dataset(u"qrygridexport"_s);
        const bool opened = dataset->open(u"select 1001 as 定单号, '张三' as 新郎, '013912345678' as 新郎电话, "
                                          u"'婚车两辆' as 备注, '2026-05-01' as 婚礼日期 "
                                          "union all select 1002, '李四', '123456789012345678901', null, '2026-05-02' "
                                          "union all select 1003, '王五', '0411-8888', '', '2026-05-03' order by 1"_s);
        // Every caller needs these rows, so a failed open stops the whole run.
        if (!opened)
            qFatal("cannot open the test dataset: %s", qPrintable(dataset->errorText()));
        return dataset;
    }
    QString file(const QString &name) const { return m_dir->filePath(name); }
    // The texts of every message shown, as kept by the base prompter.
    QStringList texts() const { return m_prompter->messages; }

private Q_SLOTS:
    void init()
    {
        // Every test gets a fresh UI context, prompter, context and temporary folder, so queued
        // answers and recorded calls never carry over.
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        m_prompter = std::make_unique<RecordingPrompter>();
        // The context holds *m_prompter, which is why cleanup resets the context before the
        // prompter.
        m_context = std::make_unique<AppContext>(
            AppContext{m_ui->state, m_ui->database.db(), *m_prompter, m_ui->desktop, m_ui->clock, [] {}});
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Script problems are read while both prompters still exist, and the check comes last so a
        // failure cannot skip the teardown in between.
        const QString script = m_prompter->scriptProblems() + m_ui->prompter.scriptProblems();
        // The context goes first because it refers to the prompter and to members of the UI
        // context; the temporary folder, with whatever the test wrote, is deleted last.
        m_context.reset();
        m_prompter.reset();
        m_ui.reset();
        m_dir.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // Four ways a grid can have nothing to export: no model, a dataset never opened, one whose
    // statement failed, and one opened with no rows.
    void nothingToExport_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("no model") << u"none"_s;
        QTest::newRow("dataset never opened") << u"closed"_s;
        QTest::newRow("statement failed") << u"failed"_s;
        QTest::newRow("no rows") << u"empty"_s;
    }
    void nothingToExport()
    {
        QFETCH(QString, grid);
        QTableView view;
        SharedDataset *dataset = m_ui->database.db().dataset(u"qrynothing"_s);
        if (grid == u"failed"_s)
            QVERIFY(!dataset->open(u"select 定单号 from no_such_table"_s));
        if (grid == u"empty"_s)
            QVERIFY(dataset->open(u"select 定单号 from dingdanbiao where 1=0"_s));
        if (grid != u"none"_s)
            view.setModel(dataset);
        // A name is queued anyway, so an export that wrongly opened the save dialog would get one;
        // the dequeue below proves it stayed unused.
        m_prompter->files.enqueue(file(u"x.xlsx"_s));

        ExportGridToExcel(*m_context, &view, u"定单总览"_s, u"定单总览"_s);

        QCOMPARE(m_prompter->shown.size(), 1);
        QCOMPARE(m_prompter->shown.first().text, u"无数据或数据没有激活！"_s);
        QCOMPARE(m_prompter->shown.first().title, u"提示"_s);
        // The refusal uses the Question icon with the 提示 title.
        QCOMPARE(m_prompter->shown.first().icon, Prompter::Icon::Question);
        QVERIFY(m_prompter->proposed.isEmpty());                  // no save dialog
        QCOMPARE(m_prompter->files.dequeue(), file(u"x.xlsx"_s)); // the name was ready but never asked for
        QVERIFY(m_ui->desktop.opened.isEmpty());
        QVERIFY(folderEntries(m_dir->path()).isEmpty());
    }

    void cancelledSaveDialogWritesNothing()
    {
        QTableView view;
        view.setModel(orders());
        // An empty name is how the scripted prompter reports a cancelled save dialog.
        m_prompter->files.enqueue(QString()); // cancelled
        ExportGridToExcel(*m_context, &view, u"定单总览"_s, u"定单总览"_s);
        QCOMPARE(m_prompter->proposed, QStringList{u"定单总览.xlsx"_s});
        // The save dialog offers only the xlsx filter.
        QCOMPARE(m_prompter->filters, QStringList{u"Excel文件 (*.xlsx)"_s});
        QVERIFY(texts().isEmpty());
        QVERIFY(m_ui->desktop.opened.isEmpty());
        QVERIFY(folderEntries(m_dir->path()).isEmpty());
    }

    // What the user sees is what is saved: visible columns in their on-screen order.
    void savesVisibleColumnsInScreenOrderAndOpensTheFile()
    {
        QTableView view;
        view.setModel(orders());
        // With column 3 hidden and section 2 moved to the front, the screen order becomes 新郎电话,
        // 定单号, 新郎, 婚礼日期.
        view.setColumnHidden(3, true);              // 备注
        view.horizontalHeader()->moveSection(2, 0); // 新郎电话 first
        // The name has no suffix; the export adds .xlsx, as the saved path below expects.
        m_prompter->files.enqueue(file(u"总览"_s)); // typed without the suffix

        // The third argument becomes the sheet name and title cell, and the fourth, plus .xlsx,
        // the proposed file name.
        ExportGridToExcel(*m_context, &view, u"定单总览"_s, u"2026-05-01至2026-05-31 定单表"_s);

        QCOMPARE(m_prompter->proposed, QStringList{u"2026-05-01至2026-05-31 定单表.xlsx"_s});
        const QString saved = file(u"总览.xlsx"_s);
        QCOMPARE(texts(), QStringList{u"数据成功导出到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened, QStringList{saved});
        const Workbook book(saved);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单总览"_s);
        // The title sits at row 1, column 3, in bold.
        QCOMPARE(book.text(1, 3), u"定单总览"_s);
        QVERIFY(book.isBold(1, 3));
        // Headers start at row 3, column 2. Reading five columns yields four headers and an empty
        // fifth cell, which proves the hidden 备注 column was left out.
        QCOMPARE(book.rowTexts(3, 2, 5),
                 (QStringList{u"新郎电话"_s, u"定单号"_s, u"新郎"_s, u"婚礼日期"_s, QString()}));
        QVERIFY(book.isRowBold(3));
        // Data starts at row 4, in the same column order as the headers.
        QCOMPARE(book.rowTexts(4, 2, 4), (QStringList{u"013912345678"_s, u"1001"_s, u"张三"_s, u"2026-05-01"_s}));
        QCOMPARE(book.rowTexts(5, 2, 4),
                 (QStringList{u"123456789012345678901"_s, u"1002"_s, u"李四"_s, u"2026-05-02"_s}));
        QCOMPARE(book.rowTexts(6, 2, 4), (QStringList{u"0411-8888"_s, u"1003"_s, u"王五"_s, u"2026-05-03"_s}));
        // The phone cells are stored as text, so the leading zero of 013912345678 and all 21
        // digits of the second phone survive.
        QVERIFY(book.isText(4, 2) && book.isText(5, 2));
        // Three data rows after the header row put the last row at 6.
        QCOMPARE(book.lastRow(), 6);
        QCOMPARE(folderEntries(m_dir->path()), QStringList{u"总览.xlsx"_s});
    }

    // A failed write is not silent: the user learns that nothing was saved.
    void writeFailureIsShown()
    {
        QTableView view;
        view.setModel(orders());
        // The folder is never created, so writing into it fails.
        const QString folder = file(u"已删除的文件夹"_s);
        m_prompter->files.enqueue(folder + u"/总览.xlsx"_s);
        ExportGridToExcel(*m_context, &view, u"定单总览"_s, u"定单总览"_s);
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY2(m_prompter->shown.first().text.contains(u"无法在文件夹"_s), qPrintable(texts().join(u'\n')));
        QCOMPARE(m_prompter->shown.first().icon, Prompter::Icon::Warning);
        QVERIFY(m_ui->desktop.opened.isEmpty());
        // Neither the missing folder nor any partial file appears.
        QVERIFY(folderEntries(m_dir->path()).isEmpty());
    }

    // A window's own layout goes the same way: save dialog, writing, its own confirmation.
    void windowVariantLayout()
    {
        QTableView lines;
        lines.setModel(orders());
        // The window checks for rows itself before building its layout; this passes here because
        // orders() returns three rows.
        QVERIFY(GridExport::requireRows(*m_context, &lines));
        WorkbookLayout layout;
        layout.sheetName = u"定单号1001-服务明细"_s;
        layout.boldRows = {2};
        // Cells are placed by row and then column: row 2, column 10 and row 3, column 2.
        layout.cells = {WorkbookCell{2, 10, u"定单号：1001"_s}, WorkbookCell{3, 2, u"新郎：张三"_s}};
        // With headers on row 9, the three orders fill rows 10 to 12, so 王五, second column of the
        // third order, lands at row 12, column 3.
        layout.titlesRow = 9;
        layout.sections = {GridExport::section(&lines)};
        // This closing line is expected at row 14, two rows below the last data row 12.
        layout.lines = {WorkbookLine{2, 2, u"费用总计：3200 元"_s, false}};
        m_prompter->files.enqueue(file(u"定单号1001-服务明细.xlsx"_s));

        // save runs the whole path itself: it returns the written path, shows the success text it
        // was given and opens the file.
        const QString saved =
            GridExport::save(*m_context, &lines, layout, u"定单号1001-服务明细"_s, u"服务明细成功保存到EXCEL文件!"_s);

        QCOMPARE(saved, file(u"定单号1001-服务明细.xlsx"_s));
        QCOMPARE(texts(), QStringList{u"服务明细成功保存到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened, QStringList{saved});
        const Workbook book(saved);
        QCOMPARE(book.text(2, 10), u"定单号：1001"_s);
        QCOMPARE(book.text(9, 2), u"定单号"_s);
        QCOMPARE(book.text(12, 3), u"王五"_s);
        QCOMPARE(book.text(14, 2), u"费用总计：3200 元"_s);
    }

    // A long grid is written behind a progress dialog while the window keeps working.
    // A list bigger than the rows its grid has read so far is written whole.
    void gridOfAPartlyReadListIsWrittenWhole()
    {
        SharedDataset *numbers = m_ui->database.db().dataset(u"qrygridexport"_s);
        // Two full blocks plus ten rows; the checks below need both the workbook and the dataset
        // to hold every one of them.
        const int rows = SharedDataset::BlockRows * 2 + 10;
        QVERIFY(numbers->open(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < :last) "
                              u"select i as 定单号 from n order by i"_s,
                              {{u"last"_s, rows}}));
        QTableView view;
        view.setModel(numbers);
        m_prompter->files.enqueue(file(u"全部.xlsx"_s));

        ExportGridToExcel(*m_context, &view, u"全部"_s, u"全部"_s);

        QCOMPARE(texts(), QStringList{u"数据成功导出到EXCEL文件!"_s});
        const Workbook book(file(u"全部.xlsx"_s));
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // The title on row 1 and the headers on row 3 put the last of rows data rows at row 3 +
        // rows, and that cell holds the number rows itself.
        QCOMPARE(book.lastRow(), 3 + rows);
        QCOMPARE(book.text(3 + rows, 2), QString::number(rows));
        // After the export the dataset holds every row, so the grid shows them all as well.
        QCOMPARE(numbers->rowCount(), rows); // the grid shows them too
    }

    void longGridShowsProgress()
    {
        QTableView view;
        // backgroundRows plus 500 rows; the test expects this count to bring up the progress
        // dialog named exportProgress.
        view.setModel(countingModel(int(GridExport::backgroundRows) + 500, &view));
        view.show();
        m_prompter->files.enqueue(file(u"长表.xlsx"_s));
        bool progressSeen = false;
        int windowEvents = 0;
        QTimer ticker;
        // A tick that runs during the export proves the event loop kept going, and each tick looks
        // for a visible top-level widget named exportProgress.
        connect(&ticker, &QTimer::timeout, &view, [&] {
            ++windowEvents; // the event loop runs during the export
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == u"exportProgress"_s && widget->isVisible())
                    progressSeen = true;
            }
        });
        ticker.start(0);

        ExportGridToExcel(*m_context, &view, u"长表"_s, u"长表"_s);

        QVERIFY(progressSeen);
        QVERIFY(windowEvents > 0);
        QCOMPARE(texts(), QStringList{u"数据成功导出到EXCEL文件!"_s});
        const Workbook book(file(u"长表.xlsx"_s));
        // Headers on row 3 put data row n at row 3 + n.
        QCOMPARE(book.lastRow(), 3 + int(GridExport::backgroundRows) + 500);
        QCOMPARE(book.rowTexts(4, 2, 2), (QStringList{u"1"_s, u"013900000000"_s}));
        // Row 2503 is data row 2500: its first cell holds 2500 and its second a 0 followed by
        // 13900000000 + 2499.
        QCOMPARE(book.rowTexts(2503, 2, 2), (QStringList{u"2500"_s, u"013900002499"_s}));
    }

    void cancelledProgressWritesNothing()
    {
        QTableView view;
        // The test relies on 50000 rows bringing up a progress dialog for the canceller to cancel.
        view.setModel(countingModel(50000, &view));
        m_prompter->files.enqueue(file(u"长表.xlsx"_s));
        QTimer canceller;
        cancelEveryProgress(canceller);

        ExportGridToExcel(*m_context, &view, u"长表"_s, u"长表"_s);

        // A cancelled export shows no message, opens nothing and leaves no partial file.
        QVERIFY2(texts().isEmpty(), qPrintable(texts().join(u'\n')));
        QVERIFY(m_ui->desktop.opened.isEmpty());
        QVERIFY(folderEntries(m_dir->path()).isEmpty());
    }

    // Reading a list of many blocks shows the progress dialog too; 取消 there writes nothing.
    void cancelledReadingWritesNothing()
    {
        SharedDataset *numbers = m_ui->database.db().dataset(u"qrygridexport"_s);
        QVERIFY(numbers->open(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < :last) "
                              u"select i as 定单号 from n order by i"_s,
                              {{u"last"_s, SharedDataset::BlockRows * 40}}));
        QTableView view;
        view.setModel(numbers);
        m_prompter->files.enqueue(file(u"全部.xlsx"_s));
        QTimer canceller;
        cancelEveryProgress(canceller);

        ExportGridToExcel(*m_context, &view, u"全部"_s, u"全部"_s);

        QVERIFY2(texts().isEmpty(), qPrintable(texts().join(u'\n')));
        // Fewer than all forty blocks were read, so cancelling stopped the reading itself and not
        // only the writing.
        QVERIFY(numbers->rowCount() < SharedDataset::BlockRows * 40);
        QVERIFY(folderEntries(m_dir->path()).isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the views, dialogs and timers need.
QTEST_MAIN(TestExportGridToExcel)
#include "tst_exportgridtoexcel.moc"
