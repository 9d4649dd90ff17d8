#pragma once

#include "data/Result.h"

#include <QString>

#include <optional>

// The reminder switches kept in msgset.ini [msg]; a ticked switch is stored as "1", any other as "0".
// Read back, every value but "0" (a missing key included) is on.
struct MsgSetSwitches {
    bool newOrder = false;      // neworder
    bool todayOrder = false;    // todayorder
    bool updateOrder = false;   // updateorder
    bool goodsMore = false;     // goodsmore
    bool goodsLess = false;     // goodsless
    bool overdueOrder = false;  // overdueorder
    bool acceptMessage = false; // acceptmessage
};

// Backups, kept in mediaset.ini [backup]: the folder last backed up into (folder), whether the
// program backs up when it closes (autobackup, "1" or "0") and how many of those backups it keeps
// (keep).
struct BackupSettings {
    QString folder; // read back as <program folder>/backup when none is set
    bool autoBackup = false;
    int keep = 7;
};

// What the settings window saves: the switches, the media folder and the database location, as
// the user typed or chose them.
struct SettingsChoice {
    MsgSetSwitches switches;
    QString mediaFolder;
    QString database;                     // a SQLite file path or a postgresql://user@host:port/db URL
    std::optional<BackupSettings> backup; // written with the media folder; left as it is when absent
};

enum class SettingsSaved {
    Everything,   // switches, media folder (and the database location when it is usable)
    SwitchesOnly, // the media folder was missing or empty, so neither path was written
};

namespace Settings {

inline const QString DoneMessage = QStringLiteral("操作完成！");
inline const QString MediaFolderRejectedMessage =
    QStringLiteral("所选择的媒体文件路径不存在或文件夹内无相关文件，请重新选择");
inline const QString PasswordInAddressMessage = QStringLiteral(
    "数据库服务器地址中不能包含密码，设置未保存。请从地址中删去密码，并把密码写在 PostgreSQL 的密码文件中"
    "（~/.pgpass；Windows 下为 %APPDATA%\\postgresql\\pgpass.conf）。");
inline const QString DatabaseChangedMessage =
    QStringLiteral("数据库路径发生改动，将在下一次启动软件后使用新路径数据库");

// A folder that exists and holds at least one entry. Blank text, a file, a missing path, or text
// with a line break (which an ini line cannot hold) is not.
bool isUsableMediaFolder(const QString &text);
// A folder that exists, empty or not (it can be shown in the file manager).
bool folderExists(const QString &text);
// An existing SQLite file (relative paths count from the program folder) or a server URL that parses.
bool isUsableDatabase(const QString &text, const QString &appFolder);

// msgset.ini [msg]: the seven switches, as the reminders read them (on unless "0") and the settings
// window writes them.
MsgSetSwitches readMsgSetSwitches(const QString &appFolder);
Status writeMsgSetSwitches(const QString &appFolder, const MsgSetSwitches &switches);

inline constexpr int DefaultBackupKeep = 7;
inline constexpr int MaxBackupKeep = 999;

BackupSettings readBackupSettings(const QString &appFolder);
Status writeBackupSettings(const QString &appFolder, const BackupSettings &settings);
// The folder chosen in the backup window, offered again next time.
Status rememberBackupFolder(const QString &appFolder, const QString &folder);

// Saves the settings window: first the switches; then, only if the media folder is usable, the
// media folder (mediaset.ini [mediafolder] path and Config.ini [Load] LocalPath), the backup
// settings when given and, if usable too, the database location (mediaset.ini [mediafolder] dbpath). Fails with the
// user's message when a file cannot be written; what was written before the failure stays written. A server address
// that carries a password is refused before anything is written.
Result<SettingsSaved> saveSettings(const QString &appFolder, const SettingsChoice &choice);

} // namespace Settings
