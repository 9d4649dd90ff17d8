#pragma once

#include "catalogue/CatalogueRequest.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractItemModel;
class QAbstractItemView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
struct AppContext;

// The controls and grid behaviours every list and processing window shares, so a window is
// its table of controls and the calls into its service.
namespace WindowKit {

// A read-only grid of whole rows, one selected at a time, without row numbers; the last column
// takes the rest of the width.
QTableView *makeGrid(const QString &name, QWidget *parent);
// A push button that Enter in a field never presses by accident (never the default button).
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent);
// A date picker showing yyyy-MM-dd with a calendar popup.
QDateEdit *makeDateEdit(const QString &name, QWidget *parent);
// An amount in whole yuan (0 to 999999, steps of 100) that takes digits and "." only.
QSpinBox *makeAmountBox(const QString &name, QWidget *parent);
// A discount rate in per cent (1 to 100, steps of 5, 100 to begin with) that takes digits only.
QSpinBox *makeDiscountBox(const QString &name, QWidget *parent);
QLabel *makeBoldLabel(const QString &caption, QWidget *parent);
// A line edit with its object name, read-only when asked.
QLineEdit *makeLineEdit(const QString &name, QWidget *parent, bool readOnly = false);

// Every column as wide as its title and values with some air, within reason; the last one takes
// the rest of the grid.
void fitColumns(QTableView *grid);
// Fits the columns again whenever the grid's model is reset: the shared datasets are reloaded by
// several windows and may bring other columns or longer values each time.
void fitColumnsOnReset(QTableView *grid);

// Tab moves through the widgets in the given order.
void setTabChain(std::initializer_list<QWidget *> widgets);

// Enter on the grid opens the current row, as a double-click does.
void openRowOnEnter(QTableView *grid, std::function<void()> open);
// Moving through the rows with the keyboard selects a row as a click does.
void clickOnKeyboardSelection(QTableView *grid, std::function<void(const QModelIndex &)> click);

// Has a model that reads its rows as they are needed (a shared dataset) read up to `row`; false
// when the model has no such row.
bool fetchRowsUpTo(QAbstractItemModel *model, int row);

// The order line (服务分类, 详细分类, 名称, 编号) of a row of a grid over a shared dataset of
// dingdanshujubiao; an empty key when the model is none or the row does not exist.
OrderLineKey lineKeyAt(const QAbstractItemModel *lines, int row);

// The order number (定单号) of a row of a grid over a shared dataset of orders, as text; "0"
// when the model is none, the row does not exist or its number is null (no order selected).
QString orderNoAt(const QAbstractItemModel *orders, int row);

// The button saves the grid as a workbook with the shared export; the title and the proposed
// file name are read when the button is pressed.
void exportOnClick(QPushButton *button, AppContext &context, QAbstractItemView *grid, const QString &title,
                   std::function<QString()> proposedFileName);

// Opens the file with the program the system associates with it; when there is none, tells the
// user so with a warning.
void openWithSystem(AppContext &context, QWidget *parent, const QString &path);

} // namespace WindowKit
