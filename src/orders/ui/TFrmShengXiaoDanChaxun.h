#pragma once

#include "orders/EffectiveOrderList.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

// "生效单管理": staff find the orders that are no longer reservations, open one in the
// processing window, delete one with everything attached to it, and save the list as a workbook.
// The window is made once and shown modally many times; every showing searches afresh.
class TFrmShengXiaoDanChaxun : public QDialog {
    Q_OBJECT

public:
    explicit TFrmShengXiaoDanChaxun(AppContext &context, QWidget *parent = nullptr);
    ~TFrmShengXiaoDanChaxun() override;

    // Handlers.
    void FormShow();
    void btnselectClick();
    void dbgrd1CellClick(const QModelIndex &index);
    void dbgrd1DblClick();
    void Button2Click();
    void btndeleteorderClick();

    static const QString DeleteQuestion;
    // The chosen criterion could not be searched; the list shows every order instead.
    static const QString CriterionFailed;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    EffectiveOrderList service() const;
    EffectiveOrderList::Search currentSearch() const;

    AppContext &m_context;

    // Search.
    QRadioButton *m_rbddh = nullptr;
    QSpinBox *m_edtddh = nullptr;
    QRadioButton *m_rbxlxm = nullptr;
    QLineEdit *m_edtxlxm = nullptr;
    QRadioButton *m_rbxnxm = nullptr;
    QLineEdit *m_edtxnxm = nullptr;
    QRadioButton *m_rbdh = nullptr;
    QLineEdit *m_edtdh = nullptr;
    QRadioButton *m_rbhlsj = nullptr;
    QDateEdit *m_dtphlrqf = nullptr;
    QDateEdit *m_dtphlrqt = nullptr;
    QRadioButton *m_rbddzt = nullptr;
    QComboBox *m_cbbddzt = nullptr;
    QRadioButton *m_rballorder = nullptr;
    QPushButton *m_btnselect = nullptr;

    // Orders and commands.
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_Button2 = nullptr;
    QPushButton *m_btndeleteorder = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_Button1 = nullptr;

    // Kept out of sight: the logged-on shop the lists of shop users are limited to.
    QComboBox *m_cbbfdbh = nullptr;
};
