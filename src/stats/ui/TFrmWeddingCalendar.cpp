/*
 * A month grid of weddings from WeddingMonthModel, painted by WeddingDayDelegate, sits beside
 * lists of the chosen day's weddings and the staff booked that day. Control runs showMonth →
 * setMonth → chooseDay → dayChosen → weddingChosen → fillStaff. The chosen wedding's order number
 * lives in the delegate, and chosenOrder, fillStaff and openChosenWedding read it back from there.
 * m_day is the chosen day; showMonth clears it on each read, so chooseDay can tell whether a
 * selection signal has already filled the lists. A click picks a wedding by its text line in a day
 * cell. A double-click or Enter opens it in the order window, or in the reservation window for a
 * reservation.
 */
#include "TFrmWeddingCalendar.h"

#include "WeddingDayDelegate.h"
#include "WeddingMonthModel.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The main window's command that opens the reservation window.
const QString ReservationCommand = u"menuyddgl"_s;

// Reservation rows get this grey plus italics in both side lists, as the legend label describes.
const QColor ReservationText(0x80, 0x80, 0x80);

// dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one. Callers pass only valid
// days.
QString weekday(const QDate &day)
{
    static const QStringList names{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                                   u"星期五"_s, u"星期六"_s, u"星期日"_s};
    return names.at(day.dayOfWeek() - 1);
}

// A wedding without a time gets an empty cell. In fillStaff, trimmed() then drops the leading
// space this leaves.
QString timeText(const QTime &time) { return time.isValid() ? time.toString(u"HH:mm"_s) : QString(); }

// Each call makes new items and setItem replaces whatever the row held. Bold marks the chosen
// wedding's staff, and italics plus grey mark a reservation; the two are independent, so a row can
// be both.
void setRow(QStandardItemModel *model, int row, const QStringList &texts, bool bold, bool reservation)
{
    for (qsizetype column = 0; column < texts.size(); ++column) {
        auto *item = new QStandardItem(texts.at(column));
        QFont font = item->font();
        font.setBold(bold);
        font.setItalic(reservation);
        item->setFont(font);
        if (reservation)
            item->setForeground(ReservationText);
        model->setItem(row, int(column), item);
    }
}

} // namespace

TFrmWeddingCalendar::TFrmWeddingCalendar(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmWeddingCalendar"_s);
    setWindowTitle(u"婚礼日历"_s);
    // The maximise button lets the month grid grow, since both header directions stretch.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildControls();
    resize(1280, 760);
}

TFrmWeddingCalendar::~TFrmWeddingCalendar() = default;

