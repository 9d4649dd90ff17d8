#pragma once

#include "stats/WeddingCalendar.h"

#include <QDate>
#include <QDialog>
#include <QList>

struct AppContext;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class WeddingDayDelegate;
class WeddingMonthModel;

// "婚礼日历": a month of weddings laid out by week, Monday to Sunday. Choosing a day lists its
// weddings beside the month, and the hosts, photographers and other staff booked for them, with
// how far each host's day is taken. A wedding opens in the processing window on a double-click
// or Enter; a reservation opens the reservation window instead. Administrators see every shop.
class TFrmWeddingCalendar : public QDialog {
    Q_OBJECT

public:
    explicit TFrmWeddingCalendar(AppContext &context, QWidget *parent = nullptr);
    ~TFrmWeddingCalendar() override;

    // Shows the month of `anyDay` and chooses that day.
    void showMonth(const QDate &anyDay);
    void btnPrevMonthClick();
    void btnNextMonthClick();
    void btnTodayClick();

    // The wedding chosen in the day's list; 0 when there is none.
    qint64 chosenOrder() const;
    // Opens the chosen wedding: an effective order in the processing window, a reservation in
    // the reservation window.
    void openChosenWedding();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void chooseDay(const QDate &day);
    void dayChosen(const QModelIndex &current);
    void weddingChosen(const QModelIndex &current);
    void chooseWedding(qint64 orderNo);
    void fillStaff();
    // The wedding under a point of the month grid's viewport; 0 for none.
    qint64 weddingAt(const QPoint &point) const;

    AppContext &m_context;
    QDate m_day; // the chosen day
    QList<WeddingCalendar::Wedding> m_dayWeddings;
    QList<WeddingCalendar::Booked> m_staff;

    QPushButton *m_btnPrevMonth = nullptr;
    QPushButton *m_btnNextMonth = nullptr;
    QPushButton *m_btnToday = nullptr;
    QDateEdit *m_dtpMonth = nullptr;
    QLabel *m_lblDay = nullptr;
    QTableView *m_grdCalendar = nullptr;
    QTableView *m_grdWeddings = nullptr;
    QTableView *m_grdStaff = nullptr;
    WeddingMonthModel *m_month = nullptr;
    WeddingDayDelegate *m_painter = nullptr;
    QStandardItemModel *m_weddings = nullptr;
    QStandardItemModel *m_people = nullptr;
};
