#pragma once

#include <QDate>
#include <QDialog>

struct AppContext;
class QPushButton;
class QTableView;
class QTimer;

// "当日定单信息": the day sheet. Shows today's orders of every shop with the consumables, flower
// materials and staff of the day, and saves the whole sheet, with the day's totals per goods
// name, as one workbook. Loads itself shortly after each showing.
class TFrmtodayorderinfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmtodayorderinfo(AppContext &context, QWidget *parent = nullptr);
    ~TFrmtodayorderinfo() override;

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void btn1Click();
    void btn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    AppContext &m_context;
    QTimer *m_Timer1 = nullptr;
    QDate m_day; // the day the lists were last read for
    QTableView *m_dbgrd1 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QTableView *m_dbgrd3 = nullptr;
    QTableView *m_dbgrd4 = nullptr;
    // The totals per goods name: filled and saved with the sheet, never shown.
    QTableView *m_dbgrd5 = nullptr;
    QTableView *m_dbgrd6 = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn3 = nullptr;
};
