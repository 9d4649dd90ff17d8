#include "TestDatabase.h"

#include "app/AppConfig.h"
#include "app/ConnectionCheck.h"
#include "app/RunState.h"
#include "app/TIniFile32.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestConnectionCheck : public QObject {
    Q_OBJECT

    // A program folder with flag.ini and, when asked, a fallback database data/kel.db.
    struct Folder {
        QTemporaryDir dir;
        RunState state;
        explicit Folder(bool withFallback)
        {
            state.appFolder = AppConfig::normalisedFolder(dir.path());
            TIniFile32 flag(state.path(u"flag.ini"_s));
            flag.WriteString(u"Server"_s, u"ip"_s, u"192.168.1.5"_s);
            flag.WriteString(u"Server"_s, u"port"_s, u"8080"_s);
            flag.WriteString(u"Shop"_s, u"id"_s, u"01"_s);
            if (withFallback) {
                QDir(dir.path()).mkpath(u"data"_s);
                TDataModule1 fallback;
                const Status created = fallback.open(DatabaseLocation::sqliteFile(state.path(u"data/kel.db"_s)),
                                                     {.createIfMissing = true});
                if (!created)
                    qFatal("cannot create the fallback database: %s", qPrintable(created.error().detail));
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
        QCOMPARE(check.run(), ConnectionCheck::Outcome::FlagIniCreated);
        QVERIFY(QFile::exists(state.path(u"flag.ini"_s)));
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
        QCOMPARE(check.run(), ConnectionCheck::Outcome::Connected);
        QCOMPARE(folder.state.serverIpText, u"192.168.1.5"_s);
        QCOMPARE(folder.state.serverPortText, u"8080"_s);
        QCOMPARE(folder.state.shopId, u"01"_s);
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
        folder.state.dbPath = fixture.location().filePath;
        fixture.db().close(); // the database no longer answers
        QSignalSpy switched(&fixture.db(), &TDataModule1::locationChanged);
        ConnectionCheck check(folder.state, fixture.db());
        QCOMPARE(check.run(), ConnectionCheck::Outcome::SwitchedToFallback);
        QCOMPARE(fixture.db().location().filePath, folder.state.path(u"data/kel.db"_s));
        QVERIFY(!switched.isEmpty());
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

    // A program that works on a shared server never continues on a local file.
    void lostServerNeverFallsBack()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        Folder folder(true);
        folder.state.dbPath = fixture.isPostgres() ? fixture.location().displayName()
                                                   : u"postgresql://zuva@127.0.0.1:1/zuva"_s;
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
        folder.state.dbPath = fixture.location().filePath;
        ConnectionCheck check(folder.state, fixture.db());
        QVERIFY(check.reconnect());
        QCOMPARE(fixture.db().location().filePath, folder.state.path(u"data/kel.db"_s));
        QVERIFY(fixture.db().ping());
    }
};

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connectioncheck.moc"
