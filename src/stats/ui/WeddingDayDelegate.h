#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

// Paints a day of the wedding calendar: the day's number, then one line per wedding as far as
// the cell has room, the rest counted on the last line. Days of other months are greyed, today
// is marked, reservations are grey and italic, and the chosen wedding stands out.
class WeddingDayDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit WeddingDayDelegate(QObject *parent = nullptr);

    // The wedding drawn as chosen; 0 for none.
    void setChosenOrder(qint64 orderNo) { m_chosen = orderNo; }
    qint64 chosenOrder() const { return m_chosen; }

    // Where the cell `cell` draws the wedding of `line` (0 for the first).
    static QRect lineRect(const QRect &cell, const QFontMetrics &metrics, int line);
    // How many weddings of `weddings` the cell draws; the others are counted on the line after.
    static int linesShown(const QRect &cell, const QFontMetrics &metrics, int weddings);
    // The wedding under `point` in the cell; -1 when the point is on no wedding.
    static int lineAt(const QRect &cell, const QFontMetrics &metrics, const QPoint &point, int weddings);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    qint64 m_chosen = 0;
};
