/*
 * Makes, names, prunes, checks and restores backups of either a SQLite file or a PostgreSQL
 * database. SQLite copies go through SQLite's online backup from one read snapshot, while server
 * copies run `pg_dump`, `pg_restore` and `psql` as child processes. Each new backup is written
 * under a hidden temporary name and then renamed to the first free "zuva-<shop>-<stamp>" name, and
 * `namePattern` reads these names back when listing, describing or pruning. A restore describes
 * the backup, checks it on a scratch copy or a scratch database, saves the current data with a
 * "-before-restore" name, and only then replaces it.
 */
#include "Backup.h"

#include "data/IntegrityCheck.h"
#include "data/Log.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/TDataModule1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Backup {

namespace {

// Small steps keep a progress display moving and a cancel prompt; the copy stays on one snapshot.
constexpr int PagesPerStep = 32;
// The copy a restore keeps of the data it replaces; pruning leaves these alone.
const QString BeforeRestoreTag = u"-before-restore"_s;
const QString SqliteSuffix = u".sqlite"_s;
const QString DumpSuffix = u".dump"_s;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// "zuva-<shop>-<stamp>[-before-restore][-n].<suffix>"
const QRegularExpression &namePattern()
{
    // Captures: 1 is the shop, 2 is the stamp, 3 is the before-restore tag and 4 is the sequence
    // number. A name with no number stands for the first copy of that second. The shop may not
    // contain '-', and `safeShop` guarantees that for the names made here.
    static const QRegularExpression pattern(
        uR"(^zuva-([^-]+)-(\d{8}-\d{6})(-before-restore)?(?:-(\d+))?\.(sqlite|dump)$)"_s);
    return pattern;
}

// Trims the name and turns every character that is not a letter, digit or '_' into '_', so "Main
// St." becomes "Main_St_". An empty or all-space name becomes "0", so the name always has a shop
// part.
QString safeShop(const QString &shop)
{
    QString safe;
    for (const QChar c : shop.trimmed())
        safe += c.isLetterOrNumber() || c == u'_' ? c : u'_';
    return safe.isEmpty() ? u"0"_s : safe;
}

// A connection of its own, removed again however the function that made it ends.
class ScopedConnection {
public:
    // The UUID gives each instance its own connection name, so nested or parallel scopes never
    // share or remove another's connection.
    ScopedConnection(const QString &driver)
        : m_name(u"zuva-backup-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    }
    ~ScopedConnection()
    {
        // The handle is closed and `m_db` emptied before `removeDatabase`, so no `QSqlDatabase`
        // still refers to the named connection when it is removed.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Only the QSQLITE driver hands out its handle as a "sqlite3*" variant. Any other driver, or an
// unopened connection, yields nullptr, and the caller refuses the online backup in that case.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Owns a raw handle opened by `openSqlite` and closes it on scope exit, including when the open
// failed but SQLite still allocated a handle.
struct SqliteFile {
    sqlite3 *handle = nullptr;
    ~SqliteFile() { sqlite3_close(handle); }
};

bool openSqlite(SqliteFile &file, const QString &path, int flags, QString &error)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file.handle, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(file.handle, 5000);
        return true;
    }
    // `sqlite3_open_v2` can fail yet leave a handle that carries the error message. It leaves none
    // only when it could not allocate one.
    error = file.handle ? QString::fromUtf8(sqlite3_errmsg(file.handle)) : u"out of memory"_s;
    return false;
}

enum class CopyEnd { Done, Cancelled, Failed };

// Copies every page of `source` into `dest` with SQLite's online backup. `pagesPerStep` -1 copies
// in one step.
CopyEnd copyPages(sqlite3 *source, sqlite3 *dest, int pagesPerStep, const Progress &progress, QString &error)
{
    sqlite3_backup *job = sqlite3_backup_init(dest, "main", source, "main");
    if (!job) {
        error = QString::fromUtf8(sqlite3_errmsg(dest));
        return CopyEnd::Failed;
    }
    int rc = SQLITE_OK;
    int busy = 0;
    bool cancelled = false;
    for (;;) {
        // A step with -1 copies all remaining pages at once. A step with `PagesPerStep` copies 32
        // pages, then returns OK while more remain.
        rc = sqlite3_backup_step(job, pagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // A busy or locked step is retried up to 400 times, 25 ms apart, which is about ten
            // seconds. The counter resets after every step that makes progress.
            if (++busy > 400)
                break;
            sqlite3_sleep(25);
            continue;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            break;
        busy = 0;
        const int total = sqlite3_backup_pagecount(job);
        // `progress` gets pages copied and total pages. For example, with 100 pages and 68
        // remaining it gets (32, 100). A false answer stops the copy as cancelled.
        if (progress && !progress(total - sqlite3_backup_remaining(job), total)) {
            cancelled = true;
            break;
        }
        if (rc == SQLITE_DONE)
            break;
    }
    // Finish is always called so the job is released. Cancellation is reported before any step
    // error, and a step error before finish's own result.
    const int finished = sqlite3_backup_finish(job);
    if (cancelled)
        return CopyEnd::Cancelled;
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        return CopyEnd::Failed;
    }
    if (finished != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(dest));
        return CopyEnd::Failed;
    }
    return CopyEnd::Done;
}

Error failedBackup(const QString &reason, const QString &detail)
{
    return Error{u"备份失败：%1"_s.arg(reason), detail, ErrorKind::Database};
}

Error cancelled() { return Error{CancelledMessage, u"cancelled"_s, ErrorKind::Refused}; }

// The live SQLite file copied from one read snapshot into `target`.
Status backupSqlite(const DatabaseLocation &location, const QString &target, const Progress &progress)
{
    if (!QFileInfo(location.filePath).isFile())
        return failedBackup(u"数据库文件不存在：%1"_s.arg(location.displayName()), u"missing file"_s);
    ScopedConnection source(u"QSQLITE"_s);
    source.db().setDatabaseName(location.filePath);
    source.db().setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!source.db().open())
        return failedBackup(u"无法打开数据库文件：%1"_s.arg(location.displayName()), source.db().lastError().text());
    // The read transaction holds one snapshot across every step: writers go on (WAL) and the copy
    // is never torn or restarted by them.
    QSqlQuery snapshot(source.db());
    // BEGIN alone is deferred, so the select is what actually starts the read transaction. It also
    // proves the file is a database before anything is copied.
    if (!snapshot.exec(u"BEGIN"_s) || !snapshot.exec(u"select count(*) from sqlite_master"_s))
        return failedBackup(u"文件不是有效的数据库：%1"_s.arg(location.displayName()), snapshot.lastError().text());
    // Frees the select's result while the transaction, and with it the snapshot, stays open.
    snapshot.finish();

