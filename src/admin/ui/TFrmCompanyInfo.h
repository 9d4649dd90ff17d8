#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// "公司信息录入": the company's name, address, contact person and telephone, which the
// contracts print. 提交 replaces the one stored row.
class TFrmCompanyInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmCompanyInfo(AppContext &context, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void btn1Click(); // 提交
    void btn2Click(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    QLineEdit *m_edtgsmc = nullptr;
    QLineEdit *m_edtgsdz = nullptr;
    QLineEdit *m_edtlxr = nullptr;
    QLineEdit *m_edtdh = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn2 = nullptr;
};
