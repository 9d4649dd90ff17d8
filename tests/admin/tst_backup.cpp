/*
 * Tests the Backup functions against the test database of either backend, SQLite or PostgreSQL.
 * Each test gets a fresh database from init, plus two fresh temporary folders: one for backups and
 * one for the copies a restore keeps. cleanup drops all three. seed fills the data, backupNow and
 * restoreFrom wrap Backup::backup and Backup::restore with the fixed time, and liveSnapshot turns
 * the data into text so that states compare as strings. The tests cover a consistent copy under
 * concurrent writes, refusal of unusable backups, restore round trips, cancelling, missing client
 * programs, file naming and pruning.
 */
#include "DbRows.h"
#include "TestDatabase.h"

#include "admin/Backup.h"
#include "data/Schema.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment for every backup, so the names built from it are known in advance; restores use a
// time one minute later.
const QDateTime When(QDate(2026, 12, 13), QTime(21, 30, 5));

// Hidden files count too, and the list is sorted by name so two listings compare equal.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // An unreadable file gives a marker rather than an empty array, so a missing file never
    // matches an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, as does a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Rows written in pairs, each pair in one transaction: a consistent copy holds an even number.
int pairRows(TDataModule1 &db)
{
    // Counts only the writer's 'w' rows, never the seeded padding.
    return value(db, u"select count(*) from tempconnection where 测试连接 = 'w'"_s).toInt();
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_folder; // backups
    std::unique_ptr<QTemporaryDir> m_kept;   // what a restore keeps

    TDataModule1 &db() { return m_db->db(); }
    QString folder() const { return m_folder->path(); }

    // A user, so the data can be logged on to, and some rows to copy; SQLite gets enough pages for
    // a copy of several steps.
    void seed(int padding)
    {
        // The user row goes in outside the transaction, and the padding rows go in together in one
        // write transaction. Each padding row holds 400 characters, so 1500 rows spread the SQLite
        // file over enough pages for a copy in several steps.
        execute(db(), u"insert into userbiao (门店编号, 用户名, 密码, 权限) values ('01', 'admin', 'x', '3')"_s);
        Transaction tx(db(), Transaction::Mode::Write);
        const QString filler(400, u'填');
        for (int i = 0; i < padding; ++i)
            QVERIFY(execute(db(), u"insert into tempconnection (测试连接) values (:t)"_s, {{u"t"_s, filler}}));
        QVERIFY(tx.commit());
    }
    QString backupNow(const QDateTime &when = When)
    {
        const Result<QString> made = Backup::backup(m_db->location(), folder(), u"01"_s, when);
        if (!made)
            qFatal("backup failed: %s / %s", qPrintable(made.message()), qPrintable(made.error().detail));
        return *made;
    }
    QString liveSnapshot()
    {
        // Users, the padding table, the schema versions and the orders from orderSnapshot, joined
        // into one text.
        return snapshot(db(), {u"select * from userbiao order by 用户名"_s,
                               u"select * from tempconnection order by 测试连接"_s,
                               u"select * from zuva_schema order by version"_s})
               + u'\n' + orderSnapshot(db());
    }
    // Replaces the test's database by `file`, with the program's connection closed meanwhile.
    Result<QString> restoreFrom(const QString &file)
    {
        // The program's connection stays closed while the file is replaced. It is reopened
        // afterwards even when the restore failed, so the following checks read the database
        // again; a failure to reopen ends the run.
        db().close();
        // Restoring one minute after When gives the kept copy a name of its own.
        Result<QString> restored = Backup::restore(file, m_db->location(), m_kept->path(), u"01"_s, When.addSecs(60));
        if (const Status reopened = db().open(m_db->location()); !reopened)
            qFatal("cannot reopen: %s", qPrintable(reopened.message()));
        return restored;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_kept = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_db.reset();
        m_folder.reset();
        m_kept.reset();
    }

    // A copy taken while another connection keeps writing pairs of rows holds one consistent state:
    // it passes the check, and holds every pair committed before it began and none half.
    void backupWhileAnotherConnectionWrites()
    {
        ZUVA_REQUIRE_DB(*m_db);
        // PostgreSQL gets 50 padding rows and SQLite 1500; the final count of non-'w' rows expects
        // one more than the padding.
        seed(m_db->isPostgres() ? 50 : 1500);
        const DatabaseLocation location = m_db->location();

        std::mutex mutex;
        std::condition_variable changed;
        int committed = 0;
        bool writerFailed = false;
        std::atomic<bool> stop = false;
        // The writer has a connection of its own and commits two 'w' rows per transaction. It
        // counts each commit under the mutex and wakes every waiter; a failure sets writerFailed
        // and ends its loop.
        std::thread writer([&] {
            TDataModule1 second;
            bool ok = second.open(location).ok();
            while (ok && !stop) {
                Transaction tx(second, Transaction::Mode::Write);
                ok = execute(second, u"insert into tempconnection (测试连接) values ('w')"_s)
                     && execute(second, u"insert into tempconnection (测试连接) values ('w')"_s) && tx.commit();
                std::lock_guard lock(mutex);
                committed += ok ? 1 : 0;
                writerFailed = !ok;
                changed.notify_all();
            }
        });
        // Blocks until at least `pairs` commits are counted or the writer has failed, then returns
        // the count; waitFor(0) returns the current count at once.
        const auto waitFor = [&](int pairs) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return committed >= pairs || writerFailed; });
            return committed;
        };
        // At least three pairs exist before the copy begins; this is the lower bound checked after
        // restoring.
        const int before = waitFor(3);

        int steps = 0;
        int atFirstStep = 0;
        const Result<QString> made = Backup::backup(location, folder(), u"01"_s, When, [&](qint64 done, qint64 total) {
            // The writer goes on committing in the middle of the copy.
            if (steps++ == 0)
                atFirstStep = waitFor(0);
            // steps is already 1 on the first call, so right after atFirstStep is recorded the
            // copy waits for three more commits, which land while it is under way.
            if (steps == 1)
                waitFor(atFirstStep + 3);
            // Progress outside 0 to total returns false, which cancels the copy and so fails the
            // test.
            return total == 0 || (done >= 0 && done <= total);
        });
        stop = true;
        // stop is set before the join; committed is read after the join, when the writer can no
        // longer change it.
        writer.join();
        QVERIFY(!writerFailed);
        QVERIFY2(made.ok(), qPrintable(made.message()));
        // Several steps show that the writer's commits really fell in the middle of a SQLite copy.
        if (!m_db->isPostgres())
            QVERIFY2(steps > 1, "the copy should take several steps");
        const int after = committed;

        // The backup is inspected before restoring: it must be usable and carry the shop, time and
        // schema version it was taken with.
        const Backup::BackupInfo info = Backup::inspect(*made, location);
        QVERIFY2(info.usable, qPrintable(info.verdict));
        QCOMPARE(info.shop, u"01"_s);
        QCOMPARE(info.taken, When);
        QCOMPARE(info.version, Schema::currentVersion());

        const Result<QString> restored = restoreFrom(*made);
        QVERIFY2(restored.ok(), qPrintable(restored.message()));
        const int rows = pairRows(db());
        // An odd count would mean half a pair. The count must also lie between the pairs seen
        // before the copy and those after the writer stopped: before 3 and after 9 allow 6 to 18
        // rows.
        QVERIFY2(rows % 2 == 0, qPrintable(u"a torn pair: %1 rows"_s.arg(rows)));
        QVERIFY2(rows >= 2 * before && rows <= 2 * after,
                 qPrintable(u"%1 rows, %2 to %3 pairs"_s.arg(rows).arg(before).arg(after)));
        if (!m_db->isPostgres()) // the copy keeps the state it began in, not one of the writes made during it
            QVERIFY2(rows <= 2 * atFirstStep,
                     qPrintable(u"%1 rows, %2 pairs at the first step"_s.arg(rows).arg(atFirstStep)));
        // None of the rows that were there before is lost: the padding plus one.
        QCOMPARE(value(db(), u"select count(*) from tempconnection where 测试连接 <> 'w'"_s).toInt(),
                 m_db->isPostgres() ? 51 : 1501);
    }

    // A damaged backup, one of the wrong kind, one from a newer program or one nobody can log on to
    // is refused before anything is touched: the data stays as it was and nothing is kept.
    void unusableBackupIsRefused_data()
    {
        // Each row names a kind of damage prepared in the test body; "missing" uses a file name
        // that is never written.
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated to half") << u"truncate"_s;
        QTest::newRow("random bytes") << u"random"_s;
        QTest::newRow("own header, random body") << u"header"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("the other backend's backup") << u"otherkind"_s;
        QTest::newRow("newer schema version") << u"newer"_s;
        QTest::newRow("no user") << u"nouser"_s;
        QTest::newRow("missing file") << u"missing"_s;
    }
    void unusableBackupIsRefused()
    {
        QFETCH(QString, damage);
        ZUVA_REQUIRE_DB(*m_db);
        seed(m_db->isPostgres() ? 20 : 300);
        const QString suffix = Backup::suffixFor(m_db->location().kind);
        QString file = QDir(folder()).filePath(u"damaged"_s + suffix);

        // These two make a well-formed backup of data that cannot be used. The live data is
        // changed, backed up and changed back, so the live snapshot is the seeded one again.
        if (damage == "newer"_L1 || damage == "nouser"_L1) {
            const QString change = damage == "newer"_L1
                                       ? u"insert into zuva_schema (version, description) values (%1, 'later')"_s.arg(
                                           Schema::currentVersion() + 1)
                                       : u"delete from userbiao"_s;
            const QString undo =
                damage == "newer"_L1
                    ? u"delete from zuva_schema where version > %1"_s.arg(Schema::currentVersion())
                    : u"insert into userbiao (门店编号, 用户名, 密码, 权限) values ('01', 'admin', 'x', '3')"_s;
            QVERIFY(execute(db(), change));
            file = backupNow();
            QVERIFY(execute(db(), undo));
        } else if (damage != "missing"_L1) {
            const QByteArray good = contentOf(backupNow());
            QByteArray bytes;
            if (damage == "truncate"_L1) {
                // Half of a real backup's bytes.
                bytes = good.left(good.size() / 2);
            } else if (damage == "random"_L1 || damage == "header"_L1) {
                bytes.resize(good.size());
                // A fixed seed gives the same bytes on every run, as many as a real backup holds.
                QRandomGenerator generator(7);
                for (char &byte : bytes)
                    byte = char(generator.bounded(256));
                // The header case keeps the first 100 bytes of a real backup, so the file begins
                // like one.
                if (damage == "header"_L1)
                    bytes.replace(0, 100, good.left(100));
            } else if (damage == "otherkind"_L1) {
                // The file starts the way the other backend's files do, so the refusal is for the
                // wrong kind of backup rather than for plain noise.
                bytes = m_db->isPostgres() ? QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                           : QByteArray("PGDMP") + QByteArray(2000, '\x01');
            }
            QVERIFY(writeFile(file, bytes));
        }
        // Taken after the damaged file exists, so any change made by inspect or restore shows up
        // in the comparison.
        const QString before = liveSnapshot();
        const QStringList keptBefore = filesIn(m_kept->path());

        const Backup::BackupInfo info = Backup::inspect(file, m_db->location());
        QVERIFY(!info.usable);
        QVERIFY(!info.verdict.isEmpty());
        const Result<QString> restored = restoreFrom(file);
        QVERIFY(!restored.ok());
        // The message starts with the refusal prefix and includes inspect's own verdict, so both
        // report the same reason.
        QVERIFY2(restored.message().startsWith(u"不能用这个备份恢复："_s), qPrintable(restored.message()));
        QVERIFY2(restored.message().contains(info.verdict), qPrintable(restored.message()));
        if (damage == "newer"_L1)
            QVERIFY2(restored.message().contains(u"较新版本"_s), qPrintable(restored.message()));
        QCOMPARE(liveSnapshot(), before);
        // Nothing is kept: a refused restore never sets the live data aside.
        QCOMPARE(filesIn(m_kept->path()), keptBefore);
    }

    // A good backup brings its rows back; the data it replaced is kept first and can itself be
    // put back.
    void restoreBringsRowsBackAndKeepsTheReplacedData()
    {
        ZUVA_REQUIRE_DB(*m_db);
        seed(10);
        // A marker row that exists only at backup time.
        QVERIFY(execute(db(), u"insert into tempconnection (测试连接) values ('before')"_s));
        const QString atBackup = liveSnapshot();
        const QString file = backupNow();
        const QByteArray backupBytes = contentOf(file);

        // Changes made after the backup, so the state at restore differs from the one at backup
        // and each restore can be told apart.
        QVERIFY(execute(db(), u"delete from tempconnection where 测试连接 = 'before'"_s));
        QVERIFY(execute(db(), u"insert into tempconnection (测试连接) values ('after')"_s));
        QVERIFY(
            execute(db(), u"insert into userbiao (门店编号, 用户名, 密码, 权限) values ('02', 'later', 'x', '0')"_s));
        const QString atRestore = liveSnapshot();

        const Result<QString> restored = restoreFrom(file);
        QVERIFY2(restored.ok(), qPrintable(restored.message()));
        QCOMPARE(liveSnapshot(), atBackup);
        QCOMPARE(contentOf(file), backupBytes); // the backup itself is left as it was

        const QString kept = *restored;
        // The replaced data is kept in the kept folder. Its name carries the shop, the restore's
        // time and a before-restore mark, with the backend's suffix.
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(m_kept->path()).absoluteFilePath());
        QCOMPARE(QFileInfo(kept).fileName(),
                 u"zuva-01-20261213-213105-before-restore"_s + Backup::suffixFor(m_db->location().kind));
        // Restoring the kept copy brings back the state just before the first restore.
        const Result<QString> back = restoreFrom(kept);
        QVERIFY2(back.ok(), qPrintable(back.message()));
        QCOMPARE(liveSnapshot(), atRestore);
        // Putting a kept copy back keeps the data it replaces too, under a name of its own.
        QCOMPARE(filesIn(m_kept->path()).size(), 2);
    }

    // A cancelled backup leaves no file, not even a partial one.
    void cancelledBackupLeavesNothing()
    {
        ZUVA_REQUIRE_DB(*m_db);
        if (m_db->isPostgres())
            QSKIP("pg_dump may end before it is first asked; the copy's steps are SQLite's");
        seed(300);
        int asked = 0;
        // Answering false on the first call cancels. asked staying at 1 shows the callback is not
        // called again, and the folder stays empty.
        const Result<QString> made = Backup::backup(m_db->location(), folder(), u"01"_s, When, [&](qint64, qint64) {
            ++asked;
            return false;
        });
        QVERIFY(!made.ok());
        QCOMPARE(made.message(), Backup::CancelledMessage);
        QCOMPARE(asked, 1);
        QCOMPARE(filesIn(folder()), QStringList{});
    }

    // Without the PostgreSQL client programs a server database is neither backed up nor restored,
    // and the message names what to install.
    void missingClientProgramIsNamed()
    {
        ZUVA_REQUIRE_DB(*m_db);
        if (!m_db->isPostgres())
            QSKIP("a SQLite file needs no client program");
        seed(1);
        const QString good = backupNow();
        const QString before = liveSnapshot();
        // PATH points at a folder that is never created, so the client programs cannot be found.
        // It is put back before any check, so a failing check never leaves it changed.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_folder->filePath(u"no-programs-here"_s)));
        const Result<QString> made = Backup::backup(m_db->location(), folder(), u"01"_s, When.addSecs(1));
        // Restores the good backup taken while the programs were still found.
        const Result<QString> restored = restoreFrom(good);
        qputenv("PATH", path);
        QVERIFY(!made.ok());
        QCOMPARE(made.message(), Backup::PgToolMissingMessage.arg(u"pg_dump"_s));
        QVERIFY(!restored.ok());
        QVERIFY2(restored.message().contains(u"postgresql-client"_s), qPrintable(restored.message()));
        // Only the earlier good backup is in the folder, and the data is unchanged.
        QCOMPARE(filesIn(folder()), QStringList{QFileInfo(good).fileName()});
        QCOMPARE(liveSnapshot(), before);
    }

    // Backups taken within one second get names of their own; no file is ever replaced.
    void namesNeverCollide()
    {
        ZUVA_REQUIRE_DB(*m_db);
        seed(5);
        const QString suffix = Backup::suffixFor(m_db->location().kind);
        // A foreign file already holds the name a backup at When would take, so the two backups
        // get -2 and -3 and the foreign file keeps its content.
        const QString taken = QDir(folder()).filePath(u"zuva-01-20261213-213005"_s + suffix);
        QVERIFY(writeFile(taken, "someone else's file"));
        const QString second = backupNow();
        const QString third = backupNow();
        QCOMPARE(QFileInfo(second).fileName(), u"zuva-01-20261213-213005-2"_s + suffix);
        QCOMPARE(QFileInfo(third).fileName(), u"zuva-01-20261213-213005-3"_s + suffix);
        QCOMPARE(contentOf(taken), QByteArray("someone else's file"));
        QCOMPARE(filesIn(folder()).size(), 3);
        // A shop number that a file name cannot hold is made safe.
        QCOMPARE(Backup::baseName(u"A/1 店"_s, When), u"zuva-A_1_店-20261213-213005"_s);
        // An empty shop is written as 0 in the name; in the shop above, the '/' and the space
        // became underscores.
        QCOMPARE(Backup::baseName(QString(), When), u"zuva-0-20261213-213005"_s);
    }

    // Pruning keeps exactly the newest N of the shop's backups and nothing else is touched.
    void pruneKeepsTheNewest_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("left");
        // Files of another shop, kept copies, other files and a backup name without a time are
        // never counted or removed.
        const QStringList others{u"zuva-02-20261201-080000.sqlite"_s,
                                 u"zuva-01-20261101-080000-before-restore.sqlite"_s, u"notes.txt"_s,
                                 u"zuva-01-latest.sqlite"_s};
        // Newest first by the time in the name, where a -2 copy counts as newer than the one of
        // the same second without it; the .dump or .sqlite suffix plays no part.
        QTest::newRow("keep 3") << 3
                                << others
                                       + QStringList{u"zuva-01-20261213-090000-2.dump"_s,
                                                     u"zuva-01-20261213-090000.dump"_s,
                                                     u"zuva-01-20261212-235959.sqlite"_s};
        QTest::newRow("keep 1") << 1 << others + QStringList{u"zuva-01-20261213-090000-2.dump"_s};
        // A keep of 0 still leaves the newest backup.
        QTest::newRow("keep 0 still keeps one") << 0 << others + QStringList{u"zuva-01-20261213-090000-2.dump"_s};
        QTest::newRow("keep more than there are")
            << 10
            << others
                   + QStringList{u"zuva-01-20261213-090000-2.dump"_s, u"zuva-01-20261213-090000.dump"_s,
                                 u"zuva-01-20261212-235959.sqlite"_s, u"zuva-01-20261130-120000.sqlite"_s,
                                 u"zuva-01-20251213-090000.sqlite"_s};
    }
    void pruneKeepsTheNewest()
    {
        QFETCH(int, keep);
        QFETCH(QStringList, left);
        const QStringList all{u"zuva-01-20251213-090000.sqlite"_s,
                              u"zuva-01-20261130-120000.sqlite"_s,
                              u"zuva-01-20261212-235959.sqlite"_s,
                              u"zuva-01-20261213-090000.dump"_s,
                              u"zuva-01-20261213-090000-2.dump"_s,
                              u"zuva-02-20261201-080000.sqlite"_s,
                              u"zuva-01-20261101-080000-before-restore.sqlite"_s,
                              u"notes.txt"_s,
                              u"zuva-01-latest.sqlite"_s};
        // Each file holds its own name as content.
        for (const QString &name : all)
            QVERIFY(writeFile(QDir(folder()).filePath(name), name.toUtf8()));
        const Result<QStringList> removed = Backup::prune(folder(), u"01"_s, keep);
        QVERIFY(removed.ok());
        QStringList expected = left;
        expected.sort();
        QCOMPARE(filesIn(folder()), expected);
        // The removed list holds exactly the files that went: for keep 3, 9 written minus 7 left
        // gives 2.
        QCOMPARE(removed->size(), all.size() - left.size());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