    sqlite3 *handle = handleOf(source.db());
    if (!handle)
        return failedBackup(u"数据库驱动不支持在线备份"_s, u"no sqlite3 handle"_s);
    SqliteFile dest;
    QString error;
    if (!openSqlite(dest, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return failedBackup(u"不能写入备份文件：%1"_s.arg(shown(target)), error);
    const CopyEnd end = copyPages(handle, dest.handle, PagesPerStep, progress, error);
    // Ends the read snapshot whatever the copy's outcome. The partial target is closed by `dest`
    // and removed by `backupNamed`.
    snapshot.exec(u"ROLLBACK"_s);
    if (end == CopyEnd::Cancelled)
        return cancelled();
    if (end == CopyEnd::Failed)
        return failedBackup(u"复制数据库时出错（%1）"_s.arg(error), error);
    return {};
}

QStringList connectionArguments(const DatabaseLocation &location)
{
    // `--no-password` makes the tools fail rather than wait for a password prompt. Host and user
    // are left out when empty, so the client's defaults apply, but the port is always passed.
    QStringList arguments{u"--no-password"_s};
    if (!location.host.isEmpty())
        arguments << u"--host"_s << location.host;
    arguments << u"--port"_s << QString::number(location.port);
    if (!location.user.isEmpty())
        arguments << u"--username"_s << location.user;
    return arguments;
}

struct ToolRun {
    bool started = false;
    bool cancelled = false;
    // Stays -1 when the program never started or did not exit normally.
    int exitCode = -1;
    QString errors;

    bool ok() const { return started && !cancelled && exitCode == 0; }
};

// Runs a PostgreSQL client program, telling `progress` how large `growingFile` has become while
// it waits. With `cancellable` a false answer ends the program.
ToolRun runTool(const QString &program, const QStringList &arguments, const Progress &progress,
                const QString &growingFile = QString(), bool cancellable = false)
{
    ToolRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(u"PGCONNECT_TIMEOUT"_s))
        environment.insert(u"PGCONNECT_TIMEOUT"_s, u"5"_s);
    process.setProcessEnvironment(environment);
    // Standard input is the null device, so a tool that tries to read from it gets end of file
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.errors = process.errorString();
        return run;
    }
    run.started = true;
    // Polls every 100 ms. `progress` gets the file's current size and 0 as the total, since the
    // total is unknown. Without `cancellable`, its answer is ignored.
    while (!process.waitForFinished(100) && process.state() != QProcess::NotRunning) {
        const qint64 done = growingFile.isEmpty() ? 0 : QFileInfo(growingFile).size();
        if (progress && !progress(done, 0) && cancellable) {
            process.kill();
            process.waitForFinished(-1);
            run.cancelled = true;
            return run;
        }
    }
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

Result<QString> tool(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return Error{PgToolMissingMessage.arg(name), name + u" not found"_s, ErrorKind::Refused};
    return path;
}

Status backupPostgreSql(const DatabaseLocation &location, const QString &target, const Progress &progress)
{
    const Result<QString> pgDump = tool(u"pg_dump"_s);
    if (!pgDump)
        return pgDump.error();
    // `pg_dump` writes its custom format straight into the temporary target, whose growing size is
    // reported as progress.
    const ToolRun run = runTool(
        *pgDump, connectionArguments(location) << u"--format=custom"_s << u"--file"_s << target << location.database,
        progress, target, true);
    if (run.cancelled)
        return cancelled();
    if (!run.ok())
        return failedBackup(u"pg_dump 未能导出数据库 %1（%2）"_s.arg(location.displayName(), run.errors), run.errors);
    return {};
}

// Moves the finished copy to the first free name; an existing file is never replaced.
Result<QString> placeCopy(const QString &temporary, const QString &folder, const QString &base, const QString &suffix)
{
    const QDir dir(folder);
    // Tries base, then base-2, up to base-999. For example, if base.sqlite and base-2.sqlite
    // exist, the copy becomes base-3.sqlite.
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.filePath(base + (n == 1 ? QString() : u"-%1"_s.arg(n)) + suffix);
        if (QFileInfo::exists(path))
            continue;
        if (QFile::rename(temporary, path)) // refuses to replace a file that appeared meanwhile
            return path;
        // If the rename failed while the name is still free, renaming itself does not work here,
        // so the search stops. If the name was taken meanwhile, the next number is tried.
        if (!QFileInfo::exists(path))
            break;
    }
    // The temporary file is removed when no name could be given, so no hidden partial file
    // remains.
    QFile::remove(temporary);
    return failedBackup(u"不能在文件夹%1中建立备份文件"_s.arg(shown(folder)), u"rename failed"_s);
}

