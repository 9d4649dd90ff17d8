#include "WorkbookExport.h"

#include "Failure.h"
#include "Log.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

void fetchRest(QAbstractItemModel *model)
{
    while (model->canFetchMore({}))
        model->fetchMore({});
}

// Rows copied from a model in one go; two chunks are in flight at most, so memory does not grow
// with the grid.
constexpr int chunkRows = 256;
// The longest text a cell holds.
constexpr qsizetype maxCellText = 32767;
constexpr int maxColumns = 16384;
// Built-in number format 49 is the text format "@".
constexpr uint8_t textNumberFormat = 49;

bool isCancelled(const std::atomic_bool *cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

QString cutText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    if (text.at(end - 1).isHighSurrogate())
        --end; // never split a character in two
    return text.left(end);
}

// One chunk of rows on its way from the model's thread to the writer.
struct Chunk {
    QSemaphore ready;
    QList<QStringList> rows;
};

// The records of one section, read in chunks.
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual int count() const = 0;
    // Starts reading rows [first, first + n); take() waits for them.
    virtual std::shared_ptr<Chunk> request(int first, int n) = 0;
    // False when the rows could not be delivered (cancelled, or the model changed meanwhile).
    virtual bool take(const std::shared_ptr<Chunk> &chunk, const std::atomic_bool *cancel) = 0;
    virtual bool changed() const { return false; }
};

class ListReader : public RowReader {
public:
    explicit ListReader(const QList<QStringList> &rows) : m_rows(rows) {}
    int count() const override { return int(m_rows.size()); }
    std::shared_ptr<Chunk> request(int first, int n) override
    {
        auto chunk = std::make_shared<Chunk>();
        chunk->rows = m_rows.mid(first, n);
        return chunk;
    }
    bool take(const std::shared_ptr<Chunk> &, const std::atomic_bool *) override { return true; }

private:
    QList<QStringList> m_rows;
};

// Reads a model on its own thread only. Called from that thread it reads directly; from a
// worker it posts the copying of each chunk to the model's thread and waits for it, so the
// model is never touched from two threads.
class ModelReader : public RowReader {
public:
    ModelReader(const QAbstractItemModel *model, QList<int> columns)
        : m_model(const_cast<QAbstractItemModel *>(model)), m_columns(std::move(columns))
        , m_changed(std::make_shared<std::atomic_bool>(false))
        , m_watches(std::make_shared<QList<QMetaObject::Connection>>())
    {
    }
    ~ModelReader() override
    {
        // Disconnecting is thread-safe; a watch made after a cancelled open() only sets a flag
        // nobody reads any more.
        for (const auto &connection : std::as_const(*m_watches))
            QObject::disconnect(connection);
    }

    // Reads the row count and starts watching for changes, on the model's thread.
    bool open(const std::atomic_bool *cancel)
    {
        auto chunk = std::make_shared<Chunk>();
        auto changed = m_changed;
        auto watches = m_watches;
        auto count = std::make_shared<int>(0);
        auto columns = std::make_shared<QList<int>>(m_columns);
        QAbstractItemModel *model = m_model;
        runOnModelThread([=] {
            fetchRest(model); // rows a grid has not read yet are written too
            *count = model->rowCount();
            if (columns->isEmpty()) {
                for (int c = 0; c < model->columnCount(); ++c)
                    columns->append(c);
            }
            // A grid refreshed while it is written would mix old and new rows.
            const auto mark = [changed] { changed->store(true); };
            *watches = {
                QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, model, mark),
                QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, model, mark),
                QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, model, mark),
                QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model, mark),
                QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, model, mark),
                QObject::connect(model, &QAbstractItemModel::columnsAboutToBeInserted, model, mark),
                QObject::connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, model, mark),
                QObject::connect(model, &QAbstractItemModel::columnsAboutToBeMoved, model, mark),
            };
            chunk->ready.release();
        });
        if (!wait(chunk, cancel))
            return false;
        m_count = *count;
        m_columns = *columns;
        return true;
    }

    int count() const override { return m_count; }
    bool changed() const override { return m_changed->load(); }

    std::shared_ptr<Chunk> request(int first, int n) override
    {
        auto chunk = std::make_shared<Chunk>();
        QAbstractItemModel *model = m_model;
        const QList<int> columns = m_columns;
        auto changed = m_changed;
        runOnModelThread([=] {
            if (!changed->load()) {
                chunk->rows.reserve(n);
                for (int r = first; r < first + n; ++r) {
                    QStringList row;
                    row.reserve(columns.size());
                    for (const int c : columns)
                        row.append(model->index(r, c).data(Qt::DisplayRole).toString());
                    chunk->rows.append(std::move(row));
                }
            }
            chunk->ready.release();
        });
        return chunk;
    }

    bool take(const std::shared_ptr<Chunk> &chunk, const std::atomic_bool *cancel) override
    {
        return wait(chunk, cancel) && !changed();
    }

