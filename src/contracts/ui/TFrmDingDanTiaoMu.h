#pragma once

#include <QDialog>

struct AppContext;
class ContractList;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QTimer;

// "合同管理": the orders that have become contracts. Every showing first turns the logged-on
// shop's unattended past orders into lost ones, then lists; from the list staff open an order in
// the processing window, delete one, save the list, or go on to the effective-order search.
class TFrmDingDanTiaoMu : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDingDanTiaoMu(AppContext &context, QWidget *parent = nullptr);
    ~TFrmDingDanTiaoMu() override;

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void btnselectClick();
    void DBGrd1CellClick(const QModelIndex &index);
    void DBGrd1DblClick();
    void Button2Click();
    void Button1Click();
    void btndeleteorderClick();

    static const QString DeleteQuestion;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    ContractList service() const;
    // The count and the selected order (the first row's) follow what is listed now.
    void listed();

    AppContext &m_context;
    QString m_phone; // the phone the list is searched by; empty for every contract

    QLabel *m_lbldh = nullptr;
    QLineEdit *m_edtdh = nullptr;
    QPushButton *m_btnselect = nullptr;
    QTableView *m_DBGrd1 = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QPushButton *m_Button2 = nullptr;
    QPushButton *m_btndeleteorder = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_Button1 = nullptr;
    QTimer *m_Timer1 = nullptr;
};
