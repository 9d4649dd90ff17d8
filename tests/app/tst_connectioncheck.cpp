/*
 * Exercises ConnectionCheck against a TestDatabase fixture and a temporary program folder recorded
 * in RunState. run reads flag.ini into RunState fields and returns an Outcome; when a file
 * database stops answering, it can switch to data/kel.db in the program folder, but only when that
 * file exists and holds a user. To make the database stop answering, tests close the fixture's
 * connection, then check the outcome, where the database now points and whether files on disk were
 * left untouched. Tests about the fallback are skipped when the fixture runs on PostgreSQL, and a
 * server path must never fall back.
 */
#include "TestDatabase.h"

#include "admin/DatabaseSetup.h"
#include "app/AppConfig.h"
#include "app/ConnectionCheck.h"
#include "app/RunState.h"
#include "app/TIniFile32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestConnectionCheck : public QObject {
    Q_OBJECT

    // A program folder with flag.ini and, when asked, a fallback database data/kel.db.
    struct Folder {
        // dir is declared before state, so it exists when the constructor builds paths inside it.
        QTemporaryDir dir;
        RunState state;
        explicit Folder(bool withFallback)
        {
            state.appFolder = AppConfig::normalisedFolder(dir.path());
            TIniFile32 flag(state.path(u"flag.ini"_s));
            flag.WriteString(u"Server"_s, u"ip"_s, u"192.168.1.5"_s);
            flag.WriteString(u"Server"_s, u"port"_s, u"8080"_s);
            // Section and key names are written in one case; later reads in another case still
            // find them.
            flag.WriteString(u"Shop"_s, u"id"_s, u"01"_s);
            if (withFallback) {
                QDir(dir.path()).mkpath(u"data"_s);
                // The fallback gets a first administrator with password x, so it is a database
                // someone can log on to.
                const Status made = DatabaseSetup::initialise(DatabaseLocation::sqliteFile(state.path(u"data/kel.db"_s)),
                                                              {.password = u"x"_s});
                // Every later step relies on this file, so the run stops outright.
                if (!made)
                    qFatal("no fallback database: %s", qPrintable(made.error().detail));
            }
        }
    };

