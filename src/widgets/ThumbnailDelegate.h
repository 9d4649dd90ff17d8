#pragma once

#include <QStyledItemDelegate>

// Paints one thumbnail cell of the catalogue: the picture centred on a light tile of 125 × 125,
// a 4-pixel blue frame around the selected one, and a quiet grey tile while the picture loads.
// Its hint (the file name) stays for three seconds.
class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int FrameWidth = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The size of every cell: the thumbnail box with room for the frame around it.
    static QSize cellSize();
};
