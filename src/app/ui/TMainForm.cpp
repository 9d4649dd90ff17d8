#include "TMainForm.h"

#include "app/AppConfig.h"
#include "app/RunState.h"
#include "data/DatabaseLocation.h"
#include "data/TDataModule1.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

TMainForm::TMainForm(AppContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_databaseLabel(new QLabel(this))
{
    setObjectName(u"TMainForm"_s);
    setWindowTitle(u"Zuva婚庆管理系统[单机正式版]"_s);
    resize(1280, 800);
    m_databaseLabel->setObjectName(u"lblDatabase"_s);
    statusBar()->addPermanentWidget(m_databaseLabel);
    connect(&m_context.db, &TDataModule1::locationChanged, this, &TMainForm::showDatabaseInUse);
}

void TMainForm::showDatabaseInUse(const QString &displayName)
{
    m_databaseLabel->setText(displayName.isEmpty() ? u"未连接数据库"_s : u"数据库：%1"_s.arg(displayName));
}

bool TMainForm::openDatabase()
{
    const Status status = m_context.db.open(DatabaseLocation::parse(m_context.state.dbPath, m_context.state.appFolder));
    if (!status) {
        m_context.prompter.message(this, status.message(), QString(), Prompter::Icon::Critical);
        return false;
    }
    return true;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    AppConfig::readFlagIni(m_context.state);
    if (m_context.state.startupDone)
        return;
    if (!openDatabase())
        return;
    m_context.state.startupDone = true;
}
