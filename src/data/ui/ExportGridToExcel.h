#pragma once

#include "data/WorkbookExport.h"

#include <QString>

class QAbstractItemView;
class QWidget;
struct AppContext;

// Saving grids as Excel workbooks, the same way in every window: the check for data, the save
// dialog, writing (on a worker with a progress dialog when the grid is long), the confirmation
// and opening the file with the system's spreadsheet program.

// Saves `grid` with the standard layout: `title` as sheet name and in C1, the grid's column
// titles in row 3 and its records from row 4, from column B on.
void ExportGridToExcel(AppContext &context, QAbstractItemView *grid, const QString &title,
                       const QString &proposedFileName);

namespace GridExport {

inline const QString noDataMessage = QStringLiteral("无数据或数据没有激活！");
inline const QString successMessage = QStringLiteral("数据成功导出到EXCEL文件!");
inline const QString fileFilter = QStringLiteral("Excel文件 (*.xlsx)");
// From this many records on the workbook is written on a worker behind a progress dialog.
inline constexpr qint64 backgroundRows = 2000;

// Whether the grid has a model that is open and holds rows.
bool hasRows(const QAbstractItemView *grid);
// As hasRows(), and when not, tells the user "无数据或数据没有激活！".
bool requireRows(AppContext &context, QAbstractItemView *grid);

// The grid as a workbook section: the visible columns in the order the user sees them, with
// the header's titles.
WorkbookSection section(const QAbstractItemView *grid);

// The shared steps after the check for data: asks for the file name (proposing
// `proposedFileName` + ".xlsx"), writes `layout`, shows `success` and opens the file, or shows
// why it failed. Returns the saved file's name, empty when nothing was saved.
QString save(AppContext &context, QWidget *parent, const WorkbookLayout &layout, const QString &proposedFileName,
             const QString &success = successMessage);

} // namespace GridExport