Result<QString> backupNamed(const DatabaseLocation &location, const QString &folder, const QString &base,
                            const Progress &progress)
{
    if (!location.isValid())
        return failedBackup(u"没有设置数据库的位置"_s, u"no location"_s);
    if (folder.trimmed().isEmpty())
        return Error{u"请选择存放备份的文件夹。"_s, u"no folder"_s, ErrorKind::Input};
    if (!QDir().mkpath(folder))
        return failedBackup(u"不能建立文件夹%1"_s.arg(shown(folder)), u"mkpath failed"_s);
    // Written under a hidden name first, so an interrupted copy never looks like a backup.
    const QString temporary = QDir(folder).filePath(u".zuva-partial-"_s + QUuid::createUuid().toString(QUuid::Id128));
    const Status copied = location.isServer() ? backupPostgreSql(location, temporary, progress)
                                              : backupSqlite(location, temporary, progress);
    if (!copied) {
        QFile::remove(temporary);
        qCWarning(lcData).noquote() << "backup failed:" << location.displayName() << copied.error().detail;
        return copied.error();
    }
    return placeCopy(temporary, folder, base, suffixFor(location.kind));
}

// --- checking a backup ---------------------------------------------------------------------------

struct Verdict {
    // `version` is -1 when no schema version could be read, and 0 when the file holds none of this
    // program's tables.
    bool usable = false;
    int version = -1;
    QString text;
};