void TFrmWeddingCalendar::buildControls()
{
    m_btnPrevMonth = WindowKit::makeButton(u"btnPrevMonth"_s, u"◀ 上月"_s, this);
    m_dtpMonth = WindowKit::makeDateEdit(u"dtpMonth"_s, this);
    m_dtpMonth->setDisplayFormat(u"yyyy年MM月"_s);
    m_btnNextMonth = WindowKit::makeButton(u"btnNextMonth"_s, u"下月 ▶"_s, this);
    m_btnToday = WindowKit::makeButton(u"btnToday"_s, u"今天"_s, this);
    auto *legend = new QLabel(u"灰色斜体为预定；PageUp/PageDown 切换月份"_s, this);
    legend->setObjectName(u"lblLegend"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_btnPrevMonth);
    bar->addWidget(m_dtpMonth);
    bar->addWidget(m_btnNextMonth);
    bar->addWidget(m_btnToday);
    bar->addStretch();
    bar->addWidget(legend);

    // The model, the delegate and both list models are children of the dialog and live as long as
    // it does.
    m_month = new WeddingMonthModel(this);
    m_painter = new WeddingDayDelegate(this);
    m_grdCalendar = new QTableView(this);
    m_grdCalendar->setObjectName(u"grdCalendar"_s);
    m_grdCalendar->setModel(m_month);
    m_grdCalendar->setItemDelegate(m_painter);
    m_grdCalendar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdCalendar->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grdCalendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdCalendar->setWordWrap(false);
    m_grdCalendar->verticalHeader()->hide();
    m_grdCalendar->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grdCalendar->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grdCalendar->horizontalHeader()->setSectionsClickable(false);
    m_grdCalendar->setMinimumSize(720, 480);
    // Mouse events land on the viewport, not the table, so the filter watches the viewport to find
    // which wedding line was clicked.
    m_grdCalendar->viewport()->installEventFilter(this);

    m_lblDay = WindowKit::makeBoldLabel(QString(), this);
    m_lblDay->setObjectName(u"lblDay"_s);
    auto *weddingsGroup = new QGroupBox(u"当日婚礼"_s, this);
    weddingsGroup->setObjectName(u"grpWeddings"_s);
    m_grdWeddings = WindowKit::makeGrid(u"grdWeddings"_s, weddingsGroup);
    m_weddings = new QStandardItemModel(this);
    m_grdWeddings->setModel(m_weddings);
    auto *weddingsLayout = new QVBoxLayout(weddingsGroup);
    weddingsLayout->addWidget(m_lblDay);
    weddingsLayout->addWidget(m_grdWeddings);

    auto *staffGroup = new QGroupBox(u"当日人员"_s, this);
    staffGroup->setObjectName(u"grpStaff"_s);
    m_grdStaff = WindowKit::makeGrid(u"grdStaff"_s, staffGroup);
    m_people = new QStandardItemModel(this);
    m_grdStaff->setModel(m_people);
    auto *staffLayout = new QVBoxLayout(staffGroup);
    staffLayout->addWidget(m_grdStaff);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(weddingsGroup, 2);
    sideLayout->addWidget(staffGroup, 3);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_grdCalendar);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    WindowKit::setTabChain(
        {m_btnPrevMonth, m_dtpMonth, m_btnNextMonth, m_btnToday, m_grdCalendar, m_grdWeddings, m_grdStaff});

    connect(m_btnPrevMonth, &QPushButton::clicked, this, &TFrmWeddingCalendar::btnPrevMonthClick);
    connect(m_btnNextMonth, &QPushButton::clicked, this, &TFrmWeddingCalendar::btnNextMonthClick);
    connect(m_btnToday, &QPushButton::clicked, this, &TFrmWeddingCalendar::btnTodayClick);
    // The month is read again only when the edited date falls in another month. Moving from March
    // to April rereads, while moving within March does nothing.
    connect(m_dtpMonth, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (QDate(date.year(), date.month(), 1) != m_month->month())
            showMonth(date);
    });
    // PageUp and PageDown act exactly like the two month buttons.
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, this, &TFrmWeddingCalendar::btnPrevMonthClick);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, this, &TFrmWeddingCalendar::btnNextMonthClick);

    // Moving the current cell, by mouse or keys, refills the side lists through dayChosen.
    connect(m_grdCalendar->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmWeddingCalendar::dayChosen);
    connect(m_grdWeddings->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmWeddingCalendar::weddingChosen);
    connect(m_grdWeddings, &QTableView::doubleClicked, this, &TFrmWeddingCalendar::openChosenWedding);
    // Enter in either grid opens the wedding that is currently chosen, even from the calendar
    // grid.
    WindowKit::openRowOnEnter(m_grdWeddings, [this] { openChosenWedding(); });
    WindowKit::openRowOnEnter(m_grdCalendar, [this] { openChosenWedding(); });
}

void TFrmWeddingCalendar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing reads the month again, as other workstations may have changed it; restoring a
    // minimised window is not a new showing.
    if (!event->spontaneous())
        showMonth(m_day.isValid() ? m_day : m_context.clock.today());
}

