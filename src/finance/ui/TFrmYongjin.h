#pragma once

#include <QDialog>

#include <optional>

struct AppContext;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// "工作人员费用管理": lists the orders a staff member worked on with the fee of each, and records
// that the staff of an order have been paid. Made once and shown modally many times.
class TFrmYongjin : public QDialog {
    Q_OBJECT

public:
    explicit TFrmYongjin(AppContext &context, QWidget *parent = nullptr);
    ~TFrmYongjin() override;

    // Handlers.
    void FormShow();
    void cbbzhiwuChange();
    void Button2Click();
    void dbgrd1CellClick(const QModelIndex &index);
    void btnokClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void clearDetails();
    std::optional<qint64> shownOrderNo() const;

    AppContext &m_context;
    QComboBox *m_cbbzhiwu = nullptr;
    QComboBox *m_cbbxingming = nullptr;
    QPushButton *m_Button2 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QGroupBox *m_grpryxx = nullptr;
    QLineEdit *m_edtzw = nullptr;
    QLineEdit *m_edtxm = nullptr;
    QLineEdit *m_edtyj = nullptr;
    QLineEdit *m_edtorderid = nullptr;
    QDateEdit *m_dtphlrq = nullptr;
    QPushButton *m_btnok = nullptr;
};
