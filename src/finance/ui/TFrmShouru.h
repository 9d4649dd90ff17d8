#pragma once

#include "data/Money.h"

#include <QDate>
#include <QDialog>

struct AppContext;
class Payments;
class QDateEdit;
class QGroupBox;
class QHideEvent;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTimer;

// "收入登记": lists the shop's orders that have payments, shows the payments of one order with
// what it still owes, and registers a further payment. Made once and shown modally many times.
class TFrmShouru : public QDialog {
    Q_OBJECT

public:
    explicit TFrmShouru(AppContext &context, QWidget *parent = nullptr);
    ~TFrmShouru() override;

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void btn4Click();
    void dbgrd2DblClick();
    void dbgrd1CellClick(const QModelIndex &index);
    void btn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    Payments service() const;
    void clearDetails();
    // Shows the paid amount and what is owed, and lets a payment be registered while it is not 0.
    void showPaid(Money paid);
    Money owed() const { return m_signedAmount - m_paid; }
    // Selects, focuses and opens the row of the order last opened.
    void reopenRememberedOrder();

    AppContext &m_context;

    QRadioButton *m_rdball = nullptr;
    QRadioButton *m_rbddh = nullptr;
    QSpinBox *m_edtddbh = nullptr;
    QRadioButton *m_rbxlxm = nullptr;
    QLineEdit *m_edtxlxm = nullptr;
    QRadioButton *m_rbxnxm = nullptr;
    QLineEdit *m_edtxnxm = nullptr;
    QRadioButton *m_rbrq = nullptr;
    QDateEdit *m_dtpbegin = nullptr;
    QDateEdit *m_dtpend = nullptr;
    QPushButton *m_btn4 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QLineEdit *m_edtxl = nullptr;
    QLineEdit *m_edtxn = nullptr;
    QLineEdit *m_edthlrq = nullptr;
    QLineEdit *m_edtqdje = nullptr;
    QLineEdit *m_edtyfje = nullptr;
    QLineEdit *m_edtqk = nullptr;
    QLineEdit *m_edthkje = nullptr;
    QPushButton *m_btn1 = nullptr;
    QTimer *m_Timer1 = nullptr;

    // The chosen order: its number (0 for none), wedding date and amounts.
    qint64 m_orderNo = 0;
    QDate m_wedding;
    Money m_signedAmount;
    Money m_paid;
    // The row of dbgrd2 last opened, and its order number, to come back to after a payment.
    int m_openedRow = -1;
    qint64 m_openedOrderNo = 0;
};
