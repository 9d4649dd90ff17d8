#pragma once

#include "data/Money.h"
#include "orders/StaffAssignment.h"

#include <QWidget>

struct AppContext;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The tab "选择工作人员" of the effective-order processing window: a position (cbbzw) and a person
// of it (cbbxm) fill contact, address and fee from the staff table; "选择人员" assigns the person
// to the order, "删除" removes the clicked assignment, "显示全部" lists the order's assignments and
// "另存为" saves that list with the customer and the staff total.
class StaffTab : public QWidget {
    Q_OBJECT

public:
    // Fills `page` (which has a box layout) with the tab's controls.
    StaffTab(AppContext &context, QWidget *page);

    // The window shows an order: the positions are read again and the list shows its assignments.
    void orderShown(qint64 orderNo);

    // Handlers.
    void FormShow();
    void cbbzwChange();
    void cbbxmChange();
    void Button1Click();
    void dbgrd4CellClick(const QModelIndex &index);
    void btn7Click();
    void Button7Click();
    void btn20Click();

    static const QString FileTitle;

private:
    StaffAssignment staff() const;
    void report(const Error &error);

    AppContext &m_context;

    // Working state.
    qint64 m_orderNo = 0;
    StaffAssignment::Current m_current; // the assignment last clicked in the list
    Money m_total;                      // of the order's assignments

    QComboBox *m_cbbzw = nullptr;
    QComboBox *m_cbbxm = nullptr;
    QLineEdit *m_edtyj = nullptr;
    QLineEdit *m_edtlxfs = nullptr;
    QLineEdit *m_edtdz = nullptr;
    QLineEdit *m_edttzpj = nullptr;
    QPlainTextEdit *m_Memo1 = nullptr;
    QPushButton *m_Button1 = nullptr;
    QTableView *m_dbgrd4 = nullptr;
    QPushButton *m_btn7 = nullptr;
    QPushButton *m_Button7 = nullptr;
    QPushButton *m_btn20 = nullptr;
};
