/*
 * Logs a user on to the shop's database. The shop number comes from the run state and cannot be
 * edited. Each showing runs the connection check, which may put the connection window above this
 * one. 登陆 checks the connection again, passes shop, user and password to LogonService, records the
 * user in the run state and writes the shop number back to flag.ini before accepting. Any other
 * way out ends the program unless the logon already succeeded, and m_ending keeps that from
 * happening twice.
 */
#include "TFrmLogon.h"

#include "TFrmConDB.h"
#include "app/Logon.h"
#include "app/RunState.h"
#include "app/TIniFile32.h"
#include "app/AppConfig.h"
#include "data/TDataModule1.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmLogon::TFrmLogon(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_edtshopid(new QLineEdit(this))
    , m_edtusername(new QLineEdit(this))
    , m_edtpwd(new QLineEdit(this))
    , m_BtnLogon(new QPushButton(u"登陆"_s, this))
    , m_BtnClose(new QPushButton(u"退出"_s, this))
{
    setObjectName(u"TFrmLogon"_s);
    setWindowTitle(u"Zuva婚庆管理系统[正式版]--登陆"_s);
    setModal(true);
    m_edtshopid->setObjectName(u"edtshopid"_s);
    m_edtusername->setObjectName(u"edtusername"_s);
    m_edtpwd->setObjectName(u"edtpwd"_s);
    m_BtnLogon->setObjectName(u"BtnLogon"_s);
    m_BtnClose->setObjectName(u"BtnClose"_s);
    m_edtshopid->setEnabled(false);
    m_edtpwd->setEchoMode(QLineEdit::Password);
    m_BtnLogon->setAutoDefault(false);
    m_BtnClose->setAutoDefault(false);

    KeyFilter::install(m_edtusername, KeyFilter::Kind::EnterMovesOn);
    KeyFilter::install(m_edtpwd, KeyFilter::Kind::EnterMovesOn, [this] { m_BtnLogon->click(); });

    auto *form = new QFormLayout;
    form->addRow(u"企业编号"_s, m_edtshopid);
    form->addRow(u"用户名"_s, m_edtusername);
    form->addRow(u"密码"_s, m_edtpwd);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BtnLogon);
    buttons->addWidget(m_BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    setTabOrder(m_edtusername, m_edtpwd);
    setTabOrder(m_edtpwd, m_BtnLogon);

    connect(m_BtnLogon, &QPushButton::clicked, this, &TFrmLogon::BtnLogonClick);
    connect(m_BtnClose, &QPushButton::clicked, this, &TFrmLogon::BtnCloseClick);
}

void TFrmLogon::showEvent(QShowEvent *event)
{
    // The base showing runs first, so this window is already on screen when the check may open the
    // modal connection window over it.
    QDialog::showEvent(event);
    m_edtshopid->setText(m_context.state.shopId);
    m_edtusername->setFocus();
    checkConnectionOrAsk(m_context, this);
}

void TFrmLogon::BtnLogonClick()
{
    // Cleared first, so any failure below leaves the run state not logged on, which
    // endUnlessLoggedOn and the main window's start-up read.
    m_context.state.logonOk = false;
    if (!checkConnectionOrAsk(m_context, this))
        return;
    const QString shopId = m_edtshopid->text();
    const QString userName = m_edtusername->text();
    LogonService logon(m_context.db);
    const Result<LogonService::User> user = logon.logon(shopId, userName, m_edtpwd->text());
    // A failed logon shows the service's message and leaves the window open for another try.
    if (!user) {
        m_context.prompter.message(this, user.message());
        return;
    }
    applyLogon(m_context.state, *user, shopId, userName);
    // Written only after a successful logon, as key id of section shop in the file the run state
    // resolves for AppConfig::FlagIni.
    TIniFile32(m_context.state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, shopId);
    accept();
}

void TFrmLogon::BtnCloseClick()
{
    // Set before done(), so any close or reject that follows finds the program already ending and
    // does not end it again.
    m_ending = true;
    done(QDialog::Rejected);
    m_context.endProgram();
}

void TFrmLogon::endUnlessLoggedOn()
{
    // After a successful logon, accept() closes the window and nothing ends. One close can pass
    // through both closeEvent and reject, and m_ending lets only the first of them end the
    // program.
    if (m_context.state.logonOk || m_ending)
        return;
    m_ending = true;
    m_context.endProgram();
}

void TFrmLogon::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    endUnlessLoggedOn();
}

void TFrmLogon::reject()
{
    QDialog::reject();
    endUnlessLoggedOn();
}
