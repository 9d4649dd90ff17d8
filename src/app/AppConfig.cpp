/*
 * Reads and writes the ini files beside the program through TIniFile32, each call opening its file
 * afresh. Every function takes the application folder with a trailing "/", as normalisedFolder
 * makes it, and appends the file name directly.
 */
#include "AppConfig.h"

#include "RunState.h"
#include "TIniFile32.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace AppConfig {

QString normalisedFolder(const QString &folder)
{
    // cleanPath strips a trailing slash, so one is added back: "/opt/app/" and "/opt/app" both
    // give "/opt/app/", and "/" stays "/".
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString readSkinName(const QString &appFolder)
{
    return TIniFile32(appFolder + SkinIni).ReadString(u"data"_s, u"skinfile"_s, u"1"_s);
}

QString readDbPath(const QString &appFolder)
{
    return TIniFile32(appFolder + MediaSetIni).ReadString(u"mediafolder"_s, u"dbpath"_s, QString());
}

QString readMediaFolder(const QString &appFolder)
{
    return TIniFile32(appFolder + MediaSetIni).ReadString(u"mediafolder"_s, u"path"_s, QString());
}

QString skinFile(const QString &appFolder, const QString &skinName)
{
    // The comparison is case-sensitive: "default" is taken as a skin name and gives
    // skin/default.qss.
    if (skinName == u"Default"_s)
        return {};
    return appFolder + u"skin/"_s + skinName + u".qss"_s;
}

void readFlagIni(RunState &state)
{
    const TIniFile32 flag(state.appFolder + FlagIni);
    state.serverIpText = flag.ReadString(u"Server"_s, u"ip"_s, QString());
    state.serverPortText = flag.ReadString(u"Server"_s, u"port"_s, QString());
    state.shopId = flag.ReadString(u"Shop"_s, u"id"_s, QString());
}

bool createDefaultFlagIni(const QString &appFolder)
{
    TIniFile32 flag(appFolder + FlagIni);
    // The file-transfer account is written into a new file only.
    return flag.WriteString(u"server"_s, u"ip"_s, QString()) && flag.WriteString(u"server"_s, u"port"_s, QString())
        && flag.WriteString(u"shop"_s, u"id"_s, QString())
        && flag.WriteString(u"ftp"_s, u"name"_s, u"getmediafiles"_s)
        && flag.WriteString(u"ftp"_s, u"pwd"_s, u"getmediafiles"_s);
}

bool writeServerAddress(const QString &appFolder, const QString &ip, const QString &port)
{
    TIniFile32 flag(appFolder + FlagIni);
    return flag.WriteString(u"server"_s, u"ip"_s, ip) && flag.WriteString(u"server"_s, u"port"_s, port);
}

bool IsFolderEmpty(const QString &folder)
{
    const QDir dir(folder);
    // Hidden and system entries count, so a folder holding only a dotfile is not empty.
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace AppConfig
