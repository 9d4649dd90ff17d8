/*
 * Reads, checks and writes the settings kept in the program folder's INI files: the reminder
 * switches in the MsgSet file, the backup options plus the media folder and database path in the
 * MediaSet file, and the local media path in the Config file. saveSettings first refuses a
 * database address that carries a password. It then always writes the switches, and writes the
 * media folder, backup options, database path and local path only when the chosen media folder
 * exists and is not empty. Each writer that fails returns the not-writable error naming the file
 * concerned.
 */
#include "Settings.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "data/DatabaseLocation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Settings {

namespace {

// An INI value must fit on one line, so the callers below refuse or skip text with a line break.
bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

Error notWritable(const QString &filePath)
{
    return Error{u"设置未能保存：文件“%1”不能写入。请检查该文件是否为只读，或程序所在文件夹是否允许写入。"_s.arg(
                     QDir::toNativeSeparators(filePath)),
                 u"cannot write "_s + filePath};
}

} // namespace

bool isUsableMediaFolder(const QString &text)
{
    // A media folder counts as usable only when it exists and already holds something.
    return folderExists(text) && !AppConfig::IsFolderEmpty(text.trimmed());
}

bool folderExists(const QString &text)
{
    // Blank text must not fall through to QDir(""), which is the current folder.
    const QString folder = text.trimmed();
    return !folder.isEmpty() && !hasLineBreak(folder) && QFileInfo(folder).isDir();
}

bool isUsableDatabase(const QString &text, const QString &appFolder)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || hasLineBreak(trimmed))
        return false;
    const DatabaseLocation location = DatabaseLocation::parse(trimmed, appFolder);
    // A server address is accepted without being contacted. Only a local SQLite file is checked,
    // and it must exist as a regular file, so a folder path or any other kind fails.
    if (location.isServer())
        return true;
    return location.kind == DatabaseLocation::Kind::SqliteFile && QFileInfo(location.filePath).isFile();
}

Status writeMsgSetSwitches(const QString &appFolder, const MsgSetSwitches &switches)
{
    TIniFile32 ini(appFolder + AppConfig::MsgSetIni);
    const auto flag = [](bool on) { return on ? u"1"_s : u"0"_s; };
    // Stops at the first key that cannot be written; the keys before it stay written.
    const bool written = ini.WriteString(u"msg"_s, u"neworder"_s, flag(switches.newOrder))
        && ini.WriteString(u"msg"_s, u"todayorder"_s, flag(switches.todayOrder))
        && ini.WriteString(u"msg"_s, u"updateorder"_s, flag(switches.updateOrder))
        && ini.WriteString(u"msg"_s, u"goodsmore"_s, flag(switches.goodsMore))
        && ini.WriteString(u"msg"_s, u"goodsless"_s, flag(switches.goodsLess))
        && ini.WriteString(u"msg"_s, u"overdueorder"_s, flag(switches.overdueOrder))
        && ini.WriteString(u"msg"_s, u"acceptmessage"_s, flag(switches.acceptMessage));
    if (!written)
        return notWritable(ini.fileName());
    return {};
}

MsgSetSwitches readMsgSetSwitches(const QString &appFolder)
{
    const TIniFile32 ini(appFolder + AppConfig::MsgSetIni);
    // Only an explicit "0" switches a reminder off: a missing file, key or value leaves it on.
    const auto on = [&](const QString &key) { return ini.ReadString(u"msg"_s, key, QString()) != u"0"_s; };
    MsgSetSwitches switches;
    switches.newOrder = on(u"neworder"_s);
    switches.todayOrder = on(u"todayorder"_s);
    switches.updateOrder = on(u"updateorder"_s);
    switches.goodsMore = on(u"goodsmore"_s);
    switches.goodsLess = on(u"goodsless"_s);
    switches.overdueOrder = on(u"overdueorder"_s);
    switches.acceptMessage = on(u"acceptmessage"_s);
    return switches;
}

