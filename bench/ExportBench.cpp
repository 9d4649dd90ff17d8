// zuva_bench export: a long grid saved through the program's workbook export, against the same
// cells written with bare libxlsxwriter calls, with times and peak memory of each.

#include "BenchCommand.h"

#include "data/WorkbookExport.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Width of the grid. The model, both write loops and the usage text use it, so columnTitles must
// hold at least this many entries for columnTitles.at(c) in writeBare.
constexpr int columnCount = 20;

// One title per column, in the order of cellText's cases. headerData reads them with value(), so a
// section past the end gets an empty title instead of failing.
const QStringList columnTitles{u"定单号"_s,   u"新郎"_s,     u"新郎电话"_s, u"新娘"_s,     u"新娘电话"_s,
                               u"新房地址"_s, u"娘家地址"_s, u"婚礼日期"_s, u"典礼时间"_s, u"定单日期"_s,
                               u"定单状态"_s, u"委托人"_s,   u"委托人电话"_s, u"接待员"_s, u"接待电话"_s,
                               u"预定酒店"_s, u"典礼位置"_s, u"签单金额"_s, u"定金"_s,     u"门店编号"_s};

const QStringList surnames{u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s};
const QStringList given{u"伟"_s, u"芳"_s, u"娜"_s, u"秀英"_s, u"敏"_s, u"静"_s, u"丽"_s, u"强"_s, u"磊"_s};
const QStringList streets{u"中山路"_s, u"人民路"_s, u"解放大街"_s, u"长江路"_s, u"黄河路"_s};
const QStringList hotels{u"香格里拉大酒店"_s, u"金石滩宾馆"_s, u"海景花园酒店"_s};

// The surname comes from seed modulo 8 and the given name from seed / 7 modulo 9. Seed 10 gives
// the third surname and the second given name.
QString name(qint64 seed) { return surnames.at(seed % surnames.size()) + given.at((seed / 7) % given.size()); }
QString phone(const char *prefix, qint64 seed)
{
    // The seed is scrambled into eight zero-padded digits after the prefix. Seed 1 gives 7919,
    // padded to 00007919, so phone("0139", 1) is "013900007919".
    return QString::fromLatin1(prefix) + u"%1"_s.arg(seed * 7919 % 100000000, 8, 10, QChar(u'0'));
}

// The text of one cell of the grid: Chinese names and addresses, telephone numbers with
// leading zeros, ISO dates and amounts, as the order lists show them.
QString cellText(int row, int column)
{
    // Widened to 64 bits before any arithmetic, so products such as seed * 7919 in phone() stay
    // exact for any int row.
    const qint64 r = row;
    switch (column) {
    // Order numbers count up from 100000, one per row, so each row's number is unique.
    case 0: return QString::number(100000 + r);
    case 1: return name(r);
    case 2: return phone("0139", r);
    case 3: return name(r + 3);
    case 4: return phone("0411", r + 1);
    case 5: return u"大连市%1%2号"_s.arg(streets.at(r % streets.size())).arg(r % 300 + 1);
    case 6: return u"沈阳市%1%2号"_s.arg(streets.at((r + 2) % streets.size())).arg(r % 200 + 1);
    // Wedding dates cycle through a year. Row 400 gives 400 % 365 = 35 days after 2026-01-01,
    // which is 2026-02-05.
    case 7: return QDate(2026, 1, 1).addDays(r % 365).toString(Qt::ISODate);
    // Hours run from 09 to 12 and minutes from 00 to 59, both padded to two digits. Row 75 gives
    // 12:15:00.
    case 8: return u"%1:%2:00"_s.arg(9 + r % 4, 2, 10, QChar(u'0')).arg(r % 60, 2, 10, QChar(u'0'));
    case 9: return QDate(2025, 6, 1).addDays(r % 200).toString(Qt::ISODate);
    case 10: return r % 5 == 0 ? u"预定"_s : u"生效"_s;
    // Every row with row % 3 == 0 leaves this column and the next one empty. writeBare skips empty
    // values, so those cells stay blank.
    case 11: return r % 3 == 0 ? QString() : name(r + 5);
    case 12: return r % 3 == 0 ? QString() : phone("013", r + 2);
    case 13: return name(r + 11);
    case 14: return phone("0411", r + 3);
    case 15: return hotels.at(r % hotels.size());
    case 16: return u"%1楼宴会厅"_s.arg(r % 5 + 1);
    // 'g' with 15 digits prints whole amounts without a decimal point. Row 1 gives 8100.5 and row
    // 2 gives 8201.
    case 17: return QString::number(8000 + (r % 50) * 100.5, 'g', 15);
    case 18: return QString::number(1000 + (r % 10) * 100);
    // Reached for column 19, giving store numbers 001 to 009.
    default: return u"00%1"_s.arg(r % 9 + 1);
    }
}