private:
    template <typename F> void runOnModelThread(F &&work)
    {
        if (QThread::currentThread() == m_model->thread())
            work();
        else
            QMetaObject::invokeMethod(m_model, std::forward<F>(work), Qt::QueuedConnection);
    }
    static bool wait(const std::shared_ptr<Chunk> &chunk, const std::atomic_bool *cancel)
    {
        // Waits in short steps so a cancel is noticed even if the model's thread is busy.
        while (!chunk->ready.tryAcquire(1, 20)) {
            if (isCancelled(cancel))
                return false;
        }
        return true;
    }

    QAbstractItemModel *m_model;
    QList<int> m_columns;
    int m_count = 0;
    std::shared_ptr<std::atomic_bool> m_changed;
    std::shared_ptr<QList<QMetaObject::Connection>> m_watches;
};

// A cell placed at a fixed position.
struct Placed {
    int column;
    QString text;
};

// Where each section's records land on the sheet.
struct PlannedSection {
    int recordsRow;
    std::unique_ptr<RowReader> reader;
};

// The whole sheet worked out before its first row is written: the fixed rows (title, cells,
// captions, column titles, lines) and where each section's records go.
struct SheetPlan {
    QMap<int, QList<Placed>> fixed;
    QSet<int> boldRows;
    std::vector<PlannedSection> sections;
    qint64 records = 0;
};

// The temporary file in the target folder; removed unless it was renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(const QString &folder)
    {
        for (int attempt = 0; attempt < 10 && m_path.isEmpty(); ++attempt) {
            const QString candidate = QDir(folder).filePath(
                u".~zuva-%1.xlsx.tmp"_s.arg(QRandomGenerator::global()->generate64(), 0, 36));
            QFile file(candidate);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_path = candidate;
            } else {
                m_error = file.errorString();
                if (!QFileInfo::exists(candidate))
                    break; // only a name clash is worth another try
            }
        }
    }
    ~TemporaryName()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    const QString &path() const { return m_path; }
    const QString &error() const { return m_error; }
    void release() { m_path.clear(); }

private:
    QString m_path;
    QString m_error;
};

class SheetWriter {
public:
    SheetWriter(lxw_worksheet *sheet, lxw_format *text, lxw_format *bold, const QSet<int> &boldRows)
        : m_sheet(sheet), m_text(text), m_bold(bold), m_boldRows(boldRows)
    {
    }

    // Rows must arrive in ascending order: the constant-memory writer flushes a row as soon as
    // a later one starts.
    void beginRow(int row)
    {
        if (m_boldRows.contains(row))
            worksheet_set_row(m_sheet, lxw_row_t(row - 1), LXW_DEF_ROW_HEIGHT, m_bold);
    }
    void cell(int row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        const QByteArray utf8 = cutText(text, maxCellText).toUtf8();
        const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                       utf8.constData(), m_boldRows.contains(row) ? m_bold : m_text);
        if (error != LXW_NO_ERROR && ++m_cellErrors == 1) // one bad cell is skipped, as a spreadsheet would
            qCWarning(lcData).noquote() << "workbook export: cell" << row << column << "skipped:" << lxw_strerror(error);
    }

