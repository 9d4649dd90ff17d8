#pragma once

#include "stats/OrderStatistics.h"

#include <QDialog>

#include <optional>

struct AppContext;
class OrderMonthChart;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "定单统计": management lists the orders of every shop by wedding date and state, or all of
// them, and saves the list as a workbook. Beside the list a chart draws the listed orders month
// by month, which can be saved as a picture. The window is made once and shown many times.
class TFrmSearchOrder : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSearchOrder(AppContext &context, QWidget *parent = nullptr);
    ~TFrmSearchOrder() override;

    // Handlers.
    void FormShow();
    void rbdefineClick();
    void btnsearchClick();
    void btn1Click();
    void btnSaveChartClick();

    // The weddings of today with the criteria as they stand (the reminder of today's orders
    // shows the window and runs this).
    void searchToday();

    static const QString SheetName;
    static const QString FileSuffix;
    static const QString NoChartMessage;
    static const QString ChartSavedMessage;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    OrderStatistics::Search currentSearch() const;
    void drawMonths(const OrderStatistics::Search &search);

    AppContext &m_context;
    // The search the list shows, for the workbook's date line and file name.
    std::optional<OrderStatistics::Search> m_shown;

    QRadioButton *m_rbdefine = nullptr;
    QRadioButton *m_rball = nullptr;
    QDateEdit *m_dtpqdrqbegin = nullptr;
    QDateEdit *m_dtpqdrqend = nullptr;
    QComboBox *m_cbbddzt = nullptr;
    QPushButton *m_btnsearch = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    OrderMonthChart *m_chart = nullptr;
    QPushButton *m_btnSaveChart = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn2 = nullptr;
};