private Q_SLOTS:
    void missingFlagIniIsCreatedAndReportsFailure()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        QTemporaryDir dir;
        RunState state;
        state.appFolder = AppConfig::normalisedFolder(dir.path());
        ConnectionCheck check(state, fixture.db());
        // An empty folder has no flag.ini: run writes the default file and reports that instead of
        // Connected.
        QCOMPARE(check.run(), ConnectionCheck::Outcome::FlagIniCreated);
        QVERIFY(QFile::exists(state.path(u"flag.ini"_s)));
        // The created file holds the default ftp section, read back here through TIniFile32.
        QCOMPARE(TIniFile32(state.path(u"flag.ini"_s)).ReadString(u"ftp"_s, u"name"_s, QString()), u"getmediafiles"_s);
        // The next check finds the file and the database.
        QVERIFY(check.CheckConnection());
    }

    void answeringDatabaseRereadsFlagIni()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(false);
        ConnectionCheck check(folder.state, fixture.db());
        // A connection that answers still rereads flag.ini into the RunState fields.
        QCOMPARE(check.run(), ConnectionCheck::Outcome::Connected);
        QCOMPARE(folder.state.serverIpText, u"192.168.1.5"_s);
        QCOMPARE(folder.state.serverPortText, u"8080"_s);
        QCOMPARE(folder.state.shopId, u"01"_s);
        // Writes section "shop" where Folder wrote "Shop"; sections match in any case, so the id
        // is replaced and the next check reads 02.
        TIniFile32(folder.state.path(u"flag.ini"_s)).WriteString(u"shop"_s, u"id"_s, u"02"_s);
        QVERIFY(check.CheckConnection());
        QCOMPARE(folder.state.shopId, u"02"_s);
    }

    // A local database that stops answering: the fallback file takes over, and says so.
    void lostFileDatabaseSwitchesToFallback()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the fallback applies to file databases");
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(true);
        // dbPath names the fixture's file, which marks the program as working on a local file
        // database.
        folder.state.dbPath = fixture.location().filePath;
        fixture.db().close(); // the database no longer answers
        // The spy is attached before run, so a switch made inside run is recorded.
        QSignalSpy switched(&fixture.db(), &TDataModule1::locationChanged);
        ConnectionCheck check(folder.state, fixture.db());
        QCOMPARE(check.run(), ConnectionCheck::Outcome::SwitchedToFallback);
        QCOMPARE(fixture.db().location().filePath, folder.state.path(u"data/kel.db"_s));
        QVERIFY(!switched.isEmpty());
        // The first signal argument carries the new location, which ends in kel.db.
        QVERIFY(switched.last().first().toString().endsWith(u"kel.db"_s));
        QVERIFY(check.CheckConnection());
    }

    void noFallbackFileMeansFailure()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the fallback applies to file databases");
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(false);
        fixture.db().close();
        ConnectionCheck check(folder.state, fixture.db());
        QCOMPARE(check.run(), ConnectionCheck::Outcome::Failed);
        QVERIFY(!QFile::exists(folder.state.path(u"data/kel.db"_s))); // not created empty behind the user's back
    }

    // Nobody can log on to an empty fallback file: it is not switched to, and stays as it was.
    void emptyFallbackFileIsNotUsed()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the fallback applies to file databases");
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(false);
        // A zero-byte kel.db: present, but with neither tables nor users.
        QDir(folder.dir.path()).mkpath(u"data"_s);
        QFile empty(folder.state.path(u"data/kel.db"_s));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        fixture.db().close();
        ConnectionCheck check(folder.state, fixture.db());
        QCOMPARE(check.run(), ConnectionCheck::Outcome::Failed);
        // The fallback was not opened, and the file still has zero bytes afterwards.
        QVERIFY(!fixture.db().isOpen());
        QCOMPARE(QFileInfo(empty.fileName()).size(), 0);
    }

    // The program never works on a database nobody can log on to: one without tables is left
    // untouched, one without users is refused too, and the message names the way out.
    void databaseWithoutUserIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("tables, no user") << u"tables"_s;
        QTest::newRow("a user") << u"user"_s;
    }
    // Three kinds of file: zero bytes, tables without a user, and tables with a first
    // administrator; only the last may open for logon.
    void databaseWithoutUserIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const DatabaseLocation location = DatabaseLocation::sqliteFile(dir.filePath(u"shop.db"_s));
        if (kind == u"empty"_s) {
            QFile file(location.filePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            TDataModule1 setup;
            // createIfMissing builds the tables; no user is added unless the row asks for one.
            QVERIFY(setup.open(location, {.createIfMissing = true}));
            if (kind == u"user"_s)
                QVERIFY(DatabaseSetup::addFirstAdministrator(setup, {.password = u"x"_s}));
        }
        TDataModule1 db;
        const Status opened = db.open(location, TDataModule1::ForLogon);
        QCOMPARE(opened.ok(), kind == u"user"_s);
        QCOMPARE(db.isOpen(), kind == u"user"_s);
        if (kind != u"user"_s) {
            // A refused open reports the NoUser kind and a message naming the database that was
            // opened.
            QCOMPARE(opened.message(), TDataModule1::noUserMessage(location.displayName()));
            QCOMPARE(opened.error().kind, ErrorKind::NoUser);
            QVERIFY(opened.message().contains(u"zuvactl init-db"_s));
        }
        // Opening for logon must not write tables into an empty file.
        if (kind == u"empty"_s)
            QCOMPARE(QFileInfo(location.filePath).size(), 0);
    }

    // A program that works on a shared server never continues on a local file.
    void lostServerNeverFallsBack()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(true);
        // Without PostgreSQL the path names an unreachable server on port 1, so in both cases
        // dbPath names a server while a fallback file exists.
        folder.state.dbPath = fixture.isPostgres() ? fixture.location().displayName()
                                                   : u"postgresql://zuva@127.0.0.1:1/zuva"_s;
        QVERIFY(DatabaseSetup::addFirstAdministrator(fixture.db(), {.password = u"x"_s}));
        fixture.db().close();
        ConnectionCheck check(folder.state, fixture.db());
        QCOMPARE(check.run(), ConnectionCheck::Outcome::Failed);
        QVERIFY(!fixture.db().isOpen());

        // The connection window's 连接 tries the server again, not the local file.
        const Status again = check.reconnect();
        QCOMPARE(again.ok(), fixture.isPostgres());
        QVERIFY(!fixture.db().location().filePath.endsWith(u"kel.db"_s));
        if (fixture.isPostgres())
            QCOMPARE(check.run(), ConnectionCheck::Outcome::Connected);
    }

    void reconnectOpensFallbackForFileDatabases()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the fallback applies to file databases");
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(true);
        // The fixture stays open here; reconnect still moves to the fallback file, and the new
        // connection answers a ping.
        folder.state.dbPath = fixture.location().filePath;
        ConnectionCheck check(folder.state, fixture.db());
        QVERIFY(check.reconnect());
        QCOMPARE(fixture.db().location().filePath, folder.state.path(u"data/kel.db"_s));
        QVERIFY(fixture.db().ping());
    }
};

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connectioncheck.moc"
