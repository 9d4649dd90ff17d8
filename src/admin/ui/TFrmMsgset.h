#pragma once

#include <QDialog>

struct AppContext;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "设置": the reminder switches, the media folder and the database used from the next start, and
// where and whether the program backs its data up when it closes.
// The window lives for the whole run; its switches are not loaded from msgset.ini but keep what
// the user set while the program runs.
class TFrmMsgset : public QDialog {
    Q_OBJECT

public:
    explicit TFrmMsgset(AppContext &context, QWidget *parent = nullptr);

    void btn3Click();            // 选择 (media folder)
    void Button2Click();         // 打开
    void Button1Click();         // 选择 (database)
    void btnbackupfolderClick(); // 选择 (backup folder)
    void btn1Click();            // 确定
    void btn2Click();            // 关闭

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *makeSwitch(const QString &name, const QString &caption);

    AppContext &m_context;
    QCheckBox *m_chkmsgneworder;
    QCheckBox *m_chkmsgtodayorder;
    QCheckBox *m_chkmsgupdateorder;
    QCheckBox *m_chkmsggoodsmore;
    QCheckBox *m_chkmsggoodsless;
    QCheckBox *m_chkmsgoverdueorder;
    QCheckBox *m_chkacceptmessage;
    QLineEdit *m_edtmediafolder;
    QPushButton *m_btn3;
    QPushButton *m_Button2;
    QLineEdit *m_Edit1;
    QPushButton *m_Button1;
    QLineEdit *m_edtbackupfolder;
    QPushButton *m_btnbackupfolder;
    QCheckBox *m_chkautobackup;
    QSpinBox *m_spnbackupkeep;
    QPushButton *m_btn1;
    QPushButton *m_btn2;
};
