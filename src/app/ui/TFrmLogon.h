#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// "Zuva婚庆管理系统[正式版]--登陆": shop number (fixed, from flag.ini), user name and password.
// Closing it without a successful logon ends the program.
class TFrmLogon : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLogon(AppContext &context, QWidget *parent = nullptr);

    void BtnLogonClick();
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void endUnlessLoggedOn();

    AppContext &m_context;
    QLineEdit *m_edtshopid;
    QLineEdit *m_edtusername;
    QLineEdit *m_edtpwd;
    QPushButton *m_BtnLogon;
    QPushButton *m_BtnClose;
    bool m_ending = false;
};
