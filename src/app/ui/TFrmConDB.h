#pragma once

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// "连接服务器": shown when the database cannot be reached. 连接 opens the fallback database (or,
// for a program configured for a database server, that server again); 退出 ends the program.
class TFrmConDB : public QDialog {
    Q_OBJECT

public:
    explicit TFrmConDB(AppContext &context, QWidget *parent = nullptr);

    void btnConClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape and the title bar do not close this window

private:
    AppContext &m_context;
    QLineEdit *m_edtserverip;
    QLineEdit *m_edtport;
    QLabel *m_lbl2;
    QPushButton *m_btnCon;
    QPushButton *m_btnClose;
};

// The preamble of every data operation: the connection check; when it fails, "连接数据失败" and
// the connection window. Returns whether the database can be used afterwards.
bool checkConnectionOrAsk(AppContext &context, QWidget *parent);