// An invalid date does nothing. A failed read still shows the month, empty of weddings, after the
// message.
void TFrmWeddingCalendar::showMonth(const QDate &anyDay)
{
    if (!anyDay.isValid())
        return;
    m_context.ensureConnection(this);
    WeddingCalendar calendar(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
    Result<QList<WeddingCalendar::Wedding>> weddings = calendar.weddingsOfMonth(anyDay);
    if (!weddings)
        m_context.prompter.message(this, weddings.message());
    // With m_day cleared, chooseDay below always fills the side lists, even when the current cell
    // does not move.
    m_day = QDate();
    m_month->setMonth(anyDay, m_context.clock.today(), weddings ? *weddings : QList<WeddingCalendar::Wedding>{});
    {
        // The blocker keeps the picker's dateChanged signal from reaching its handler while the
        // picker follows the model.
        const QSignalBlocker quiet(m_dtpMonth);
        m_dtpMonth->setDate(m_month->month());
    }
    chooseDay(anyDay);
}

// Stepping from the chosen day keeps its day of the month. addMonths clamps it, so a 31st lands on
// the 30th of a 30-day month. With no chosen day, the step starts from the month's first day.
void TFrmWeddingCalendar::btnPrevMonthClick() { showMonth((m_day.isValid() ? m_day : m_month->month()).addMonths(-1)); }

void TFrmWeddingCalendar::btnNextMonthClick() { showMonth((m_day.isValid() ? m_day : m_month->month()).addMonths(1)); }

void TFrmWeddingCalendar::btnTodayClick() { showMonth(m_context.clock.today()); }

void TFrmWeddingCalendar::chooseDay(const QDate &day)
{
    const QModelIndex cell = m_month->indexOf(day);
    m_grdCalendar->setCurrentIndex(cell);
    // When the cell is the same as before, currentChanged is not emitted, m_day is still cleared,
    // and the direct call fills the lists.
    if (m_day != day) // the same cell as before the month was read again: nothing was emitted
        dayChosen(cell);
}

// The staff are read only when the day has weddings. A failed read shows its message and leaves
// the staff list empty.
void TFrmWeddingCalendar::dayChosen(const QModelIndex &current)
{
    m_day = m_month->dayAt(current);
    m_dayWeddings = m_month->weddingsAt(current);
    m_staff.clear();
    if (!m_dayWeddings.isEmpty()) {
        WeddingCalendar calendar(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
        Result<QList<WeddingCalendar::Booked>> staff = calendar.staffOfDay(m_day);
        if (staff)
            m_staff = *staff;
        else
            m_context.prompter.message(this, staff.message());
    }

    // The label is blank for a cell with no day, names the weekday plus "no wedding" for an empty
    // day, and otherwise gives the wedding count.
    m_lblDay->setText(
        !m_day.isValid() ? QString()
        : m_dayWeddings.isEmpty()
            ? m_day.toString(Qt::ISODate) + u' ' + weekday(m_day) + u"：无婚礼"_s
            : u"%1 %2：%3场婚礼"_s.arg(m_day.toString(Qt::ISODate), weekday(m_day)).arg(m_dayWeddings.size()));
    {
        // The list is filled whole before a wedding is chosen in it.
        const QSignalBlocker quiet(m_grdWeddings->selectionModel());
        m_weddings->clear();
        m_weddings->setHorizontalHeaderLabels({u"时间"_s, u"新郎"_s, u"新娘"_s, u"酒店"_s, u"门店"_s, u"状态"_s});
        for (qsizetype row = 0; row < m_dayWeddings.size(); ++row) {
            const WeddingCalendar::Wedding &w = m_dayWeddings.at(row);
            setRow(m_weddings, int(row), {timeText(w.time), w.groom, w.bride, w.hotel, w.shop, w.state}, false,
                   w.isReservation());
        }
    }
    WindowKit::fitColumns(m_grdWeddings);
    // An empty day clears the chosen order to 0 through weddingChosen. Otherwise, selecting row 0
    // after the blocker ends reaches weddingChosen through currentRowChanged.
    if (m_dayWeddings.isEmpty())
        weddingChosen({});
    else
        m_grdWeddings->setCurrentIndex(m_weddings->index(0, 0));
}

// Order number 0 means no wedding is chosen. The viewport is repainted because the delegate
// highlights the chosen order in the month grid.
void TFrmWeddingCalendar::weddingChosen(const QModelIndex &current)
{
    const bool valid = current.isValid() && current.row() < m_dayWeddings.size();
    m_painter->setChosenOrder(valid ? m_dayWeddings.at(current.row()).orderNo : 0);
    m_grdCalendar->viewport()->update();
    fillStaff();
}

qint64 TFrmWeddingCalendar::chosenOrder() const { return m_painter->chosenOrder(); }

// An order number not among the day's weddings leaves the selection as it is.
void TFrmWeddingCalendar::chooseWedding(qint64 orderNo)
{
    for (qsizetype row = 0; row < m_dayWeddings.size(); ++row) {
        if (m_dayWeddings.at(row).orderNo == orderNo) {
            m_grdWeddings->setCurrentIndex(m_weddings->index(int(row), 0));
            return;
        }
    }
}

// The staff column takes its text from the matching wedding of the day. People whose order has no
// such wedding get an empty cell and plain, non-reservation styling.
void TFrmWeddingCalendar::fillStaff()
{
    m_people->clear();
    m_people->setHorizontalHeaderLabels({u"婚礼"_s, u"职务"_s, u"姓名"_s, u"时间"_s, u"联系方式"_s, u"主持人档期"_s});
    const qint64 chosen = chosenOrder();
    for (qsizetype row = 0; row < m_staff.size(); ++row) {
        const WeddingCalendar::Booked &person = m_staff.at(row);
        QString wedding;
        bool reservation = false;
        for (const WeddingCalendar::Wedding &w : std::as_const(m_dayWeddings)) {
            if (w.orderNo == person.orderNo) {
                wedding = QString(timeText(w.time) + u' ' + w.groom + u'/' + w.bride).trimmed();
                reservation = w.isReservation();
            }
        }
        setRow(m_people, int(row),
               {wedding, person.position, person.name, timeText(person.time), person.contact, person.loadText()},
               person.orderNo == chosen, reservation);
    }
    WindowKit::fitColumns(m_grdStaff);
}

// lineAt returns a negative line when the point is on no wedding's line, and this then returns 0.
qint64 TFrmWeddingCalendar::weddingAt(const QPoint &point) const
{
    const QModelIndex cell = m_grdCalendar->indexAt(point);
    const QList<WeddingCalendar::Wedding> weddings = m_month->weddingsAt(cell);
    const int line = WeddingDayDelegate::lineAt(m_grdCalendar->visualRect(cell), m_grdCalendar->fontMetrics(), point,
                                                int(weddings.size()));
    return line >= 0 ? weddings.at(line).orderNo : 0;
}

bool TFrmWeddingCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grdCalendar->viewport())
        return QDialog::eventFilter(watched, event);
    // A press has already made the clicked cell current, and dayChosen has selected that day's
    // first wedding. On release, the wedding under the pointer replaces that choice. Only a
    // double-click is consumed; every other event passes on.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const qint64 orderNo = mouse->button() == Qt::LeftButton ? weddingAt(mouse->position().toPoint()) : 0;
        if (orderNo != 0) {
            chooseWedding(orderNo);
            if (event->type() == QEvent::MouseButtonDblClick) {
                openChosenWedding();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Nothing opens without a chosen order that is among the day's weddings. The number is passed to
// the next window as text in the shared state.
void TFrmWeddingCalendar::openChosenWedding()
{
    const qint64 orderNo = chosenOrder();
    const auto wedding = std::find_if(m_dayWeddings.cbegin(), m_dayWeddings.cend(),
                                      [orderNo](const WeddingCalendar::Wedding &w) { return w.orderNo == orderNo; });
    if (orderNo == 0 || wedding == m_dayWeddings.cend())
        return;
    m_context.state.selectedOrderNo = QString::number(orderNo);
    // The processing window would treat a reservation as a confirmed order (assigning staff
    // confirms it), so a reservation goes to the window that confirms reservations.
    if (wedding->isReservation())
        m_context.runCommand(ReservationCommand);
    else
        m_context.showEffectiveOrder(this, WindowPlumbing::Showing::Modeless);
}