Verdict damaged(const QString &detail)
{
    qCWarning(lcData).noquote() << "backup check:" << detail;
    return {false, -1, u"备份文件已损坏或不完整，不能使用。"_s};
}

// Checks a copy of a backup that may be changed (brought up to date by the check).
Verdict checkCopy(const DatabaseLocation &copy)
{
    TDataModule1 db;
    // Opened without creating or migrating, so the stored schema version is read as the backup has
    // it.
    if (const Status opened = db.open(copy, {.createIfMissing = false, .migrate = false}); !opened)
        return damaged(opened.error().detail);
    Verdict verdict;
    verdict.version = Schema::storedVersion(db);
    if (verdict.version == 0)
        return {false, 0, u"备份中没有本系统的数据表，不能使用。"_s};
    if (verdict.version < 0)
        return damaged(u"no readable schema version"_s);
    if (verdict.version > Schema::currentVersion())
        return {false, verdict.version,
                u"这个备份来自较新版本的程序（数据版本%1，本程序只认识到%2），请先升级程序。"_s.arg(verdict.version)
                    .arg(Schema::currentVersion())};
    // The file is reopened through `IntegrityCheck::open` for the data check that follows.
    db.close();
    if (const Status opened = IntegrityCheck::open(db, copy); !opened)
        return damaged(opened.error().detail);
    IntegrityCheck checker(db);
    const Result<QList<IntegrityFinding>> findings = checker.run();
    if (!findings)
        return damaged(findings.error().detail);
    // Only errors make the backup unusable. The message quotes the first finding of the list.
    if (const qsizetype errors = IntegrityCheck::errorCount(*findings); errors > 0)
        return {false, verdict.version,
                u"备份没有通过数据检查（%1个问题），不能使用。第一个问题：%2"_s.arg(errors).arg(
                    findings->constFirst().toString())};
    Query users(db, u"select count(*) as n from userbiao"_s);
    if (!users.exec() || !users.first())
        return damaged(users.errorText());
    // A backup with no row in `userbiao` is refused, since after restoring it nobody could log in.
    if (users.integer(u"n"_s) == 0)
        return {false, verdict.version, u"备份中没有任何用户，恢复后谁也无法登陆，不能使用。"_s};
    verdict.usable = true;
    verdict.text = u"通过，数据完整（数据版本%1）。"_s.arg(verdict.version);
    return verdict;
}