private:
    lxw_worksheet *m_sheet;
    lxw_format *m_text;
    lxw_format *m_bold;
    const QSet<int> &m_boldRows;
    int m_cellErrors = 0;
};

const QString cancelledDetail = u"cancelled"_s;

Error layoutError(const QString &detail)
{
    return loggedError(ErrorKind::Refused, u"导出的表格格式有误，无法导出。"_s, detail);
}

Error tooLarge(qint64 rows)
{
    return loggedError(ErrorKind::Refused,
                       u"数据超过了Excel工作表的最大行数（%1行），无法导出。"_s.arg(WorkbookExport::maxRows),
                       u"sheet would need %1 rows"_s.arg(rows));
}

// Reads the counts of every section (on the models' threads) and places everything. Counts are
// needed first because later sections and lines go below the records of earlier ones.
Result<SheetPlan> planSheet(const WorkbookLayout &layout, const std::atomic_bool *cancel)
{
    if (layout.titleRow < 1 || layout.titleColumn < 1 || layout.titlesRow < 1 || layout.firstColumn < 1
        || (layout.recordsRow != 0 && layout.recordsRow <= layout.titlesRow))
        return layoutError(u"bad positions in the layout"_s);

    SheetPlan plan;
    plan.boldRows = QSet<int>(layout.boldRows.cbegin(), layout.boldRows.cend());
    auto place = [&plan](qint64 row, int column, const QString &text, bool bold) {
        plan.fixed[int(row)].append(Placed{column, text});
        if (bold)
            plan.boldRows.insert(int(row));
    };

    qint64 row = 0; // the last row used so far
    if (!layout.title.isEmpty()) {
        place(layout.titleRow, layout.titleColumn, layout.title, false);
        row = layout.titleRow;
    }
    for (const WorkbookCell &cell : layout.cells) {
        if (cell.row < 1 || cell.column < 1 || cell.row > WorkbookExport::maxRows)
            return layoutError(u"fixed cell outside the sheet"_s);
        place(cell.row, cell.column, cell.text, cell.bold);
        row = std::max<qint64>(row, cell.row);
    }

    for (const WorkbookSection &section : layout.sections) {
        std::unique_ptr<RowReader> reader;
        if (section.model) {
            auto modelReader = std::make_unique<ModelReader>(section.model, section.columns);
            if (!modelReader->open(cancel))
                return Error{WorkbookExport::cancelledMessage(), cancelledDetail};
            reader = std::move(modelReader);
        } else {
            reader = std::make_unique<ListReader>(section.rows);
        }
        if (layout.firstColumn - 1 + section.titles.size() > maxColumns)
            return loggedError(ErrorKind::Refused, u"数据列数超过了Excel工作表的上限，无法导出。"_s,
                               u"too many columns"_s);

        qint64 titlesRow;
        qint64 recordsRow;
        if (plan.sections.empty()) {
            titlesRow = layout.titlesRow;
            recordsRow = layout.recordsRow != 0 ? layout.recordsRow : titlesRow + 1;
            if (!section.caption.isEmpty() && titlesRow > 1)
                place(titlesRow - 1, layout.firstColumn, section.caption, true);
        } else {
            if (section.rowsBelow < 1)
                return layoutError(u"section placed over the previous one"_s);
            titlesRow = row + section.rowsBelow;
            if (!section.caption.isEmpty()) {
                if (titlesRow > WorkbookExport::maxRows)
                    return tooLarge(titlesRow);
                place(titlesRow, layout.firstColumn, section.caption, true);
                ++titlesRow;
            }
            recordsRow = titlesRow + 1;
        }
        const int count = reader->count();
        row = count > 0 ? recordsRow + count - 1 : titlesRow;
        if (row > WorkbookExport::maxRows)
            return tooLarge(row);
        for (qsizetype c = 0; c < section.titles.size(); ++c)
            place(titlesRow, layout.firstColumn + int(c), section.titles.at(c), true);
        plan.records += count;
        plan.sections.push_back(PlannedSection{int(recordsRow), std::move(reader)});
    }

    for (const WorkbookLine &line : layout.lines) {
        if (line.rowsBelow < 1 || line.column < 1)
            return layoutError(u"line placed over the previous one"_s);
        row += line.rowsBelow;
        if (row > WorkbookExport::maxRows)
            return tooLarge(row);
        place(row, line.column, line.text, line.bold);
    }
    for (const int bold : std::as_const(plan.boldRows)) {
        if (bold >= 1 && bold <= WorkbookExport::maxRows && !plan.fixed.contains(bold))
            plan.fixed.insert(bold, {}); // a bold row is written even when it holds no cell
    }
    return plan;
}

} // namespace

