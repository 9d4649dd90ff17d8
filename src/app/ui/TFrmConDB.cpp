/*
 * Asks for the database server's address and retries the connection. Each showing refills the IP
 * and port fields from the run state. 连接 reconnects through ConnectionCheck and only on success
 * saves the trimmed address to the configuration and the run state, then accepts. 退出 marks the run
 * as exiting and ends the program, and reject() does nothing, so only these two buttons leave the
 * window. checkConnectionOrAsk shows the window only when the check fails, and afterwards reports
 * whether to go on.
 */
#include "TFrmConDB.h"

#include "app/AppConfig.h"
#include "app/ConnectionCheck.h"
#include "app/RunState.h"
#include "data/TDataModule1.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The flags give a title bar without a close button; together with the empty reject() the window
// cannot be dismissed without choosing.
TFrmConDB::TFrmConDB(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(context)
    , m_edtserverip(new QLineEdit(this))
    , m_edtport(new QLineEdit(this))
    , m_lbl2(new QLabel(this))
    , m_btnCon(new QPushButton(u"连接"_s, this))
    , m_btnClose(new QPushButton(u"退出"_s, this))
{
    setObjectName(u"TFrmConDB"_s);
    setWindowTitle(u"连接服务器"_s);
    setModal(true);

    auto *label2 = new QLabel(u"服务器IP"_s, this);
    label2->setObjectName(u"Label2"_s);
    auto *lbl1 = new QLabel(u"端口号"_s, this);
    lbl1->setObjectName(u"lbl1"_s);
    m_lbl2->setObjectName(u"lbl2"_s);
    m_edtserverip->setObjectName(u"edtserverip"_s);
    m_edtport->setObjectName(u"edtport"_s);
    m_btnCon->setObjectName(u"btnCon"_s);
    m_btnClose->setObjectName(u"btnClose"_s);
    // Neither button is auto-default, so Enter in a field does not press a button through the
    // dialog's default-button handling.
    m_btnCon->setAutoDefault(false);
    m_btnClose->setAutoDefault(false);

    KeyFilter::install(m_edtserverip, KeyFilter::Kind::Decimal, [this] { focusNextChild(); });
    // The port field's callback clicks 连接; the address field's callback moves the focus to the
    // next field.
    KeyFilter::install(m_edtport, KeyFilter::Kind::Decimal, [this] { m_btnCon->click(); });

    auto *grid = new QGridLayout;
    grid->addWidget(label2, 0, 0);
    grid->addWidget(m_edtserverip, 0, 1);
    grid->addWidget(lbl1, 1, 0);
    grid->addWidget(m_edtport, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCon);
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_lbl2);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_btnCon, &QPushButton::clicked, this, &TFrmConDB::btnConClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TFrmConDB::btnCloseClick);
}

void TFrmConDB::showEvent(QShowEvent *event)
{
    // Refilled on every showing from the last saved address, and any earlier status text is
    // cleared.
    m_edtserverip->setText(m_context.state.serverIpText);
    m_edtport->setText(m_context.state.serverPortText);
    m_lbl2->clear();
    QDialog::showEvent(event);
}

void TFrmConDB::reject() {}

void TFrmConDB::btnConClick()
{
    m_lbl2->setText(u"系统正在连接，请稍候..."_s);
    // Lets the status text paint before the blocking reconnect, while clicks made meanwhile are
    // not handled inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ConnectionCheck check(m_context.state, m_context.db);
    if (!check.reconnect()) {
        m_lbl2->clear();
        m_context.prompter.message(this, u"连接数据失败."_s);
        return;
    }
    // The address is saved only after a successful reconnect. A failed write leaves the run
    // state's address unchanged, but the window is still accepted because the database is
    // reachable.
    const QString ip = m_edtserverip->text().trimmed();
    const QString port = m_edtport->text().trimmed();
    if (AppConfig::writeServerAddress(m_context.state.appFolder, ip, port)) {
        m_context.state.serverIpText = ip;
        m_context.state.serverPortText = port;
    } else {
        m_context.prompter.message(this, u"已连接数据库，但无法保存服务器地址：flag.ini 不能写入。"_s, QString(),
                                   Prompter::Icon::Warning);
    }
    accept();
}

void TFrmConDB::btnCloseClick()
{
    // Set before the window closes, so checkConnectionOrAsk, which resumes when exec() returns,
    // reports the database unusable.
    m_context.state.exitRequested = true;
    done(QDialog::Rejected);
    m_context.endProgram();
}

bool checkConnectionOrAsk(AppContext &context, QWidget *parent)
{
    ConnectionCheck check(context.state, context.db);
    if (check.CheckConnection())
        return true;
    context.prompter.message(parent, u"连接数据失败"_s);
    TFrmConDB window(context, parent);
    window.exec();
    // The result is a fresh ping even after 连接 succeeded; 退出 makes it false regardless.
    return !context.state.exitRequested && context.db.ping();
}
