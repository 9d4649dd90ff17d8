/*
 * Paints every catalogue cell at one fixed size, centred in whatever rectangle the view gives, and
 * gives that size as every item's size hint. The picture comes from the item's decoration role and
 * is only ever scaled down, keeping its shape; a null image gets a plain tile instead. A frame
 * drawn over the picture shows the item's state, and the tooltip role feeds a hint shown for a
 * fixed time.
 */
#include "ThumbnailDelegate.h"

#include "catalogue/ThumbnailLoader.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const QColor SelectionBlue(0x1E, 0x5E, 0xD6);
const QColor HoverBlue(0x9C, 0xBC, 0xF0);
const QColor Tile(0xF3, 0xF3, 0xF3);
const QColor TileBorder(0xDD, 0xDD, 0xDD);
constexpr int HintMs = 3000;

} // namespace

QSize ThumbnailDelegate::cellSize()
{
    return QSize(ThumbnailLoader::BoxSize + 2 * FrameWidth, ThumbnailLoader::BoxSize + 2 * FrameWidth);
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return cellSize(); }

void ThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The render hints and pens set below are undone by the matching restore, so they never reach
    // the view's own painting.
    painter->save();
    const QRect cell(option.rect.topLeft() + QPoint((option.rect.width() - cellSize().width()) / 2,
                                                    (option.rect.height() - cellSize().height()) / 2),
                     cellSize());
    const QRect box = cell.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);

    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    QRect shownRect = box;
    if (image.isNull()) {
        painter->fillRect(box, Tile); // still loading
    } else {
        QSize shown = image.size();
        // Only a picture larger than the box is scaled: 300 × 150 in a box of 120 × 120 becomes
        // 120 × 60 and sits 30 pixels below the box's top, while a smaller one is drawn at its own
        // size.
        if (shown.width() > box.width() || shown.height() > box.height())
            shown.scale(box.size(), Qt::KeepAspectRatio);
        shownRect = QRect(box.left() + (box.width() - shown.width()) / 2,
                          box.top() + (box.height() - shown.height()) / 2, shown.width(), shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(shownRect, image);
    }

    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    if (option.state & QStyle::State_Selected) {
        QPen pen(SelectionBlue, FrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        // A pen of even width straddles the path: inset by half of it to keep it inside the cell.
        const int half = FrameWidth / 2;
        painter->drawRect(cell.adjusted(half, half, -half, -half));
    } else {
        const bool hover = option.state & QStyle::State_MouseOver;
        painter->setPen(QPen(hover ? HoverBlue : TileBorder, 1));
        // A 1-pixel rectangle drawn without antialiasing covers one pixel more than its size on
        // the right and bottom, hence the −1. Hover frames the whole box; otherwise only the
        // picture is framed, or the whole box while the tile stands in for it.
        painter->drawRect((hover ? box : shownRect).adjusted(0, 0, -1, -1));
    }
    if ((option.state & QStyle::State_HasFocus) && !(option.state & QStyle::State_Selected)) {
        QPen focus(SelectionBlue, 1, Qt::DotLine);
        painter->setPen(focus);
        painter->drawRect(cell.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

bool ThumbnailDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString hint = index.data(Qt::ToolTipRole).toString();
        if (!hint.isEmpty()) {
            // Passing the cell's rectangle hides the hint once the pointer leaves that cell, and
            // returning true stops the base class from showing its own; an empty hint falls
            // through to the base class.
            QToolTip::showText(event->globalPos(), hint, view->viewport(), option.rect, HintMs);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
