#pragma once

#include "data/DatabaseLocation.h"
#include "data/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Copies of the shop's database taken while the program runs, and putting one back.
//
// A SQLite database is copied page by page through SQLite's online backup from one read
// snapshot, so writes by the program or another workstation during the copy neither block nor
// tear it. A server database is copied with pg_dump (custom format). libpq finds the password
// in its own password file or environment, which the child processes inherit; it never appears
// on a command line.
//
// Backups are named "zuva-<shop>-yyyyMMdd-HHmmss.sqlite" (".dump" for a server); a second backup
// within the same second gets "-2", "-3"… and no existing file is ever replaced.
namespace Backup {

// Reports how far a copy has come: `done` of `total` pages (SQLite), or bytes written so far with
// `total` 0 (pg_dump, whose size is not known in advance). Returning false cancels the backup.
using Progress = std::function<bool(qint64 done, qint64 total)>;

enum class Format {
    Unknown,        // neither a SQLite file nor a pg_dump archive (or unreadable)
    SqliteFile,     // ".sqlite"
    PostgreSqlDump, // ".dump", pg_dump's custom format
};

inline const QString CancelledMessage = QStringLiteral("备份已取消，没有留下备份文件。");
// The program that copies a server database is missing.
inline const QString PgToolMissingMessage =
    QStringLiteral("找不到 PostgreSQL 的客户端程序 %1，无法备份或恢复服务器上的数据库。请安装 PostgreSQL "
                   "客户端（Debian/Ubuntu：sudo apt install postgresql-client），并确认 %1 可以在命令行中运行。");

// "zuva-<shop>-yyyyMMdd-HHmmss"; characters a file name cannot hold are replaced by "_".
QString baseName(const QString &shop, const QDateTime &when);
QString suffixFor(DatabaseLocation::Kind kind);
// What a file holds, by its first bytes.
Format formatOf(const QString &file);

// Writes a consistent copy of the database at `location` into `folder` (created when missing) and
// returns the new file's path. A cancelled or failed backup leaves no file behind.
Result<QString> backup(const DatabaseLocation &location, const QString &folder, const QString &shop,
                       const QDateTime &when, const Progress &progress = {});

// Removes the oldest of the backups named "zuva-<shop>-…" in `folder` until `keep` remain (at
// least one is always kept). The copies a restore keeps of the data it replaced are not counted
// and never removed. Returns the removed files.
Result<QStringList> prune(const QString &folder, const QString &shop, int keep);

// A backup followed by pruning: what the program does when it closes.
Result<QString> backupAndPrune(const DatabaseLocation &location, const QString &folder, const QString &shop,
                               const QDateTime &when, int keep, const Progress &progress = {});

// What a backup file is and whether it can replace the database at `target`.
struct BackupInfo {
    QString file;
    Format format = Format::Unknown;
    QString shop;     // from the file name; empty when the file was renamed
    QDateTime taken;  // from the file name, else the file's modification time
    qint64 size = 0;  // bytes
    int version = -1; // its schema version; -1 when it could not be read
    bool usable = false;
    QString verdict; // the check's result in one sentence, for the restore window
};

// Reads the backup's name, size and format and checks it as a restore would (a SQLite backup is
// checked on a temporary copy, a server backup in a temporary database on the server, which is
// dropped again). The file itself is never changed.
BackupInfo inspect(const QString &file, const DatabaseLocation &target);

// Replaces the database at `location` by the backup in `file`. The backup is checked first: it
// must be of the database's kind, open, pass the integrity check with no error, hold at least
// one user and not come from a newer program; otherwise it is refused and nothing is changed.
// Then the current data is kept as "zuva-<shop>-yyyyMMdd-HHmmss-before-restore" in `keepFolder`,
// and only then replaced: SQLite by the online backup into the live file (one write
// transaction), a server database in one transaction (its schema dropped and the backup loaded,
// or nothing). Returns the path of the kept copy. The program's own connection should be closed
// first and opened again afterwards; `progress` is only told that work goes on (its answer is
// ignored: a restore is not cancelled halfway).
Result<QString> restore(const QString &file, const DatabaseLocation &location, const QString &keepFolder,
                        const QString &shop, const QDateTime &when, const Progress &progress = {});

} // namespace Backup