BackupSettings readBackupSettings(const QString &appFolder)
{
    const TIniFile32 ini(appFolder + AppConfig::MediaSetIni);
    BackupSettings settings;
    settings.folder = ini.ReadString(u"backup"_s, u"folder"_s, QString());
    // A missing or empty folder key falls back to a backup folder inside the program folder.
    if (settings.folder.isEmpty())
        settings.folder = QDir(appFolder).filePath(u"backup"_s);
    settings.autoBackup = ini.ReadString(u"backup"_s, u"autobackup"_s, QString()) == u"1"_s;
    bool number = false;
    const int keep = ini.ReadString(u"backup"_s, u"keep"_s, QString()).toInt(&number);
    // keep must parse as a number of at least 1: "abc" or "0" give DefaultBackupKeep, and a value
    // above MaxBackupKeep is cut down to it.
    settings.keep = number && keep >= 1 ? std::min(keep, MaxBackupKeep) : DefaultBackupKeep;
    return settings;
}

Status writeBackupSettings(const QString &appFolder, const BackupSettings &settings)
{
    TIniFile32 ini(appFolder + AppConfig::MediaSetIni);
    const QString folder = settings.folder.trimmed();
    // A folder containing a line break is skipped while the other two keys are still written. keep
    // is clamped, so 0 is stored as 1.
    const bool written =
        (hasLineBreak(folder) || ini.WriteString(u"backup"_s, u"folder"_s, folder))
        && ini.WriteString(u"backup"_s, u"autobackup"_s, settings.autoBackup ? u"1"_s : u"0"_s)
        && ini.WriteString(u"backup"_s, u"keep"_s, QString::number(std::clamp(settings.keep, 1, MaxBackupKeep)));
    if (!written)
        return notWritable(ini.fileName());
    return {};
}

Status rememberBackupFolder(const QString &appFolder, const QString &folder)
{
    TIniFile32 ini(appFolder + AppConfig::MediaSetIni);
    if (hasLineBreak(folder) || !ini.WriteString(u"backup"_s, u"folder"_s, folder.trimmed()))
        return notWritable(ini.fileName());
    return {};
}

Result<SettingsSaved> saveSettings(const QString &appFolder, const SettingsChoice &choice)
{
    // Checked before any file is touched, so a refused address leaves every setting unchanged.
    if (DatabaseLocation::parse(choice.database, appFolder).carriesPassword)
        return Error{PasswordInAddressMessage, u"the database address carries a password"_s};
    if (const Status switches = writeMsgSetSwitches(appFolder, choice.switches); !switches)
        return switches.error();

    // Without a usable media folder only the switches are saved, and the caller learns this from
    // SwitchesOnly.
    if (!isUsableMediaFolder(choice.mediaFolder))
        return SettingsSaved::SwitchesOnly;

    const QString folder = choice.mediaFolder.trimmed();
    TIniFile32 mediaset(appFolder + AppConfig::MediaSetIni);
    if (!mediaset.WriteString(u"mediafolder"_s, u"path"_s, folder))
        return notWritable(mediaset.fileName());
    if (choice.backup) {
        if (const Status backup = writeBackupSettings(appFolder, *choice.backup); !backup)
            return backup.error();
        mediaset = TIniFile32(appFolder + AppConfig::MediaSetIni); // holds the backup keys too now
    }
    // A database file that has gone since it was chosen leaves the configured one in place.
    if (isUsableDatabase(choice.database, appFolder)
        && !mediaset.WriteString(u"mediafolder"_s, u"dbpath"_s, choice.database.trimmed()))
        return notWritable(mediaset.fileName());

    // The same trimmed media folder is written to the Config file as LocalPath, so both files name
    // one folder.
    TIniFile32 config(appFolder + AppConfig::ConfigIni);
    if (!config.WriteString(u"Load"_s, u"LocalPath"_s, folder))
        return notWritable(config.fileName());
    return SettingsSaved::Everything;
}

} // namespace Settings
