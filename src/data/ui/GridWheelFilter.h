#pragma once

#include <QHash>
#include <QObject>

class QAbstractItemView;

// Over a grid, each step of the mouse wheel moves the current row by one, as the Up and Down
// keys do, instead of scrolling the view: staff read a list by walking through its rows.
// Installed once on the application; it watches every grid (every QTableView, and any other
// item view whose "wheelMovesCurrentRow" property is true; a grid opts out by setting it false).
class GridWheelFilter : public QObject {
    Q_OBJECT

public:
    explicit GridWheelFilter(QObject *parent = nullptr);

    // Creates the filter as a child of the application and installs it there.
    static GridWheelFilter *installOnApplication();

    // Whether the wheel over `view` moves its current row.
    static bool appliesTo(const QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wheel turns smaller than one step (touchpads) add up until they make one.
    QHash<const QAbstractItemView *, int> m_pending;
};
