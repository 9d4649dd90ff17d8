#pragma once

#include "Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QThread;

// One layout engine for every workbook the program saves. A window describes its sheet by
// parameters (where the title goes, which rows are bold, which grids follow one another) and the
// engine writes it as an .xlsx file, streaming rows in order so memory stays flat however long
// the grid is. Rows and columns are counted from 1, as a spreadsheet user names them: row 1,
// column 3 is cell C1.
//
// Every non-empty value is written as text into a cell formatted as text ("@"), so telephone
// and order numbers keep their exact digits ("013912345678"); an empty value leaves the cell
// empty. Cell texts are the model's display texts, which the shared datasets already give in
// the program's forms (null as empty text, ISO dates, numbers in the general format).

// A fixed cell above, beside or below the grids: the date line, a customer header block.
struct WorkbookCell {
    int row = 1;
    int column = 2;
    QString text{};
    bool bold = false; // the whole row is made bold
};

// A grid on the sheet: an optional heading line, its column titles in a bold row, its records.
struct WorkbookSection {
    // Bold heading line right above the titles ("所需耗材统计："); none when empty.
    QString caption{};
    // For every section after the first: how many rows below the last row of the previous one
    // its first line (the caption, or the titles) goes. 3 leaves two empty rows, that is "two
    // rows below the first empty row after the previous grid"; 2 leaves one.
    int rowsBelow = 3;
    QStringList titles{};
    // The records: the display texts of `columns` of `model` (all its columns in order when
    // `columns` is empty), or, without a model, the plain `rows`.
    const QAbstractItemModel *model = nullptr;
    QList<int> columns{};
    QList<QStringList> rows{};
};

// A line below the last grid, such as "费用总计：9600 元".
struct WorkbookLine {
    int rowsBelow = 2; // rows below the last row written before it (2 leaves one empty row)
    int column = 2;
    QString text{};
    bool bold = false;
};

struct WorkbookLayout {
    QString sheetName{}; // cut to what a sheet name allows (see workbookSheetName)
    QString title{};   // empty: no title cell
    int titleRow = 1;
    int titleColumn = 3;
    QList<WorkbookCell> cells{};
    // The first section's column titles and first record; its caption, if any, goes on the row
    // above the titles. 0 for the records row means the row after the titles.
    int titlesRow = 3;
    int recordsRow = 0;
    int firstColumn = 2;
    // Rows made bold as a whole. Column titles and captions are always bold.
    QList<int> boldRows{1};
    QList<WorkbookSection> sections{};
    QList<WorkbookLine> lines{};
};

// Progress of a long write: `report` runs every `every` records (and once more when all records
// are written, before the file is finished), on the writing thread. Setting `*cancel` stops the
// write at the next record; nothing is left on disk then.
struct WorkbookProgress {
    int every = 1000;
    std::function<void(qint64 done, qint64 total)> report{};
    const std::atomic_bool *cancel = nullptr;
};

namespace WorkbookExport {

// The most rows a worksheet holds.
inline constexpr int maxRows = 1048576;

// Texts of the failures the user sees.
QString cancelledMessage();

// `name` as a valid sheet name: []:*?/\ replaced by "_", apostrophes at either end dropped,
// cut to 31 characters; "Sheet1" when nothing is left.
QString sheetName(const QString &name);


// Writes the workbook to `fileName`. The file is written under a temporary name in the same
// folder and renamed into place only when complete, so a failure or cancel never leaves a
// partial file and never touches a file already under that name.
//
// Models are read only on their own thread: directly when called there, otherwise row chunks
// are copied over through that thread's event loop, which must keep running meanwhile (this is
// how WorkbookExportJob writes from a worker while the window stays responsive).
Status write(const QString &fileName, const WorkbookLayout &layout, const WorkbookProgress &progress = {});

} // namespace WorkbookExport

// Writes one workbook on a worker thread, so a window can show progress and stay responsive
// during a long export. The models of the layout must outlive the job and belong to the
// thread that starts it, whose event loop must run until finished() arrives.
class WorkbookExportJob : public QObject {
    Q_OBJECT

public:
    explicit WorkbookExportJob(QObject *parent = nullptr);
    // Cancels a running write and waits for it to end.
    ~WorkbookExportJob() override;

    void start(const QString &fileName, const WorkbookLayout &layout, int reportEvery = 1000);
    void cancel();
    bool isRunning() const;
    bool wasCancelled() const { return m_cancel.load(); }
    // The outcome, once finished() was emitted.
    const Status &status() const { return m_status; }

Q_SIGNALS:
    void progress(qint64 done, qint64 total);
    void finished();

private:
    void onThreadFinished();

    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    Status m_status;
};
