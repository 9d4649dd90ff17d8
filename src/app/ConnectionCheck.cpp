/*
 * run() works in a fixed order. A missing flag.ini is created and ends the check without asking
 * the database. Otherwise flag.ini is re-read into the run state and the database pinged. Only a
 * failed ping on a file database leads to opening the fallback. reconnect() skips the ping and
 * opens directly.
 */
#include "ConnectionCheck.h"

#include "AppConfig.h"
#include "RunState.h"
#include "data/Log.h"
#include "data/DatabaseLocation.h"
#include "data/TDataModule1.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

ConnectionCheck::Outcome ConnectionCheck::run()
{
    if (!QFileInfo::exists(m_state.path(AppConfig::FlagIni))) {
        AppConfig::createDefaultFlagIni(m_state.appFolder);
        return Outcome::FlagIniCreated;
    }
    AppConfig::readFlagIni(m_state);

    if (m_db.ping())
        return Outcome::Connected;

    const DatabaseLocation configured = DatabaseLocation::parse(m_state.dbPath, m_state.appFolder);
    // A server in either the configured path or the location now open rules out the fallback.
    if (configured.isServer() || m_db.location().isServer()) {
        qCWarning(lcApp) << "database server" << configured.displayName() << "does not answer; no fallback";
        return Outcome::Failed;
    }
    // A fallback file nobody can log on to (an empty file, say) is no fallback.
    if (!m_db.open(fallbackLocation(), TDataModule1::ForLogon))
        return Outcome::Failed;
    qCWarning(lcApp) << "switched to the fallback database" << m_db.location().displayName();
    return Outcome::SwitchedToFallback;
}

DatabaseLocation ConnectionCheck::fallbackLocation() const
{
    return DatabaseLocation::sqliteFile(m_state.path(AppConfig::FallbackDatabase));
}

Status ConnectionCheck::reconnect()
{
    const DatabaseLocation configured = DatabaseLocation::parse(m_state.dbPath, m_state.appFolder);
    // A file configuration reopens the fallback file, not the configured path.
    return m_db.open(configured.isServer() ? configured : fallbackLocation(), TDataModule1::ForLogon);
}
