#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTableView;

// Keeps a grid's column layout (widths and order, as the user dragged them) in a file of the
// program's dbgridwidth folder. The layout is applied whenever the grid's model is reset; a grid
// without a layout, or with one that cannot be read or does not fit its columns, gets the
// default columns (WindowKit::fitColumns). A change by the user is written at once, through a
// temporary file, so a failed write never leaves half a layout.
class ColumnLayoutStore : public QObject {
    Q_OBJECT

public:
    // `file` is the full path of the layout file; see fileFor().
    ColumnLayoutStore(QTableView *grid, QString file);

    // <appFolder>dbgridwidth/<name>
    static QString fileFor(const QString &appFolder, const QString &name);

    // Reads the file (an unreadable or missing file keeps the layout held so far) and applies it.
    void load();
    // The held layout, or the default columns.
    void apply();
    // Writes the layout if the user changed it since it was read or written; false when writing failed.
    bool save();

    QString file() const { return m_file; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remember();

    QTableView *m_grid;
    QString m_file;
    QByteArray m_layout; // as last read or changed by the user
    bool m_dirty = false;
    bool m_applying = false;
};
