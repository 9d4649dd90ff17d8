#include "WeddingDayDelegate.h"

#include "WeddingMonthModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Pixels between the cell's edge and its text on every side.
constexpr int Margin = 3;

const QColor OtherMonth(0xf0, 0xf0, 0xf0);
const QColor Today(0xff, 0xf4, 0xcc);
const QColor ChosenDay(0xdc, 0xea, 0xfb);
const QColor ChosenWedding(0xb8, 0xd4, 0xf5);
const QColor Reservation(0x80, 0x80, 0x80);
const QColor OtherMonthText(0xa0, 0xa0, 0xa0);

} // namespace

WeddingDayDelegate::WeddingDayDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect WeddingDayDelegate::lineRect(const QRect &cell, const QFontMetrics &metrics, int line)
{
    const int height = metrics.lineSpacing();
    return {cell.left() + Margin, cell.top() + Margin + (line + 1) * height, cell.width() - 2 * Margin, height};
}

int WeddingDayDelegate::linesShown(const QRect &cell, const QFontMetrics &metrics, int weddings)
{
    // Room is the number of text lines that fit between the margins, less the day-number line:
    // height 86 with spacing 16 gives (86−6)/16 = 5, minus 1 → 4.
    const int room = std::max(0, (cell.height() - 2 * Margin) / metrics.lineSpacing() - 1);
    // When all weddings fit, all are drawn; otherwise one line is given up for the "…另有" count, so
    // 6 weddings with room 4 draw 3 and count 3. Zero room draws none.
    return weddings <= room ? weddings : std::max(0, room - 1);
}

int WeddingDayDelegate::lineAt(const QRect &cell, const QFontMetrics &metrics, const QPoint &point, int weddings)
{
    // Only drawn lines are tested, so a point on the count line or on empty space gives -1.
    for (int line = 0; line < linesShown(cell, metrics, weddings); ++line) {
        if (lineRect(cell, metrics, line).contains(point))
            return line;
    }
    return -1;
}

void WeddingDayDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const WeddingMonthModel *>(index.model());
    // With any other model the cell is painted the default way.
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect cell = option.rect;
    const bool inMonth = model->inMonth(index);
    const bool today = model->isToday(index);
    const bool chosenDay = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;

    painter->save();
    // Background priority: chosen day, then today, then the palette's base for the month's own
    // days, then grey for other months.
    painter->fillRect(cell, chosenDay ? ChosenDay : today ? Today : inMonth ? palette.base().color() : OtherMonth);
    if (today) {
        painter->setPen(QPen(palette.highlight().color(), 2));
        painter->drawRect(cell.adjusted(1, 1, -1, -1));
    }

    QFont font = option.font;
    // Every line position uses the metrics of the plain option font, even where a line is drawn
    // bold or italic.
    const QFontMetrics metrics(font);
    QFont dayFont = font;
    dayFont.setBold(today);
    painter->setFont(dayFont);
    painter->setPen(inMonth ? palette.text().color() : OtherMonthText);
    const QDate day = model->dayAt(index);
    const QString number = today ? QString::number(day.day()) + u"  今天"_s : QString::number(day.day());
    painter->drawText(
        QRect(cell.left() + Margin, cell.top() + Margin, cell.width() - 2 * Margin, metrics.lineSpacing()),
        Qt::AlignLeft | Qt::AlignVCenter, number);

    const QList<WeddingMonthModel::Wedding> weddings = model->weddingsAt(index);
    const int shown = linesShown(cell, metrics, int(weddings.size()));
    for (int line = 0; line < shown; ++line) {
        const WeddingMonthModel::Wedding &wedding = weddings.at(line);
        const QRect rect = lineRect(cell, metrics, line);
        // The mark goes by order number, so the chosen wedding stays highlighted across repaints
        // and month changes while its number is the one set.
        const bool chosen = wedding.orderNo == m_chosen;
        if (chosen)
            painter->fillRect(rect, ChosenWedding);
        QFont lineFont = font;
        lineFont.setItalic(wedding.isReservation());
        lineFont.setBold(chosen);
        painter->setFont(lineFont);
        painter->setPen(wedding.isReservation() ? Reservation : palette.text().color());
        // Elided with the line's own font, since bold and italic change the text's width.
        const QString text =
            QFontMetrics(lineFont).elidedText(WeddingMonthModel::weddingLine(wedding), Qt::ElideRight, rect.width());
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // This holds only when linesShown gave up a line; the count goes on line `shown`, the one
    // freed.
    if (shown < weddings.size()) {
        painter->setFont(font);
        painter->setPen(palette.text().color());
        painter->drawText(lineRect(cell, metrics, shown), Qt::AlignLeft | Qt::AlignVCenter,
                          u"…另有%1场"_s.arg(weddings.size() - shown));
    }
    painter->restore();
}

QSize WeddingDayDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(option.font);
    // Height is five line spacings plus the margins: the day number and four weddings, which
    // linesShown turns into room 4.
    return {metrics.horizontalAdvance(u"00:00 王大明/李小红 西湖国宾馆"_s), 5 * metrics.lineSpacing() + 2 * Margin};
}