// A grid computed cell by cell, so the model itself holds no rows and memory shows the writer's.
class OrdersModel : public QAbstractTableModel {
public:
    // Keeps only the row count. data() builds each cell again on every call.
    explicit OrdersModel(int rows) : m_rows(rows) {}
    // A valid parent gets no children, so views and the writer see a flat table.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ::columnCount; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only DisplayRole has data; every other role gets an invalid QVariant.
        return role == Qt::DisplayRole ? QVariant(cellText(index.row(), index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return role == Qt::DisplayRole && orientation == Qt::Horizontal ? QVariant(columnTitles.value(section))
                                                                        : QVariant();
    }

private:
    int m_rows;
};

// The section keeps the address of the model, so the model must outlive the returned layout and
// every write that uses it. runExport declares the model before the layout in the same loop body.
WorkbookLayout layoutFor(const OrdersModel &model)
{
    WorkbookLayout layout;
    layout.sheetName = u"定单表"_s;
    layout.title = u"定单表"_s;
    layout.sections = {WorkbookSection{.titles = columnTitles, .model = &model}};
    return layout;
}

// The same cells, title and titles as the standard layout, with nothing but libxlsxwriter.
bool writeBare(const QString &fileName, int rows)
{
    // Zero-initialised, so every option not set below keeps the library default. Constant-memory
    // mode writes each row out when a later row begins, so rows must be written in ascending
    // order, as the loops below do.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // encodeName gives the path in the file system's encoding. A null workbook ends the write with
    // false.
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "定单表");
    lxw_format *text = workbook_add_format(workbook);
    // The data cells and the bold title cells share number format index 49.
    format_set_num_format_index(text, 49);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_num_format_index(bold, 49);
    format_set_bold(bold);
    // Rows 0 and 2 also get bold as their row format. The title goes in row 0, column 2; the
    // column titles go in row 2 from column 1; the data starts at row 3, so grid row r lands in
    // sheet row r + 3.
    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, bold);
    worksheet_write_string(sheet, 0, 2, "定单表", bold);
    worksheet_set_row(sheet, 2, LXW_DEF_ROW_HEIGHT, bold);
    for (int c = 0; c < columnCount; ++c)
        worksheet_write_string(sheet, 2, lxw_col_t(c + 1), columnTitles.at(c).toUtf8().constData(), bold);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            const QString value = cellText(r, c);
            if (!value.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 3), lxw_col_t(c + 1), value.toUtf8().constData(), text);
        }
    }
    // Closing writes the file and frees the workbook. Only its return code tells whether the write
    // succeeded.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// startKiB is resident memory just before the write. peakKiB is the high-water mark after it,
// bytes is the written file's size, and ok is the writer's own result.
struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    long startKiB = 0;
    qint64 bytes = 0;
    bool ok = false;
};

