#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// An .xlsx file read back, so tests compare a saved workbook cell by cell: the text of a cell,
// whether it is bold, whether it is formatted as text ("@"). Rows and columns count from 1.
class Workbook {
public:
    // Reads the sheet at `sheetIndex` (0 = first); check isValid() and error().
    explicit Workbook(const QString &path, int sheetIndex = 0);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QStringList sheetNames() const { return m_sheetNames; }
    QString sheetName() const { return m_sheetName; }

    bool hasCell(int row, int column) const { return m_cells.contains(key(row, column)); }
    QString text(int row, int column) const { return m_cells.value(key(row, column)).text; }
    // The cell's own style, or its row's when the cell has none.
    bool isBold(int row, int column) const;
    bool isText(int row, int column) const;
    bool isRowBold(int row) const;
    // The highest row holding a cell, 0 for an empty sheet.
    int lastRow() const { return m_lastRow; }
    // Texts of `count` cells of `row` from `column` on.
    QStringList rowTexts(int row, int column, int count) const;
    // Every cell that holds something, as (column, row) points.
    QList<QPoint> cells() const;

    // "C1" for row 1, column 3.
    static QString cellName(int row, int column);

private:
    struct Style {
        bool bold = false;
        bool text = false;
    };
    struct Cell {
        QString text;
        int style = -1;
    };
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }
    Style styleOf(int style) const { return style >= 0 && style < m_styles.size() ? m_styles.at(style) : Style{}; }

    QString m_error;
    QStringList m_sheetNames;
    QString m_sheetName;
    QHash<qint64, Cell> m_cells;
    QHash<int, int> m_rowStyles;
    QList<Style> m_styles;
    int m_lastRow = 0;
};