// A SQLite backup is checked on a copy in `workFolder`, which restore then puts in place.
Verdict checkSqlite(const QString &file, const QString &checkedCopy)
{
    // The work folder is fresh, so `checkedCopy` does not yet exist when it is copied.
    if (!QFile::copy(file, checkedCopy))
        return damaged(u"cannot copy "_s + file);
    // Makes the copy writable by its owner whatever the backup file's permissions, because the
    // check may change it.
    QFile(checkedCopy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return checkCopy(DatabaseLocation::sqliteFile(checkedCopy));
}

// A server backup is loaded into a new database beside the target's, checked there and dropped.
Verdict checkDump(const QString &file, const DatabaseLocation &target, const Progress &progress)
{
    const Result<QString> pgRestore = tool(u"pg_restore"_s);
    if (!pgRestore)
        return {false, -1, pgRestore.message()};
    // Listing the archive's contents tests the dump's format before anything is created on the
    // server.
    if (const ToolRun listed = runTool(*pgRestore, {u"--list"_s, file}, progress); !listed.ok())
        return damaged(listed.errors);

    ScopedConnection server(u"QPSQL"_s);
    server.db().setHostName(target.host);
    server.db().setPort(target.port);
    server.db().setUserName(target.user);
    server.db().setDatabaseName(target.database);
    server.db().setConnectOptions(u"connect_timeout=5"_s);
    if (!server.db().open())
        return {
            false, -1,
            u"无法连接数据库服务器：%1（%2）"_s.arg(target.displayName(), server.db().lastError().text().simplified())};
    // The name is the prefix plus 16 hex digits, so it can be put into the SQL text unquoted.
    const QString scratch = u"zuva_restore_check_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QSqlQuery admin(server.db());
    // `template0` gives an empty database with nothing copied from other templates. This needs the
    // user's right to create databases.
    if (!admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_s.arg(scratch)))
        return {false, -1,
                u"无法检查备份：不能在服务器上建立临时数据库（%1）。数据库用户需要建立数据库的权限。"_s.arg(
                    admin.lastError().text().simplified())};
    DatabaseLocation copy = target;
    copy.database = scratch;
    const ToolRun loaded =
        runTool(*pgRestore,
                connectionArguments(copy) << u"--no-owner"_s << u"--no-privileges"_s << u"--exit-on-error"_s
                                          << u"--single-transaction"_s << u"--dbname"_s << scratch << file,
                progress);
    const Verdict verdict = loaded.ok() ? checkCopy(copy) : damaged(loaded.errors);
    // The scratch database is dropped whatever the verdict, and FORCE disconnects sessions still
    // using it. A failed drop is only logged, so the verdict still stands.
    if (!admin.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(scratch)))
        qCWarning(lcData).noquote() << "cannot drop" << scratch << admin.lastError().text();
    return verdict;
}

QString formatName(Format format) { return format == Format::SqliteFile ? u"SQLite数据库文件"_s : u"数据库服务器"_s; }

// Everything but the check itself: name, size, format and whether the format fits the target.
BackupInfo describe(const QString &file, const DatabaseLocation &target)
{
    BackupInfo info;
    const QFileInfo fileInfo(file);
    info.file = fileInfo.absoluteFilePath();
    info.size = fileInfo.size();
    info.taken = fileInfo.lastModified();
    const QRegularExpressionMatch match = namePattern().match(fileInfo.fileName());
    if (match.hasMatch()) {
        info.shop = match.captured(1);
        const QDateTime stamp = QDateTime::fromString(match.captured(2), u"yyyyMMdd-HHmmss"_s);
        if (stamp.isValid())
            info.taken = stamp;
    }
    if (!fileInfo.isFile()) {
        info.verdict = u"备份文件不存在：%1"_s.arg(shown(file));
        return info;
    }
    info.format = formatOf(file);
    // A server target needs a pg_dump backup, and a file target needs a SQLite file.
    const Format wanted = target.isServer() ? Format::PostgreSqlDump : Format::SqliteFile;
    if (info.format == Format::Unknown)
        info.verdict = u"这个文件不是本系统的备份（既不是SQLite数据库文件，也不是pg_dump备份），或已损坏。"_s;
    else if (info.format != wanted)
        info.verdict =
            u"这是%1的备份，当前数据库在%2上，不能用它恢复。"_s.arg(formatName(info.format), formatName(wanted));
    return info;
}

} // namespace

