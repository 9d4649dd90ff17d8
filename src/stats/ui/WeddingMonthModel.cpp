/*
 * Lays a month onto a fixed grid of 6 weeks by 7 days, where cell n (row·7 + column) is the day n
 * days after m_shown, the grid's first day from WeddingCalendar::firstShownDay. setMonth rebuilds
 * everything inside one model reset and files each wedding into its cell; dayAt and indexOf
 * convert between cells and dates with that same numbering. Before the first setMonth m_shown is
 * invalid, so dayAt and indexOf give invalid results and inMonth is false.
 */
#include "WeddingMonthModel.h"

using namespace Qt::StringLiterals;

WeddingMonthModel::WeddingMonthModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_days(Weeks * DaysOfWeek)
{
}

void WeddingMonthModel::setMonth(const QDate &anyDay, const QDate &today, const QList<Wedding> &weddings)
{
    beginResetModel();
    m_first = QDate(anyDay.year(), anyDay.month(), 1);
    m_shown = WeddingCalendar::firstShownDay(m_first);
    m_today = today;
    // A fresh list of 42 empty cells drops the previous month's weddings.
    m_days = QList<QList<Wedding>>(Weeks * DaysOfWeek);
    for (const Wedding &wedding : weddings) {
        const QModelIndex cell = indexOf(wedding.day);
        // Weddings outside the grid get an invalid index and those on a neighbouring month's days
        // fail inMonth; both are dropped, so, for example, a wedding on the last day of the
        // previous month stays out of its grey cell.
        if (cell.isValid() && inMonth(cell))
            m_days[cellOf(cell)].append(wedding);
    }
    endResetModel();
}

// Row 2, column 3 is cell 2·7 + 3 = 17.
int WeddingMonthModel::cellOf(const QModelIndex &index) const { return index.row() * DaysOfWeek + index.column(); }

QDate WeddingMonthModel::dayAt(const QModelIndex &index) const
{
    if (!index.isValid() || !m_shown.isValid())
        return {};
    return m_shown.addDays(cellOf(index));
}

QModelIndex WeddingMonthModel::indexOf(const QDate &day) const
{
    if (!m_shown.isValid() || !day.isValid())
        return {};
    // With the grid starting on Monday the 26th of a 31-day month, the 3rd of the next month is 8
    // days on: cell 8, row 1, column 1, a Tuesday.
    const qint64 cell = m_shown.daysTo(day);
    if (cell < 0 || cell >= Weeks * DaysOfWeek)
        return {};
    return index(int(cell / DaysOfWeek), int(cell % DaysOfWeek));
}

bool WeddingMonthModel::inMonth(const QModelIndex &index) const
{
    const QDate day = dayAt(index);
    return day.isValid() && day.year() == m_first.year() && day.month() == m_first.month();
}

bool WeddingMonthModel::isToday(const QModelIndex &index) const { return index.isValid() && dayAt(index) == m_today; }

QList<WeddingMonthModel::Wedding> WeddingMonthModel::weddingsAt(const QModelIndex &index) const
{
    // The model check keeps an index of another model from reading this model's cells.
    return index.isValid() && index.model() == this ? m_days.at(cellOf(index)) : QList<Wedding>{};
}

QString WeddingMonthModel::weddingLine(const Wedding &wedding)
{
    // A wedding without a valid time shows "--:--" in place of it.
    QString line = wedding.time.isValid() ? wedding.time.toString(u"HH:mm"_s) : u"--:--"_s;
    line += u' ' + wedding.groom + u'/' + wedding.bride;
    if (!wedding.hotel.isEmpty())
        line += u' ' + wedding.hotel;
    if (!wedding.shop.isEmpty())
        line += u" ["_s + wedding.shop + u']';
    if (wedding.isReservation())
        line += u" (预定)"_s;
    return line;
}

// Indexes have no children: the table is flat.
int WeddingMonthModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Weeks; }

int WeddingMonthModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : DaysOfWeek; }

QVariant WeddingMonthModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_shown.isValid())
        return {};
    const QDate day = dayAt(index);
    switch (role) {
    case Qt::DisplayRole:
    // Display and tooltip give the same text: the day number, then one line per wedding of that
    // cell.
    case Qt::ToolTipRole: {
        QStringList lines{QString::number(day.day())};
        for (const Wedding &wedding : m_days.at(cellOf(index)))
            lines << weddingLine(wedding);
        return lines.join(u'\n');
    }
    case Qt::AccessibleTextRole:
        // Accessible text is the cell's date as ISO text.
        return day.toString(Qt::ISODate);
    default:
        return {};
    }
}

QVariant WeddingMonthModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < names.size() ? QVariant(names.at(section)) : QVariant();
    return QVariant();
}
