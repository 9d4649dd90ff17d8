#include "ExportGridToExcel.h"

#include "data/Log.h"
#include "data/SharedDataset.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTableView>
#include <QTreeView>

#include <climits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString promptTitle = u"提示"_s;

QHeaderView *columnHeader(const QAbstractItemView *grid)
{
    if (auto *table = qobject_cast<const QTableView *>(grid))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<const QTreeView *>(grid))
        return tree->header();
    return nullptr;
}

qint64 recordCount(const WorkbookLayout &layout)
{
    qint64 count = 0;
    for (const WorkbookSection &section : layout.sections)
        count += section.model ? section.model->rowCount() : section.rows.size();
    return count;
}

// An application-modal progress dialog with 取消 that keeps the user from changing the grid while
// its rows are read or written.
void prepareProgress(QProgressDialog &dialog, const QString &text)
{
    dialog.setLabelText(text);
    dialog.setCancelButtonText(u"取消"_s);
    dialog.setRange(0, 0);
    dialog.setObjectName(u"exportProgress"_s);
    dialog.setWindowTitle(u"导出到Excel"_s);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}

// Reads the rows the grids have not read yet a block at a time, behind a progress dialog, so a
// list of many years keeps the window painting and can be cancelled. False when cancelled.
bool readRemainingRows(QWidget *parent, const WorkbookLayout &layout)
{
    std::optional<QProgressDialog> dialog;
    for (const WorkbookSection &section : layout.sections) {
        auto *model = const_cast<QAbstractItemModel *>(section.model);
        while (model && model->canFetchMore({})) {
            if (!dialog) {
                dialog.emplace(parent);
                prepareProgress(*dialog, QString());
                dialog->show();
            }
            model->fetchMore({});
            dialog->setLabelText(u"正在读取数据，已读取 %1 行……"_s.arg(model->rowCount()));
            QCoreApplication::processEvents();
            if (dialog->wasCanceled())
                return false;
        }
    }
    return true;
}

// Writes on a worker while the progress dialog keeps the user from changing the grid; the event
// loop keeps running, so the window repaints and the model hands over its rows.
Status writeInBackground(QWidget *parent, const QString &fileName, const WorkbookLayout &layout, bool &cancelled)
{
    QProgressDialog dialog(parent);
    prepareProgress(dialog, u"正在导出数据，请稍候……"_s);

    WorkbookExportJob job;
    QEventLoop loop;
    QObject::connect(&job, &WorkbookExportJob::progress, &dialog, [&dialog](qint64 done, qint64 total) {
        if (done >= total) {
            // Packing the file takes a moment after the last row; it cannot be measured.
            dialog.setLabelText(u"正在保存文件，请稍候……"_s);
            dialog.setRange(0, 0);
            return;
        }
        dialog.setRange(0, int(std::min<qint64>(total, INT_MAX)));
        dialog.setValue(int(done));
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &job, &WorkbookExportJob::cancel);
    QObject::connect(&job, &WorkbookExportJob::finished, &loop, &QEventLoop::quit);
    job.start(fileName, layout, 500);
    dialog.show();
    loop.exec();
    cancelled = job.wasCancelled();
    return job.status();
}

} // namespace

bool GridExport::hasRows(const QAbstractItemView *grid)
{
    if (!grid || !grid->model())
        return false;
    // A shared dataset whose statement failed or was never run is not active, even behind a proxy.
    for (const QAbstractItemModel *model = grid->model(); model;) {
        if (auto *dataset = qobject_cast<const SharedDataset *>(model); dataset && !dataset->isActive())
            return false;
        auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return grid->model()->rowCount() > 0;
}

bool GridExport::requireRows(AppContext &context, QAbstractItemView *grid)
{
    if (hasRows(grid))
        return true;
    context.prompter.message(grid ? grid->window() : nullptr, noDataMessage, promptTitle, Prompter::Icon::Question);
    return false;
}

WorkbookSection GridExport::section(const QAbstractItemView *grid)
{
    WorkbookSection section;
    const QAbstractItemModel *model = grid->model();
    section.model = model;
    if (!model)
        return section;
    const QHeaderView *header = columnHeader(grid);
    const int count = header ? header->count() : model->columnCount();
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        section.columns << logical;
        section.titles << model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return section;
}

QString GridExport::save(AppContext &context, QWidget *parent, const WorkbookLayout &layout,
                         const QString &proposedFileName, const QString &success)
{
    // A slash in a proposed name (a date typed with slashes) would point into another folder.
    QString proposed = proposedFileName;
    proposed.replace(u'/', u'-').replace(u'\\', u'-');
    QString fileName = context.prompter.saveFileName(parent, u"另存为"_s, proposed + u".xlsx"_s, fileFilter);
    if (fileName.isEmpty())
        return {};
    if (!fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        fileName += u".xlsx"_s;

    // Counted whole, so a long list is written in the background; the user may give up reading.
    if (!readRemainingRows(parent, layout))
        return {};
    bool cancelled = false;
    const Status status = recordCount(layout) >= backgroundRows ? writeInBackground(parent, fileName, layout, cancelled)
                                                                : WorkbookExport::write(fileName, layout);
    if (!status.ok()) {
        if (!cancelled) // the user who pressed 取消 needs no message
            context.prompter.message(parent, status.message(), promptTitle, Prompter::Icon::Warning);
        return {};
    }
    context.prompter.message(parent, success, promptTitle);
    if (!context.desktop.open(fileName))
        qCWarning(lcData).noquote() << "no program opened" << fileName;
    return fileName;
}

void ExportGridToExcel(AppContext &context, QAbstractItemView *grid, const QString &title,
                       const QString &proposedFileName)
{
    if (!GridExport::requireRows(context, grid))
        return;
    WorkbookLayout layout;
    layout.sheetName = title;
    layout.title = title;
    layout.sections = {GridExport::section(grid)};
    GridExport::save(context, grid->window(), layout, proposedFileName);
}