QString baseName(const QString &shop, const QDateTime &when)
{
    // For example, shop "A-B" gives "zuva-A_B-" followed by the time as yyyyMMdd-HHmmss.
    return u"zuva-"_s + safeShop(shop) + u'-' + when.toString(u"yyyyMMdd-HHmmss"_s);
}

QString suffixFor(DatabaseLocation::Kind kind)
{
    return kind == DatabaseLocation::Kind::PostgreSql ? DumpSuffix : SqliteSuffix;
}

Format formatOf(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Format::Unknown;
    // The SQLite header is 16 bytes including its trailing NUL, and pg_dump's custom format starts
    // with "PGDMP". A file shorter than that matches neither and is Unknown.
    const QByteArray head = in.read(16);
    if (head == QByteArrayLiteral("SQLite format 3\0"))
        return Format::SqliteFile;
    if (head.startsWith("PGDMP"))
        return Format::PostgreSqlDump;
    return Format::Unknown;
}

Result<QString> backup(const DatabaseLocation &location, const QString &folder, const QString &shop,
                       const QDateTime &when, const Progress &progress)
{
    return backupNamed(location, folder, baseName(shop, when), progress);
}

Result<QStringList> prune(const QString &folder, const QString &shop, int keep)
{
    struct Found {
        QString stamp;
        int sequence;
        QString path;
    };
    QList<Found> found;
    const QString wantedShop = safeShop(shop);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = namePattern().match(name);
        // Only plain backups of this shop are counted. Before-restore copies and files whose names
        // do not match are skipped.
        if (!match.hasMatch() || match.captured(1) != wantedShop || !match.captured(3).isEmpty())
            continue;
        found.append(
            {match.captured(2), match.captured(4).isEmpty() ? 1 : match.captured(4).toInt(), dir.filePath(name)});
    }
    // Newest first: by the time in the name, then by the number a second backup of that second got.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        // The stamps are fixed-width digits, so comparing them as strings orders them by time.
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    QStringList removed;
    // At least the newest backup is always kept, even when `keep` is 0 or negative.
    for (qsizetype i = std::max(keep, 1); i < found.size(); ++i) {
        // Stops at the first file that cannot be removed. Files removed before it stay removed but
        // are not listed in the error.
        if (!QFile::remove(found.at(i).path))
            return Error{u"不能删除旧的备份文件：%1"_s.arg(shown(found.at(i).path)), u"remove failed"_s,
                         ErrorKind::Database};
        removed << found.at(i).path;
    }
    return removed;
}

Result<QString> backupAndPrune(const DatabaseLocation &location, const QString &folder, const QString &shop,
                               const QDateTime &when, int keep, const Progress &progress)
{
    Result<QString> made = backup(location, folder, shop, when, progress);
    if (!made)
        return made;
    // Pruning runs only after a backup succeeded. A prune failure is returned as an error even
    // though the new backup exists.
    if (const Result<QStringList> pruned = prune(folder, shop, keep); !pruned)
        return pruned.error();
    return made;
}

BackupInfo inspect(const QString &file, const DatabaseLocation &target)
{
    BackupInfo info = describe(file, target);
    if (!info.verdict.isEmpty())
        return info;
    Verdict verdict;
    if (info.format == Format::SqliteFile) {
        // The scratch copy lives in a temporary folder that is deleted when this branch ends.
        QTemporaryDir work;
        verdict =
            work.isValid() ? checkSqlite(file, work.filePath(u"check.sqlite"_s)) : damaged(u"no temporary folder"_s);
    } else {
        // The dump check here runs without progress, so it cannot be cancelled.
        verdict = checkDump(file, target, {});
    }
    info.usable = verdict.usable;
    info.version = verdict.version;
    info.verdict = verdict.text;
    return info;
}