// Any earlier file is deleted first, so a failed write reports no size rather than the last run's.
// The peak is reset just before timing so it belongs to this write, where the system allows that.
// The reset's result is ignored because runExport reports it once.
template <typename F> Measure measure(const QString &fileName, F &&write)
{
    QFile::remove(fileName);
    Measure m;
    Bench::resetPeakMemory();
    m.startKiB = Bench::currentMemoryKiB();
    QElapsedTimer timer;
    timer.start();
    m.ok = write();
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.peakKiB = Bench::peakMemoryKiB();
    m.bytes = QFileInfo(fileName).size();
    return m;
}

// Time is shown as a ratio to the bare write, so the bare line compares with itself. Memory is
// shown in MiB, both as the peak and as the rise above startKiB.
void print(const char *label, int rows, const Measure &m, const Measure &bare)
{
    std::printf("%-34s %7d rows  %7.3f s  %6.2fx bare  peak %7.1f MiB (+%6.1f MiB)  file %6.1f MiB%s\n", label, rows,
                m.seconds, m.seconds / bare.seconds, m.peakKiB / 1024.0, (m.peakKiB - m.startKiB) / 1024.0,
                m.bytes / 1048576.0, m.ok ? "" : "  FAILED");
}

int runExport(int argc, char **argv)
{
    // The application object lets the job's QEventLoop and its signals between threads run.
    QCoreApplication app(argc, argv);
    // The defaults are 20000 rows, then 100000. --rows replaces both with one size read by atoi,
    // so text that is not a number gives 0 rows.
    QList<int> sizes{20000, 100000};
    int repeats = 1;
    QString folder;
    // Each flag needs a value after it. An unknown flag, or a flag with nothing after it, prints
    // the usage and returns 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            sizes = {std::atoi(argv[++i])};
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: zuva_bench export [--rows N] [--repeat N] [--dir FOLDER]\n"
                                 "  exports an N x %d grid (default: 20000, then 100000 rows)\n",
                         columnCount);
            return 2;
        }
    }
    // Created even when --dir is given. It and its files are removed when runExport returns, while
    // a --dir folder keeps the last files.
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    // Called once up front to learn whether resets work; measure() resets again before each write.
    if (!Bench::resetPeakMemory())
        std::printf("note: peak memory cannot be reset here; peaks are the process's so far\n");

    bool allOk = true;
    for (const int rows : std::as_const(sizes)) {
        const OrdersModel model(rows);
        const WorkbookLayout layout = layoutFor(model);
        // The three file names stay the same across sizes and repeats, so each write replaces the
        // previous one.
        const QString bareFile = QDir(folder).filePath(u"bare.xlsx"_s);
        const QString engineFile = QDir(folder).filePath(u"engine.xlsx"_s);
        const QString jobFile = QDir(folder).filePath(u"job.xlsx"_s);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            const Measure bare = measure(bareFile, [&] { return writeBare(bareFile, rows); });
            const Measure engine =
                measure(engineFile, [&] { return WorkbookExport::write(engineFile, layout).ok(); });
            const Measure job = measure(jobFile, [&] {
                // As a window does it: the worker writes while this thread's event loop hands over rows.
                WorkbookExportJob exportJob;
                QEventLoop loop;
                // Connected before start(), so loop.exec() returns once the job reports finished.
                QObject::connect(&exportJob, &WorkbookExportJob::finished, &loop, &QEventLoop::quit);
                exportJob.start(jobFile, layout, 500);
                loop.exec();
                return exportJob.status().ok();
            });
            print("bare libxlsxwriter", rows, bare, bare);
            print("WorkbookExport::write", rows, engine, bare);
            print("WorkbookExportJob (worker thread)", rows, job, bare);
            // The command exits with 0 only when all three writes succeeded for every size and
            // repeat; otherwise it exits with 1.
            allOk = allOk && bare.ok && engine.ok && job.ok;
        }
    }
    return allOk ? 0 : 1;
}

} // namespace

// Registers runExport under the name export through a static BenchRegistration object.
BENCH_COMMAND(export, "saves a long grid as a workbook; compares with bare libxlsxwriter", runExport);
