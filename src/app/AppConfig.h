#pragma once

#include <QString>

struct RunState;

// The five configuration files beside the program and the keys the shell reads.
namespace AppConfig {

inline const QString FlagIni = QStringLiteral("flag.ini");
inline const QString MediaSetIni = QStringLiteral("mediaset.ini");
inline const QString MsgSetIni = QStringLiteral("msgset.ini");
inline const QString SkinIni = QStringLiteral("skin.ini");
inline const QString ConfigIni = QStringLiteral("Config.ini");
// The database the system falls back to when the configured one stops answering.
inline const QString FallbackDatabase = QStringLiteral("data/kel.db");

// AppFolder as the run state keeps it: absolute, with a trailing "/".
QString normalisedFolder(const QString &folder);

// skin.ini [data] skinfile ("1" when absent or empty).
QString readSkinName(const QString &appFolder);
// mediaset.ini [mediafolder] dbpath and path.
QString readDbPath(const QString &appFolder);
QString readMediaFolder(const QString &appFolder);

// The style sheet of a skin: skin/<name>.qss; empty for "Default", which means no style sheet.
QString skinFile(const QString &appFolder, const QString &skinName);

// flag.ini [Server] ip, port and [Shop] id into the run state.
void readFlagIni(RunState &state);
// Creates flag.ini with its default contents; false when it could not be written.
bool createDefaultFlagIni(const QString &appFolder);
// The connection window's address and port, as typed.
bool writeServerAddress(const QString &appFolder, const QString &ip, const QString &port);

// A folder holding no entry at all (a missing folder counts as empty).
bool IsFolderEmpty(const QString &folder);

} // namespace AppConfig