Result<QString> restore(const QString &file, const DatabaseLocation &location, const QString &keepFolder,
                        const QString &shop, const QDateTime &when, const Progress &progress)
{
    const auto refused = [](const QString &reason) {
        return Error{u"不能用这个备份恢复：%1当前数据没有改动。"_s.arg(reason), reason, ErrorKind::Refused};
    };
    const BackupInfo info = describe(file, location);
    if (!info.verdict.isEmpty())
        return refused(info.verdict);

    QTemporaryDir work;
    if (!work.isValid())
        return refused(u"不能建立临时文件夹。"_s);
    const QString checkedCopy = work.filePath(u"restore.sqlite"_s);
    // For a file target, `checkedCopy` is both what was checked and what is copied into place
    // below.
    const Verdict verdict = location.isServer() ? checkDump(file, location, progress) : checkSqlite(file, checkedCopy);
    if (!verdict.usable)
        return refused(verdict.text);

    // The data being replaced is kept first; without that copy nothing is replaced.
    QString kept;
    // With no current SQLite file there is nothing to keep, so `kept` stays empty and is what gets
    // returned.
    const bool hasCurrent = location.isServer() || QFileInfo(location.filePath).isFile();
    if (hasCurrent) {
        const Result<QString> saved =
            backupNamed(location, keepFolder, baseName(shop, when) + BeforeRestoreTag, progress);
        if (!saved)
            return Error{u"不能先保存当前数据，恢复没有进行：%1"_s.arg(saved.message()), saved.error().detail};
        kept = *saved;
    }

    if (!location.isServer()) {
        SqliteFile source;
        SqliteFile live;
        QString error;
        // The live file is created only when none existed, the case where no before-restore copy
        // was made.
        const int liveFlags = SQLITE_OPEN_READWRITE | (hasCurrent ? 0 : SQLITE_OPEN_CREATE);
        // Copies every page of the checked copy onto the live file in one step, with no progress
        // or cancel.
        if (!openSqlite(source, checkedCopy, SQLITE_OPEN_READWRITE, error)
            || !openSqlite(live, location.filePath, liveFlags, error)
            || copyPages(source.handle, live.handle, -1, {}, error) != CopyEnd::Done)
            return Error{u"恢复失败，当前数据没有改动（%1）。"_s.arg(error), error, ErrorKind::Database};
        return kept;
    }

    const Result<QString> pgRestore = tool(u"pg_restore"_s);
    if (!pgRestore)
        return pgRestore.error();
    const Result<QString> psql = tool(u"psql"_s);
    if (!psql)
        return psql.error();
    const QString script = work.filePath(u"restore.sql"_s);
    // The dump is turned into a plain SQL script, so that `psql` can run it in the same
    // transaction as the schema drop.
    const ToolRun converted =
        runTool(*pgRestore, {u"--no-owner"_s, u"--no-privileges"_s, u"--file"_s, script, file}, progress);
    if (!converted.ok())
        return Error{u"恢复失败，当前数据没有改动（%1）。"_s.arg(converted.errors), converted.errors,
                     ErrorKind::Database};
    // One transaction: the old tables go and the backup's come, or nothing changes.
    const ToolRun loaded =
        runTool(*psql,
                connectionArguments(location)
                    << u"--no-psqlrc"_s << u"--quiet"_s << u"--set"_s << u"ON_ERROR_STOP=1"_s
                    << u"--single-transaction"_s << u"--command"_s << u"DROP SCHEMA public CASCADE"_s << u"--command"_s
                    << u"CREATE SCHEMA public"_s << u"--file"_s << script << u"--dbname"_s << location.database,
                progress);
    // With ON_ERROR_STOP and a single transaction, any failing statement makes `psql` exit with an
    // error and leaves the database as it was.
    if (!loaded.ok())
        return Error{u"恢复失败，当前数据没有改动（%1）。"_s.arg(loaded.errors), loaded.errors, ErrorKind::Database};
    return kept;
}

} // namespace Backup