QString WorkbookExport::cancelledMessage() { return u"导出已取消。"_s; }

QString WorkbookExport::sheetName(const QString &name)
{
    QString cleaned = name;
    for (QChar &c : cleaned) {
        if (u"[]:*?/\\"_s.contains(c))
            c = u'_';
    }
    while (cleaned.startsWith(u'\''))
        cleaned.remove(0, 1);
    cleaned = cutText(cleaned, 31);
    while (cleaned.endsWith(u'\''))
        cleaned.chop(1);
    return cleaned.isEmpty() ? u"Sheet1"_s : cleaned;
}

Status WorkbookExport::write(const QString &fileName, const WorkbookLayout &layout, const WorkbookProgress &progress)
{
    const std::atomic_bool *cancel = progress.cancel;
    Result<SheetPlan> planned = planSheet(layout, cancel);
    if (!planned)
        return planned.error();
    SheetPlan &plan = planned.value();

    // The file is written under a temporary name beside the target and renamed at the end.
    const QFileInfo target(fileName);
    TemporaryName temporary(target.absolutePath());
    if (temporary.path().isEmpty())
        return loggedError(ErrorKind::Refused,
                           u"无法在文件夹“%1”中保存文件，请确认该文件夹存在并且可以写入。"_s.arg(
                               QDir::toNativeSeparators(target.absolutePath())),
                           u"cannot create a file in %1: %2"_s.arg(target.absolutePath(), temporary.error()));

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(temporary.path()).constData(), &options);
    if (!workbook)
        return loggedError(ErrorKind::Refused, u"写入Excel文件失败，请稍后重试。"_s, u"workbook_new_opt failed"_s);
    const QByteArray sheetName = WorkbookExport::sheetName(layout.sheetName).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (!sheet) {
        workbook_close(workbook);
        return loggedError(ErrorKind::Refused, u"写入Excel文件失败，请检查临时文件夹是否可以写入。"_s,
                           u"workbook_add_worksheet failed"_s);
    }
    lxw_format *text = workbook_add_format(workbook);
    format_set_num_format_index(text, textNumberFormat);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_num_format_index(bold, textNumberFormat);
    format_set_bold(bold);

    SheetWriter writer(sheet, text, bold, plan.boldRows);
    // Fixed rows are written as the records reach them, so every row goes out in order.
    auto flushFixedBefore = [&](qint64 before) {
        while (!plan.fixed.isEmpty() && plan.fixed.firstKey() < before) {
            const int fixedRow = plan.fixed.firstKey();
            writer.beginRow(fixedRow);
            for (const Placed &cell : std::as_const(plan.fixed.first()))
                writer.cell(fixedRow, cell.column, cell.text);
            plan.fixed.erase(plan.fixed.begin());
        }
    };
    auto abandon = [workbook](Error error) -> Status {
        workbook_close(workbook); // the temporary file goes with `temporary`
        if (error.detail != cancelledDetail)
            qCWarning(lcData).noquote() << "workbook export:" << error.detail;
        return error;
    };
    const Error cancelled{cancelledMessage(), cancelledDetail};

    const int every = std::max(1, progress.every);
    qint64 done = 0;
    for (PlannedSection &section : plan.sections) {
        RowReader &reader = *section.reader;
        const int count = reader.count();
        std::shared_ptr<Chunk> pending = count > 0 ? reader.request(0, std::min(chunkRows, count)) : nullptr;
        for (int first = 0; first < count; first += chunkRows) {
            const std::shared_ptr<Chunk> chunk = pending;
            if (!reader.take(chunk, cancel)) {
                if (isCancelled(cancel))
                    return abandon(cancelled);
                return abandon(Error{u"导出期间表格中的数据已刷新，请重新导出。"_s, u"model changed while writing"_s});
            }
            // The next chunk is copied on the model's thread while this one is written.
            if (first + chunkRows < count)
                pending = reader.request(first + chunkRows, std::min(chunkRows, count - first - chunkRows));
            for (qsizetype i = 0; i < chunk->rows.size(); ++i) {
                if (isCancelled(cancel))
                    return abandon(cancelled);
                const int sheetRow = section.recordsRow + first + int(i);
                flushFixedBefore(sheetRow);
                writer.beginRow(sheetRow);
                const QStringList &values = chunk->rows.at(i);
                for (qsizetype c = 0; c < values.size(); ++c)
                    writer.cell(sheetRow, layout.firstColumn + int(c), values.at(c));
                if (const auto here = plan.fixed.constFind(sheetRow); here != plan.fixed.cend()) {
                    for (const Placed &cell : *here)
                        writer.cell(sheetRow, cell.column, cell.text);
                    plan.fixed.erase(here);
                }
                if (++done % every == 0 && progress.report)
                    progress.report(done, plan.records);
            }
        }
    }
    flushFixedBefore(qint64(WorkbookExport::maxRows) + 1);
    if (progress.report)
        progress.report(done, plan.records);
    if (isCancelled(cancel))
        return abandon(cancelled);

    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return loggedError(ErrorKind::Refused, u"写入Excel文件失败，请检查磁盘空间后重试。"_s,
                           u"workbook_close: %1"_s.arg(QString::fromUtf8(lxw_strerror(closed))));
    if (isCancelled(cancel))
        return cancelled;

    // Replaces an existing file in one step (QFile::rename refuses to).
    std::error_code renameError;
    std::filesystem::rename(std::filesystem::path(temporary.path().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), renameError);
    if (renameError)
        return loggedError(ErrorKind::Refused,
                           u"无法保存文件“%1”，该文件可能正被其他程序打开，或没有写入权限。"_s.arg(
                               QDir::toNativeSeparators(target.absoluteFilePath())),
                           u"rename to %1: %2"_s.arg(target.absoluteFilePath(),
                                                     QString::fromLocal8Bit(renameError.message().c_str())));
    temporary.release();
    return {};
}

WorkbookExportJob::WorkbookExportJob(QObject *parent) : QObject(parent) {}

WorkbookExportJob::~WorkbookExportJob()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void WorkbookExportJob::start(const QString &fileName, const WorkbookLayout &layout, int reportEvery)
{
    if (m_thread)
        return;
    m_cancel = false;
    m_status = Status();
    m_thread = QThread::create([this, fileName, layout, reportEvery] {
        WorkbookProgress options;
        options.every = reportEvery;
        options.cancel = &m_cancel;
        options.report = [this](qint64 done, qint64 total) { Q_EMIT progress(done, total); };
        m_status = WorkbookExport::write(fileName, layout, options);
    });
    connect(m_thread, &QThread::finished, this, &WorkbookExportJob::onThreadFinished);
    m_thread->start();
}

void WorkbookExportJob::cancel() { m_cancel = true; }

bool WorkbookExportJob::isRunning() const { return m_thread != nullptr; }

void WorkbookExportJob::onThreadFinished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT finished();
}
