#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

// Finding a window's controls by object name and working its grids as a user does.

template <typename T> T *child(QWidget &window, const QString &name)
{
    T *widget = window.findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// The column titles of a grid, in order.
inline QStringList titles(const QTableView *grid)
{
    QStringList names;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        names << grid->model()->headerData(c, Qt::Horizontal).toString();
    return names;
}

// The shown texts of one column, top to bottom; empty when the grid has no such column.
inline QStringList column(const QTableView *grid, const QString &name)
{
    const int col = int(titles(grid).indexOf(name));
    QStringList values;
    for (int r = 0; col >= 0 && r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, col).data().toString();
    return values;
}

// Clicks (or double-clicks) the row whose `columnName` shows `text`.
inline void clickRow(QTableView *grid, const QString &columnName, const QString &text, bool twice = false)
{
    const int row = int(column(grid, columnName).indexOf(text));
    QVERIFY2(row >= 0, qPrintable(text));
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    // A double-click counts on the row the first click pressed.
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}
