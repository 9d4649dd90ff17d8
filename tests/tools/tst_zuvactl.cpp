/*
 * Runs the built zuvactl tool as a child process and checks its exit code, its standard output and
 * error, and what it leaves on disk or in the database. initTestCase makes one demo installation
 * that the demo tests and some check tests read; other tests make their own database through
 * TestDatabase or a fresh path under the shared temporary folder. When ZUVA_TEST_BACKEND selects
 * PostgreSQL, tests about files or the demo skip, and the rest work on a server database made for
 * each test.
 */
#include "TestDatabase.h"

#include "admin/DemoData.h"
#include "app/PasswordHash.h"
#include "app/TIniFile32.h"
#include "contracts/ContractKinds.h"
#include "data/IntegrityCheck.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/TDataModule1.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtEndian>

#include <cmath>

#include <pugixml.hpp>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1 when the process did not start or did not end normally, a value no test
// expects.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The path comes from ZUVA_BUILD_DIR; initTestCase fails at once when it is not an executable.
QString binary() { return qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/tools/zuvactl/zuvactl"_s; }

Outcome zuvactl(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(binary(), arguments);
    if (!process.waitForStarted())
        return {-1, {}, u"did not start: "_s + process.errorString()};
    // All input is written and the write channel closed, so the tool sees end of input; an empty
    // QByteArray is how a test gives it nothing on standard input.
    process.write(input);
    process.closeWriteChannel();
    // A run longer than 120000 ms, two minutes, is killed.
    if (!process.waitForFinished(120000))
        process.kill();
    Outcome outcome;
    // The exit code is taken only after a normal exit; a crash or a kill gives -1.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QString describe(const Outcome &outcome)
{
    // Used as the failure text of the checks, so a failing run shows its exit code and both
    // streams.
    return u"exit %1\n--- stdout\n%2--- stderr\n%3"_s.arg(outcome.exitCode).arg(outcome.out, outcome.err);
}

QVariant scalar(TDataModule1 &db, const QString &sql)
{
    Query query(db, sql);
    // An invalid QVariant when the query fails or returns no row, so toInt() then gives 0 and
    // toString() an empty string.
    if (!query.exec() || !query.first())
        return {};
    return query.rows().first().value(0);
}

bool runAll(TDataModule1 &db, const QStringList &statements)
{
    // Stops at the first statement that fails, logs it and returns false, so later statements
    // never run on a half-changed database.
    for (const QString &sql : statements) {
        if (!execute(db, sql)) {
            qWarning().noquote() << "failed:" << sql;
            return false;
        }
    }
    return true;
}

// What is wrong with the contract templates in `folder`, empty when the six are there, each a zip
// package whose document parses and holds every placeholder of its kind, and whose page header
// names `company`.
QString templateProblem(const QString &folder, const QString &company)
{
    // Compares against the number of contract kinds, which the message calls six.
    if (QDir(folder).entryList(QDir::Files).size() != ContractKinds::all().size())
        return u"not six files: "_s + QDir(folder).entryList(QDir::Files).join(u", "_s);
    // Reads one member whole; a missing member or a short read gives empty bytes, so a missing
    // header then fails the company check below unless the company is empty.
    const auto member = [](zip_t *archive, const char *name) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        QByteArray bytes;
        if (zip_stat(archive, name, 0, &stat) != 0)
            return bytes;
        bytes.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen(archive, name, 0);
        if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        if (file)
            zip_fclose(file);
        return bytes;
    };
    for (const ContractKind &kind : ContractKinds::all()) {
        const QString path = QDir(folder).filePath(kind.templateFileName());
        int error = 0;
        // ZIP_CHECKCONS has libzip check the archive's consistency when opening it.
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive)
            return u"not a zip: "_s + path;
        // Index 0 is the archive's first entry, which must be [Content_Types].xml.
        const QString first = QString::fromUtf8(zip_get_name(archive, 0, 0));
        const QByteArray document = member(archive, "word/document.xml");
        const QByteArray header = member(archive, "word/header1.xml");
        const bool rels = !member(archive, "_rels/.rels").isEmpty();
        // The members were copied out above, so the archive can be closed before any XML is
        // parsed.
        zip_discard(archive);
        if (first != "[Content_Types].xml"_L1 || !rels)
            return u"package parts missing: "_s + path;
        pugi::xml_document xml;
        if (!xml.load_buffer(document.constData(), size_t(document.size())))
            return u"document does not parse: "_s + path;
        QString text;
        // pugixml matches the w:t prefix literally; joining every text run lets a placeholder
        // split over several runs still be found.
        for (const pugi::xpath_node &node : xml.select_nodes("//w:t"))
            text += QString::fromUtf8(node.node().text().get());
        for (const QString &placeholder : kind.placeholders) {
            if (!text.contains(placeholder))
                return placeholder + u" missing in "_s + path;
        }
        // An empty company is contained in every string, so passing QString() skips the header
        // check.
        if (!QString::fromUtf8(header).contains(company))
            return u"company missing in the header of "_s + path;
    }
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The user table printed at the end of the demo: name → {shop, role, password}.
QHash<QString, QStringList> printedAccounts(const QString &output)
{
    QHash<QString, QStringList> accounts;
    bool inTable = false;
    // After the line "user shop role password", a line such as "admin 01 2 s3cret-Admin" gives
    // admin → {01, 2, s3cret-Admin}.
    for (const QString &line : output.split(u'\n')) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words == QStringList{u"user"_s, u"shop"_s, u"role"_s, u"password"_s}) {
            inTable = true;
            continue;
        }
        // The first line inside the table without exactly four words ends it, so text printed
        // after the table is not read.
        if (inTable && words.size() == 4)
            accounts.insert(words.at(0), words.mid(1));
        else if (inTable)
            break;
    }
    return accounts;
}

} // namespace

class TestZuvactl : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_demo; // one demo installation shared by the demo tests (SQLite runs only)
    // Kept so demoPrintsWorkingPasswords can read the table the demo printed.
    Outcome m_demoRun;

    static bool onPostgres() { return TestDatabase::postgresRequested(); }

    // A database location for init-db: a file that does not exist yet in a new folder, or a new,
    // empty server database kept alive by `fixture`.
    QString freshLocation(std::unique_ptr<TestDatabase> &fixture)
    {
        // On PostgreSQL the fixture makes the database, then closes its own connection so only the
        // tool is connected; the fixture drops the database when the test ends.
        if (onPostgres()) {
            fixture = std::make_unique<TestDatabase>();
            fixture->db().close();
            return fixture->location().displayName();
        }
        // A new UUID folder plus /sub, so init-db has to create two folder levels before the file.
        return m_work.filePath(QUuid::createUuid().toString(QUuid::Id128) + u"/sub/zuva.db"_s);
    }

    static std::unique_ptr<TDataModule1> openAt(const QString &location)
    {
        auto db = std::make_unique<TDataModule1>();
        // A relative location is resolved against the current folder.
        if (!db->open(DatabaseLocation::parse(location, QDir::currentPath())))
            return nullptr;
        return db;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(binary()).isExecutable(), qPrintable(binary()));
        QVERIFY(m_work.isValid());
        // On PostgreSQL no demo is made and m_demo stays empty; the demo tests skip there.
        if (onPostgres())
            return;
        m_demo = m_work.filePath(u"demo"_s);
        // The admin password given here is the one demoPrintsWorkingPasswords expects in the
        // printed table.
        m_demoRun = zuvactl({u"demo"_s, m_demo, u"--admin-password"_s, u"s3cret-Admin"_s});
        QVERIFY2(m_demoRun.exitCode == 0, qPrintable(describe(m_demoRun)));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // This folder is never created; usageErrors checks after each row that the refused run did
        // not make it.
        const QString dir = m_work.filePath(u"never-made"_s);
        // Usage errors exit with 2, failures of a valid command with 1 and help with 0.
        QTest::newRow("no command") << QStringList() << 2 << u"no command"_s;
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << u"unknown command \"frobnicate\""_s;
        QTest::newRow("init-db without location")
            << QStringList{u"init-db"_s, u"--admin-password"_s, u"x"_s} << 2 << u"missing LOCATION"_s;
        QTest::newRow("init-db unknown option")
            << QStringList{u"init-db"_s, dir + u"/a.db"_s, u"--bogus"_s} << 2 << u"Unknown option"_s;
        QTest::newRow("init-db empty admin")
            << QStringList{u"init-db"_s, dir + u"/a.db"_s, u"--admin"_s, u""_s} << 2 << u"--admin is empty"_s;
        QTest::newRow("demo without folder")
            << QStringList{u"demo"_s, u"--admin-password"_s, u"x"_s} << 2 << u"missing DIR"_s;
        QTest::newRow("demo without password") << QStringList{u"demo"_s, dir} << 2 << u"missing --admin-password"_s;
        // An option at the end of the arguments with no value after it.
        QTest::newRow("demo password without value")
            << QStringList{u"demo"_s, dir, u"--admin-password"_s} << 2 << u"Missing value"_s;
        QTest::newRow("check without location") << QStringList{u"check"_s} << 2 << u"missing LOCATION"_s;
        QTest::newRow("check two locations")
            << QStringList{u"check"_s, u"a.db"_s, u"b.db"_s} << 2 << u"unexpected argument \"b.db\""_s;
        QTest::newRow("templates without folder") << QStringList{u"templates"_s} << 2 << u"missing DIR"_s;
        QTest::newRow("templates company without value")
            << QStringList{u"templates"_s, dir, u"--company"_s} << 2 << u"Missing value"_s;
        QTest::newRow("backup without folder") << QStringList{u"backup"_s, u"a.db"_s} << 2 << u"missing DIR"_s;
        // Both a non-number and 0 are refused with the same message.
        QTest::newRow("backup keep not a number")
            << QStringList{u"backup"_s, u"a.db"_s, dir, u"--keep"_s, u"x"_s} << 2 << u"--keep needs"_s;
        QTest::newRow("backup keep zero")
            << QStringList{u"backup"_s, u"a.db"_s, dir, u"--keep"_s, u"0"_s} << 2 << u"--keep needs"_s;
        QTest::newRow("restore without location")
            << QStringList{u"restore"_s, u"b.sqlite"_s} << 2 << u"missing LOCATION"_s;
        QTest::newRow("restore three arguments")
            << QStringList{u"restore"_s, u"b.sqlite"_s, u"a.db"_s, dir} << 2 << u"unexpected argument"_s;
        // Help exits with 0 and is read from standard output.
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: zuvactl COMMAND"_s;
        QTest::newRow("command help") << QStringList{u"check"_s, u"--help"_s} << 0 << u"Usage: zuvactl check"_s;
    }
    void usageErrors()
    {
        // These runs never reach a database, so they run only once, on the SQLite pass.
        if (onPostgres())
            QSKIP("no database involved");
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Outcome outcome = zuvactl(arguments);
        QVERIFY2(outcome.exitCode == exitCode, qPrintable(describe(outcome)));
        // The expected text is looked for in standard output for help and in standard error for
        // every refusal.
        QVERIFY2((exitCode == 0 ? outcome.out : outcome.err).contains(message), qPrintable(describe(outcome)));
        QVERIFY(!QFileInfo::exists(m_work.filePath(u"never-made"_s)));
    }

    void initDbCreatesAdministrator_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("shop");
        // With only the password given, the user is admin and the shop 01.
        QTest::newRow("password as option, defaults") << QStringList{u"--admin-password"_s, u"Pa55 word"_s}
                                                      << QByteArray() << u"Pa55 word"_s << u"admin"_s << u"01"_s;
        // Without --admin-password the password is the first line of standard input, with \r\n
        // removed and spaces and non-ASCII characters kept; the later line is ignored.
        QTest::newRow("password from standard input")
            << QStringList{u"--admin"_s, u"老板"_s, u"--shop"_s, u"07"_s} << QByteArray("密码 123\r\nignored\n")
            << u"密码 123"_s << u"老板"_s << u"07"_s;
    }
    void initDbCreatesAdministrator()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(QString, user);
        QFETCH(QString, shop);
        std::unique_ptr<TestDatabase> fixture;
        const QString location = freshLocation(fixture);
        // Only the PostgreSQL path makes a fixture; a SQLite run has no fixture to check.
        if (fixture)
            ZUVA_REQUIRE_DB(*fixture);

        const Outcome outcome = zuvactl(QStringList{u"init-db"_s, location} + options, input);
        QVERIFY2(outcome.exitCode == 0, qPrintable(describe(outcome)));

        auto db = openAt(location);
        QVERIFY(db);
        // init-db leaves exactly one user.
        Query users(*db, u"select * from userbiao"_s);
        QVERIFY(users.exec());
        QCOMPARE(users.recordCount(), 1);
        users.first();
        QCOMPARE(users.text(u"用户名"_s), user);
        QCOMPARE(users.text(u"门店编号"_s), shop);
        // The administrator is created with role "2".
        QCOMPARE(users.text(u"权限"_s), u"2"_s);
        // Each of the ten right columns holds 是.
        for (const QString &right : {u"收入管理"_s, u"支出管理"_s, u"数据统计"_s, u"用户授权"_s, u"备份数据"_s,
                                     u"预定管理"_s, u"合同管理"_s, u"数据上传"_s, u"信息录入"_s, u"分店设置"_s})
            QCOMPARE(users.text(right), u"是"_s);
        // The password is stored as a hash that does not contain it, verifies against it and
        // rejects it with one character added.
        const QString stored = users.text(u"密码"_s);
        QVERIFY(!stored.contains(password));
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(password, stored));
        QVERIFY(!PasswordHash::verify(password + u'x', stored));
        // The shop is also written to fendianbiao.
        QCOMPARE(scalar(*db, u"select 门店编号 from fendianbiao"_s).toString(), shop);
    }

    void initDbRefusesSecondTime()
    {
        std::unique_ptr<TestDatabase> fixture;
        const QString location = freshLocation(fixture);
        if (fixture)
            ZUVA_REQUIRE_DB(*fixture);
        QCOMPARE(zuvactl({u"init-db"_s, location, u"--admin-password"_s, u"first"_s}).exitCode, 0);
        QString hash;
        {
            auto db = openAt(location);
            QVERIFY(db);
            hash = scalar(*db, u"select 密码 from userbiao"_s).toString();
        }

        const Outcome again =
            zuvactl({u"init-db"_s, location, u"--admin"_s, u"intruder"_s, u"--admin-password"_s, u"second"_s});
        // The second init-db is refused with exit code 1 and the message 已经有用户.
        QVERIFY2(again.exitCode == 1, qPrintable(describe(again)));
        QVERIFY2(again.err.contains(u"已经有用户"_s), qPrintable(describe(again)));
        auto db = openAt(location);
        QVERIFY(db);
        // Still one user and the admin's hash unchanged, so the refused run wrote nothing.
        QCOMPARE(scalar(*db, u"select count(*) from userbiao"_s).toInt(), 1);
        QCOMPARE(scalar(*db, u"select 密码 from userbiao where 用户名 = 'admin'"_s).toString(), hash);
    }

    void initDbRefusesEmptyPassword_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        // An empty first line, no input at all and an empty option value are the three ways to
        // give an empty password.
        QTest::newRow("empty line on standard input") << QStringList() << QByteArray("\n");
        QTest::newRow("nothing on standard input") << QStringList() << QByteArray();
        QTest::newRow("empty option") << QStringList{u"--admin-password"_s, QString()} << QByteArray();
    }
    void initDbRefusesEmptyPassword()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        std::unique_ptr<TestDatabase> fixture;
        const QString location = freshLocation(fixture);
        if (fixture)
            ZUVA_REQUIRE_DB(*fixture);
        const Outcome outcome = zuvactl(QStringList{u"init-db"_s, location} + options, input);
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(u"密码不能为空"_s), qPrintable(describe(outcome)));
        // On PostgreSQL the fixture's connection was closed by freshLocation, so it is reopened;
        // no user row proves nothing half-made was left.
        if (fixture) {
            QVERIFY(fixture->db().open(fixture->location()));
            QCOMPARE(scalar(fixture->db(), u"select count(*) from userbiao"_s).toInt(), 0);
        } else {
            // On SQLite no database file may be created.
            QVERIFY(!QFileInfo::exists(location));
        }
    }

    void initDbRefusesForeignFile()
    {
        if (onPostgres())
            QSKIP("files only");
        // Plain text that is no database at all.
        const QString text = m_work.filePath(u"notes.txt"_s);
        const QByteArray bytes = "shopping list: roses, ribbons\n";
        QVERIFY(writeBytes(text, bytes));
        Outcome outcome = zuvactl({u"init-db"_s, text, u"--admin-password"_s, u"pw"_s});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(u"不是有效的数据库"_s), qPrintable(describe(outcome)));
        // The refused file is still the same bytes.
        QCOMPARE(fileBytes(text), bytes);

        // Another program's SQLite database keeps its tables and gets none of ours.
        const QString other = m_work.filePath(u"other.db"_s);
        {
            // A named Qt connection whose handle lives only inside the block, so removeDatabase
            // can follow it.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            db.setDatabaseName(other);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"create table notes (text varchar(20))"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"other"_s);
        outcome = zuvactl({u"init-db"_s, other, u"--admin-password"_s, u"pw"_s});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(u"不是本系统的数据库"_s), qPrintable(describe(outcome)));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            db.setDatabaseName(other);
            QVERIFY(db.open());
            // The foreign database still holds its own table and nothing else.
            QCOMPARE(db.tables(), QStringList{u"notes"_s});
            db.close();
        }
        QSqlDatabase::removeDatabase(u"other"_s);
    }

    void demoLaysOutInstallation()
    {
        if (onPostgres())
            QSKIP("the demo is a SQLite installation");
        const QDir demo(m_demo);
        for (const QString &folder :
             {u"data"_s, u"media"_s, u"image"_s, u"sound"_s, u"skin"_s, u"pact"_s, u"template"_s, u"dbgridwidth"_s})
            QVERIFY2(demo.exists(folder), qPrintable(folder));
        // pact and dbgridwidth are made, but left empty.
        for (const QString &folder : {u"pact"_s, u"dbgridwidth"_s})
            QVERIFY(QDir(demo.filePath(folder)).isEmpty());
        // The demo's templates must name DemoData::CompanyName in their headers.
        QCOMPARE(templateProblem(demo.filePath(u"template"_s), DemoData::CompanyName), QString());

        const QString flag = demo.filePath(u"flag.ini"_s);
        // Checked on the raw text because ReadString with an empty default cannot tell an empty
        // key from a missing one.
        QVERIFY(QString::fromUtf8(fileBytes(flag)).contains(u"[Server]\nip=\nport=\n"_s));
        QCOMPARE(TIniFile32(flag).ReadString(u"Shop"_s, u"id"_s, {}), u"01"_s);
        QCOMPARE(TIniFile32(flag).ReadString(u"ftp"_s, u"name"_s, {}), u"getmediafiles"_s);
        QCOMPARE(TIniFile32(flag).ReadString(u"ftp"_s, u"pwd"_s, {}), u"getmediafiles"_s);
        const TIniFile32 mediaset(demo.filePath(u"mediaset.ini"_s));
        const QString media = mediaset.ReadString(u"mediafolder"_s, u"path"_s, {});
        // Compared as canonical paths, so different spellings of the same folder are equal.
        QCOMPARE(QFileInfo(media).canonicalFilePath(), QFileInfo(demo.filePath(u"media"_s)).canonicalFilePath());
        const QString dbPath = mediaset.ReadString(u"mediafolder"_s, u"dbpath"_s, {});
        // dbpath is relative and resolves, from the demo folder, to an existing database file.
        QVERIFY(QDir::isRelativePath(dbPath));
        QVERIFY(QFileInfo(DatabaseLocation::parse(dbPath, m_demo).filePath).isFile());
        const TIniFile32 msgset(demo.filePath(u"msgset.ini"_s));
        for (const QString &on : {u"neworder"_s, u"todayorder"_s, u"updateorder"_s})
            QCOMPARE(msgset.ReadString(u"msg"_s, on, {}), u"1"_s);
        for (const QString &off : {u"overdueorder"_s, u"goodsmore"_s, u"goodsless"_s, u"acceptmessage"_s})
            QCOMPARE(msgset.ReadString(u"msg"_s, off, {}), u"0"_s);
        QCOMPARE(TIniFile32(demo.filePath(u"skin.ini"_s)).ReadString(u"data"_s, u"skinfile"_s, {}), u"1"_s);
        // Config.ini's LocalPath is the same string as mediaset.ini's media path.
        QCOMPARE(TIniFile32(demo.filePath(u"Config.ini"_s)).ReadString(u"Load"_s, u"LocalPath"_s, {}), media);

        QCOMPARE(QImage(demo.filePath(u"image/bg.jpg"_s)).size(), QSize(1280, 800));
        const QString qss = QString::fromUtf8(fileBytes(demo.filePath(u"skin/1.qss"_s)));
        for (const QString &widget :
             {u"QMainWindow"_s, u"QPushButton"_s, u"QLineEdit"_s, u"QTableView"_s, u"QHeaderView"_s, u"QTreeView"_s,
              u"QMenuBar"_s, u"QStatusBar"_s, u"QGroupBox"_s, u"QTabWidget"_s})
            QVERIFY2(qss.contains(widget), qPrintable(widget));
        // Equal counts of { and } in the style sheet.
        QCOMPARE(qss.count(u'{'), qss.count(u'}'));

        // A PCM WAV whose sizes agree with the file.
        const QByteArray wav = fileBytes(demo.filePath(u"sound/msg.wav"_s));
        // More than the 44 header bytes, so every offset read below lies inside the file and the
        // data chunk is not empty.
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        const auto le32 = [&wav](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        const auto le16 = [&wav](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        // Offsets of a canonical PCM header: format tag at 20, RIFF size at 4, data size at 40; a
        // 1044-byte file must state 1036 and 1000.
        QCOMPARE(le16(20), quint16(1)); // PCM
        QCOMPARE(le32(4), quint32(wav.size() - 8));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(le32(40), quint32(wav.size() - 44));
    }

    void templatesCommandWritesTheSix()
    {
        // Skipped on PostgreSQL since no database is involved; the build's own folder is then
        // checked with an empty company, which accepts any header.
        if (onPostgres())
            QSKIP("no database involved");
        // The build put them beside the program.
        QCOMPARE(templateProblem(qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/src/template"_s, QString()), QString());

        // The shop folder does not exist yet, so templates must create both levels.
        const QString folder = m_work.filePath(u"shop/template"_s);
        const Outcome outcome = zuvactl({u"templates"_s, folder, u"--company"_s, u"喜洋洋婚庆"_s});
        QVERIFY2(outcome.exitCode == 0, qPrintable(describe(outcome)));
        QCOMPARE(templateProblem(folder, u"喜洋洋婚庆"_s), QString());

        // A file where the folder should be: told, nothing written.
        const QString blocker = m_work.filePath(u"blocker"_s);
        QVERIFY(writeBytes(blocker, "x"));
        // The parent of the target is a file, so the folder cannot be made and the run must fail
        // with exit code 1.
        const Outcome refused = zuvactl({u"templates"_s, blocker + u"/template"_s});
        QVERIFY2(refused.exitCode == 1, qPrintable(describe(refused)));
        QVERIFY2(refused.err.contains(u"无法建立文件夹"_s), qPrintable(describe(refused)));
    }

    void demoMediaFolderIsACatalogue()
    {
        if (onPostgres())
            QSKIP("the demo is a SQLite installation");
        const QDir media(m_demo + u"/media"_s);
        // A price tag is ￥ followed by digits.
        const QRegularExpression tag(u"￥\\d+"_s);
        int pictures = 0, videos = 0;
        QStringList folders, emptyTopFolders;
        bool venueWithSubfolders = false, hostFolders = false, flowerFolder = false;
        // Every folder at any depth below media, as paths relative to it.
        QDirIterator it(media.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = media.relativeFilePath(it.next());
            folders << path;
            const QStringList nodes = path.split(u'/');
            const QDir folder(media.filePath(path));
            const QStringList subfolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            const QFileInfoList files = folder.entryInfoList(QDir::Files);
            // An empty folder at the top level; exactly one is expected below.
            if (nodes.size() == 1 && folder.isEmpty())
                emptyTopFolders << path;
            // A top-level folder whose name begins with C and has subfolders; the amount check
            // later picks venue lines by a 服务分类 starting with C.
            if (nodes.size() == 1 && path.startsWith(u'C') && !subfolders.isEmpty())
                venueWithSubfolders = true;
            // A host folder: a second-level folder under a path containing 主持人, with a price tag
            // in its name and files in it.
            if (path.contains(u"主持人"_s) && nodes.size() == 2 && tag.match(nodes.last()).hasMatch()
                && !files.isEmpty())
                hostFolders = true;
            if (nodes.size() == 2 && nodes.last().contains(u'花') && !files.isEmpty())
                flowerFolder = true;
            for (const QFileInfo &file : files) {
                // Every service is priced by its own name or by a folder on its path.
                QVERIFY2(tag.match(file.completeBaseName()).hasMatch() || tag.match(path).hasMatch(),
                         qPrintable(path + u'/' + file.fileName()));
                // Pictures must be 800 by 600; videos need only be non-empty.
                if (file.suffix() == "jpg"_L1) {
                    ++pictures;
                    QCOMPARE(QImage(file.filePath()).size(), QSize(800, 600));
                } else if (file.suffix() == "mp4"_L1) {
                    ++videos;
                    QVERIFY(file.size() > 0);
                }
            }
        }
        QVERIFY(venueWithSubfolders);
        QVERIFY(hostFolders);
        QVERIFY(flowerFolder);
        // Exactly one folder ends in each of these two names.
        QVERIFY(folders.filter(QRegularExpression(u"/头车$"_s)).size() == 1);
        QVERIFY(folders.filter(QRegularExpression(u"/随车$"_s)).size() == 1);
        QVERIFY(folders.contains(u"化妆造型"_s));
        QVERIFY(!folders.filter(u"摄影"_s).isEmpty());
        QVERIFY(!folders.filter(u"摄像"_s).isEmpty());
        QVERIFY(!folders.filter(u"背景"_s).isEmpty());
        QCOMPARE(emptyTopFolders.size(), 1);
        QVERIFY(videos >= 1);
        // The picture count must lie between 60 and 100.
        QVERIFY2(pictures >= 60 && pictures <= 100, qPrintable(QString::number(pictures)));
    }

    // The demo's orders are what the program itself would have written for them.
    void demoDatabaseHoldsConsistentOrders()
    {
        if (onPostgres())
            QSKIP("the demo is a SQLite installation");
        // The check command must pass the demo database and say OK.
        const Outcome check = zuvactl({u"check"_s, m_demo + u"/data/kel.db"_s});
        QVERIFY2(check.exitCode == 0, qPrintable(describe(check)));
        QVERIFY2(check.out.contains(u"OK"_s), qPrintable(describe(check)));

        auto db = openAt(m_demo + u"/data/kel.db"_s);
        QVERIFY(db);
        // One set holds both the state pairs, written as 定单状态/状态, and the shop numbers.
        Query states(*db, u"select distinct 定单状态, 状态, 门店编号 from dingdanbiao"_s);
        QVERIFY(states.exec());
        QSet<QString> seen;
        for (states.first(); !states.eof(); states.next())
            seen << states.text(u"定单状态"_s) + u'/' + states.text(u"状态"_s) << states.text(u"门店编号"_s);
        // "预定/" is a reservation whose 状态 is empty.
        for (const QString &expected : {u"预定/"_s, u"生效/未查看"_s, u"生效/已查看"_s, u"01"_s, u"02"_s})
            QVERIFY2(seen.contains(expected), qPrintable(expected));
        QVERIFY(seen.contains(u"修改/未查看"_s) || seen.contains(u"修改/已查看"_s));
        QVERIFY(seen.contains(u"过期/未查看"_s));
        // Wedding dates must fall before, on and after the day of the run, and each 过期 order must
        // be dated before it.
        const QDate today = QDate::currentDate();
        Query dates(*db, u"select 婚礼日期, 定单状态 from dingdanbiao"_s);
        QVERIFY(dates.exec());
        bool past = false, now = false, future = false;
        for (dates.first(); !dates.eof(); dates.next()) {
            const QDate date = dates.date(u"婚礼日期"_s);
            past |= date < today;
            now |= date == today;
            future |= date > today;
            if (dates.text(u"定单状态"_s) == u"过期"_s)
                QVERIFY(date < today);
        }
        QVERIFY(past && now && future);
        // Every order needs its row with 编号 = 0 in dingdanshujubiao.
        QCOMPARE(scalar(*db, u"select count(*) from dingdanbiao d where not exists (select 1 from dingdanshujubiao s "
                             u"where s.定单号 = d.定单号 and s.编号 = 0)"_s)
                     .toInt(),
                 0);

        // Every line with a picture names a file of the media folder, and its name and price are
        // what the catalogue reads from the file and folder names.
        Query lines(*db, u"select * from dingdanshujubiao where 编号 > 0"_s);
        QVERIFY(lines.exec());
        int withPicture = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString picture = lines.text(u"图片位置"_s);
            if (picture.isEmpty())
                continue;
            ++withPicture;
            // Picture paths start with '/' and are relative to the media folder, so
            // "/X/Y/z￥500.jpg" splits into X, Y and z￥500.jpg.
            const QFileInfo file(m_demo + u"/media"_s + picture);
            QVERIFY2(file.isFile(), qPrintable(picture));
            const QStringList nodes = picture.mid(1).split(u'/');
            // 详细分类 is the folder holding the file, Y; 服务分类 is the folder above it, X, or for a
            // file one level deep that same single folder.
            QCOMPARE(lines.text(u"详细分类"_s), nodes.at(nodes.size() - 2));
            QCOMPARE(lines.text(u"服务分类"_s), nodes.size() > 2 ? nodes.at(nodes.size() - 3) : nodes.first());
            const QString folderPath = nodes.mid(0, nodes.size() - 1).join(u'/');
            const bool host = folderPath.contains(u"主持人"_s);
            // A host line takes its name from the folder before the ￥; any other line takes the
            // file's base name.
            QCOMPARE(lines.text(u"名称"_s),
                     host ? nodes.at(nodes.size() - 2).section(u'￥', 0, 0) : file.completeBaseName());
            // The price is read after the ￥ in the folder path when it has one, else after the ￥
            // in the file's base name, so z￥500 gives 500.
            const QString tagged = folderPath.contains(u'￥') ? folderPath : file.completeBaseName();
            QCOMPARE(lines.number(u"签单单价"_s), tagged.section(u'￥', 1, 1).toDouble());
        }
        // More than 30 lines must carry a picture.
        QVERIFY(withPicture > 30);

        // Signed amount: the discount applies to the venue lines only.
        Query amounts(*db, u"select d.定单号, d.签单金额, d.折扣率, "
                           u"(select sum(签单总价) from dingdanshujubiao s where s.定单号 = d.定单号 and s.编号 > 0 "
                           u"and s.服务分类 like 'C%') as venue, "
                           u"(select sum(签单总价) from dingdanshujubiao s where s.定单号 = d.定单号 and s.编号 > 0) "
                           u"as total from dingdanbiao d"_s);
        QVERIFY(amounts.exec());
        QVERIFY(amounts.recordCount() >= 10);
        bool discounted = false;
        for (amounts.first(); !amounts.eof(); amounts.next()) {
            const double venue = amounts.number(u"venue"_s);
            // Only venue lines take the discount: total 10000, venue 6000 and rate 90 give 4000 +
            // 5400 = 9400.
            const double expected = amounts.number(u"total"_s) - venue + venue * amounts.number(u"折扣率"_s) / 100;
            // A difference below 0.006 is accepted as rounding.
            QVERIFY(std::fabs(amounts.number(u"签单金额"_s) - expected) < 0.006);
            // At least one order must have a real discount on venue lines.
            discounted |= amounts.number(u"折扣率"_s) < 100 && venue > 0;
        }
        QVERIFY(discounted);

        // Confirmed orders have their deposit; a fully paid one is settled on every row.
        QCOMPARE(scalar(*db, u"select count(*) from dingdanbiao d where d.定单状态 <> '预定' and not exists "
                             u"(select 1 from huankuanbiao h where h.定单号 = d.定单号 and h.交款类型 = '定金')"_s)
                     .toInt(),
                 0);
        // For each order with settled payments, the sum of those payments must equal its 签单金额.
        Query settled(*db, u"select h.定单号, sum(h.交款金额) as paid, max(d.签单金额) as due from huankuanbiao h "
                           u"join dingdanbiao d on d.定单号 = h.定单号 where h.状态 = '已结款' group by h.定单号"_s);
        QVERIFY(settled.exec());
        QVERIFY(settled.recordCount() >= 1);
        for (settled.first(); !settled.eof(); settled.next())
            QVERIFY(std::fabs(settled.number(u"paid"_s) - settled.number(u"due"_s)) < 0.006);
        // At least one contract row must have 婚庆合同 marked 已签.
        QVERIFY(scalar(*db, u"select count(*) from hetongbiao where 婚庆合同 = '已签'"_s).toInt() > 0);

        // Host bookings follow their order's state and ceremony half day.
        Query bookings(*db, u"select z.状态, z.上午场数, z.下午场数, d.定单状态, d.典礼时间 from zhuchibiao z "
                            u"join dingdanbiao d on d.定单号 = z.定单号"_s);
        QVERIFY(bookings.exec());
        QVERIFY(bookings.recordCount() >= 5);
        for (bookings.first(); !bookings.eof(); bookings.next()) {
            // A booking's state follows its order: 预定 for a reservation, 生效 otherwise.
            const bool reservation = bookings.text(u"定单状态"_s) == u"预定"_s;
            QCOMPARE(bookings.text(u"状态"_s), reservation ? u"预定"_s : u"生效"_s);
            if (reservation)
                continue;
            // Only an hour above 12 counts as afternoon, so a ceremony at 12:30 takes the morning
            // slot.
            const bool afternoon = bookings.time(u"典礼时间"_s).hour() > 12;
            QCOMPARE(bookings.integer(u"下午场数"_s), qint64(afternoon ? 1 : 0));
            QCOMPARE(bookings.integer(u"上午场数"_s), qint64(afternoon ? 0 : 1));
        }

        // The demo must show items both below their lower limit and above their upper limit.
        QVERIFY(scalar(*db, u"select count(*) from kucunbiao where 数量 < 下限数量"_s).toInt() > 0);
        QVERIFY(scalar(*db, u"select count(*) from kucunbiao where 数量 > 上限数量"_s).toInt() > 0);
        // Every goods name the services need is a stock item, and each item's stock is what was
        // bought less what the orders took, its cost what was paid for it.
        QCOMPARE(scalar(*db, u"select count(*) from fenleibiao f where not exists "
                             u"(select 1 from kucunbiao k where k.物品名称 = f.所需物品)"_s)
                     .toInt(),
                 0);
        Query items(*db, u"select 物品名称, 数量, 总计费用 from kucunbiao"_s);
        QVERIFY(items.exec());
        QVERIFY(items.recordCount() > 0);
        for (items.first(); !items.eof(); items.next()) {
            const QString name = items.text(u"物品名称"_s);
            // What was bought less what orders' goods and flowers took must equal the stock, and
            // the purchase cost its 总计费用.
            Query moved(*db,
                        u"select (select coalesce(sum(数量), 0) from caigoumingxibiao where 物品名称 = :a) - "
                        u"(select coalesce(sum(数量), 0) from dingdanwupinbiao where 物品名称 = :b) - "
                        u"(select coalesce(sum(数量), 0) from dingdanhuacaibiao where 物品名称 = :c) as left_over, "
                        u"(select coalesce(sum(总计费用), 0) from caigoumingxibiao where 物品名称 = :d) as paid"_s);
            // The same name is bound to each of the four placeholders.
            moved.bind(u"a"_s, name).bind(u"b"_s, name).bind(u"c"_s, name).bind(u"d"_s, name);
            QVERIFY(moved.exec() && moved.first());
            QCOMPARE(moved.integer(u"left_over"_s), items.integer(u"数量"_s));
            // Costs are compared as Money values, not as raw numbers.
            QCOMPARE(Money::fromNumber(moved.value(u"paid"_s)), Money::fromNumber(items.value(u"总计费用"_s)));
        }
        // Each of these positions must have at least one person.
        for (const QString &position :
             {u"主持人"_s, u"照相师"_s, u"摄像师"_s, u"化妆师"_s, u"司机"_s, u"花艺师"_s, u"督导"_s}) {
            Query staff(*db, u"select count(*) as n from renyuanbiao where 职务 = :p"_s);
            staff.bind(u"p"_s, position);
            QVERIFY(staff.exec() && staff.first());
            QVERIFY2(staff.integer(u"n"_s) > 0, qPrintable(position));
        }
        // These tables must each hold at least one row.
        for (const QString &table :
             {u"fenleibiao"_s, u"caigoumingxibiao"_s, u"zhichudengjibiao"_s, u"companyinfo"_s, u"dingdanwupinbiao"_s,
              u"dingdanhuacaibiao"_s, u"renyuanfenpeibiao"_s, u"dingdanzhichufeiyongbiao"_s})
            QVERIFY2(scalar(*db, u"select count(*) from "_s + table).toInt() > 0, qPrintable(table));
        // Exactly two shops with both an address and a phone number.
        QCOMPARE(scalar(*db, u"select count(*) from fendianbiao where 分店地址 <> '' and 电话 <> ''"_s).toInt(), 2);
    }

    void demoPrintsWorkingPasswords()
    {
        if (onPostgres())
            QSKIP("the demo is a SQLite installation");
        // The demo printed a table of at least four accounts.
        const QHash<QString, QStringList> printed = printedAccounts(m_demoRun.out);
        QVERIFY2(printed.size() >= 4, qPrintable(m_demoRun.out));
        // The admin row shows shop 01, role 2 and the password given in initTestCase.
        QCOMPARE(printed.value(u"admin"_s), (QStringList{u"01"_s, u"2"_s, u"s3cret-Admin"_s}));

        auto db = openAt(m_demo + u"/data/kel.db"_s);
        QVERIFY(db);
        Query users(*db, u"select 用户名, 密码, 门店编号, 权限 from userbiao"_s);
        QVERIFY(users.exec());
        // As many users in the database as printed; with the size check below, every user must be
        // in the table.
        QCOMPARE(users.recordCount(), printed.size());
        QSet<QString> roles;
        for (users.first(); !users.eof(); users.next()) {
            const QStringList account = printed.value(users.text(u"用户名"_s));
            // A user missing from the printed table gives an empty list and fails here.
            QCOMPARE(account.size(), 3);
            QCOMPARE(users.text(u"门店编号"_s), account.at(0));
            QCOMPARE(users.text(u"权限"_s), account.at(1));
            QVERIFY(PasswordHash::isHash(users.text(u"密码"_s)));
            QVERIFY(PasswordHash::verify(account.at(2), users.text(u"密码"_s)));
            roles << account.at(1);
        }
        // All four roles, 0 to 3, must be among the printed users.
        QCOMPARE(roles, (QSet<QString>{u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
        // Exactly one admin with role 2 in shop 01, with these rights set to 是.
        QCOMPARE(scalar(*db, u"select count(*) from userbiao where 权限 = '2' and 用户名 = 'admin' and 门店编号 = '01' "
                             u"and 收入管理 = '是' and 分店设置 = '是' and 数据上传 = '是'"_s)
                     .toInt(),
                 1);
    }

    void demoRefusesFolderInUse()
    {
        if (onPostgres())
            QSKIP("files only");
        // A folder that already holds a file.
        const QString folder = m_work.filePath(u"in-use"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + u"/keep.txt"_s, "mine"));
        const Outcome outcome = zuvactl({u"demo"_s, folder, u"--admin-password"_s, u"pw"_s});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(u"不是空的"_s), qPrintable(describe(outcome)));
        // The refused run left the folder holding only its own file.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"keep.txt"_s});
    }

    // One rule broken (or a state the program allows) in the demo's records; the check must name
    // exactly that finding and set its exit code accordingly.
    void checkFindsEachBrokenRule_data()
    {
        // Each row gives the statements that damage the demo data, whether an error is expected,
        // and the table, order number and text of the finding expected.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("text");

        // The unique index is dropped first; without that, the duplicate insert itself fails and
        // runAll stops.
        QTest::newRow("duplicate order number")
            << QStringList{u"drop index uq_dingdanbiao"_s,
                           u"insert into dingdanbiao (定单号, 定单状态, 状态) values (3, '预定', '')"_s}
            << true << u"dingdanbiao"_s << u"3"_s << u"定单号重复"_s;
        QTest::newRow("unknown order state")
            << QStringList{u"update dingdanbiao set 定单状态 = '失效' where 定单号 = 2"_s} << true << u"dingdanbiao"_s
            << u"2"_s << u"定单状态“失效”"_s;
        QTest::newRow("unknown viewed state")
            << QStringList{u"update dingdanbiao set 状态 = '已处理' where 定单号 = 4"_s} << true << u"dingdanbiao"_s
            << u"4"_s << u"状态“已处理”"_s;
        QTest::newRow("line total is not price times quantity")
            << QStringList{u"update dingdanshujubiao set 签单总价 = 签单总价 + 1 where 定单号 = 5 and 编号 = 2"_s}
            << true << u"dingdanshujubiao"_s << u"5"_s << u"第2项的签单总价"_s;
        QTest::newRow("order total is not the sum of its lines")
            << QStringList{u"update dingdanbiao set 费用总计 = 费用总计 + 100 where 定单号 = 7"_s} << true
            << u"dingdanbiao"_s << u"7"_s << u"费用总计"_s;
        // The same is done for a duplicate line number.
        QTest::newRow("duplicate line number")
            << QStringList{u"drop index uq_dingdanshujubiao"_s,
                           u"insert into dingdanshujubiao (定单号, 编号, 名称, 数量, 签单单价, 签单总价) "
                           u"values (6, 1, '追加', 1, 0, 0)"_s}
            << true << u"dingdanshujubiao"_s << u"6"_s << u"编号 1 重复"_s;
        QTest::newRow("allocations of a vanished order")
            << QStringList{u"delete from dingdanbiao where 定单号 = 6"_s} << true << u"dingdanwupinbiao"_s << u"6"_s
            << u"没有这个定单"_s;
        QTest::newRow("lines and payments of a vanished order")
            << QStringList{u"delete from dingdanbiao where 定单号 = 11"_s} << true << u"dingdanshujubiao"_s << u"11"_s
            << u"但没有定单"_s;
        QTest::newRow("confirmed booking of a vanished order")
            << QStringList{u"delete from dingdanbiao where 定单号 = 4"_s} << true << u"zhuchibiao"_s << u"4"_s
            << u"没有对应的定单"_s;
        QTest::newRow("payments disagree on their state")
            << QStringList{u"update huankuanbiao set 状态 = '已结款' where 定单号 = 6 and 交款类型 = '定金'"_s} << true
            << u"huankuanbiao"_s << u"6"_s << u"状态不一致"_s;
        QTest::newRow("unknown payment state")
            << QStringList{u"update huankuanbiao set 状态 = '部分结款' where 定单号 = 4"_s} << true << u"huankuanbiao"_s
            << u"4"_s << u"“部分结款”"_s;
        QTest::newRow("two contract rows")
            << QStringList{u"insert into hetongbiao (定单号, 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, "
                           u"婚庆合同) "
                           u"values (5, '未签', '未签', '未签', '未签', '未签', '未签')"_s}
            << true << u"hetongbiao"_s << u"5"_s << u"有2行合同状态记录"_s;
        QTest::newRow("unknown contract state")
            << QStringList{u"update hetongbiao set 婚车合同 = '签了' where 定单号 = 8"_s} << true << u"hetongbiao"_s
            << u"8"_s << u"婚车合同为“签了”"_s;
        QTest::newRow("effective order without contract row")
            << QStringList{u"delete from hetongbiao where 定单号 = 9"_s} << true << u"hetongbiao"_s << u"9"_s
            << u"没有合同状态记录"_s;
        QTest::newRow("lost order without contract row") << QStringList{u"delete from hetongbiao where 定单号 = 10"_s}
                                                         << true << u"hetongbiao"_s << u"10"_s << u"没有合同状态记录"_s;
        QTest::newRow("unknown booking state") << QStringList{u"update zhuchibiao set 状态 = '取消' where 定单号 = 1"_s}
                                               << true << u"zhuchibiao"_s << u"1"_s << u"档期状态“取消”"_s;
        QTest::newRow("confirmed booking in both half days")
            << QStringList{u"update zhuchibiao set 上午场数 = 1, 下午场数 = 1 where 定单号 = 4"_s} << true
            << u"zhuchibiao"_s << u"4"_s << u"生效档期"_s;
        QTest::newRow("confirmed booking in no half day")
            << QStringList{u"update zhuchibiao set 上午场数 = 0, 下午场数 = 0 where 定单号 = 5"_s} << true
            << u"zhuchibiao"_s << u"5"_s << u"生效档期"_s;
        QTest::newRow("tentative booking in both half days")
            << QStringList{u"update zhuchibiao set 上午场数 = 1, 下午场数 = 1 where 定单号 = 1"_s} << true
            << u"zhuchibiao"_s << u"1"_s << u"预定档期"_s;
        // Findings on userbiao carry no order number, so the expected order is empty.
        QTest::newRow("unknown role") << QStringList{u"update userbiao set 权限 = '5' where 用户名 = 'clerk01'"_s}
                                      << true << u"userbiao"_s << QString() << u"权限“5”无效"_s;

        // What the program itself leaves behind is shown, not counted as a problem.
        QTest::newRow("deleted order keeps payments")
            << QStringList{u"delete from dingdanbiao where 定单号 = 6"_s,
                           u"delete from dingdanshujubiao where 定单号 = 6"_s,
                           u"delete from dingdanhuacaibiao where 定单号 = 6"_s,
                           u"delete from dingdanwupinbiao where 定单号 = 6"_s,
                           u"delete from dingdanzhichufeiyongbiao where 定单号 = 6"_s,
                           u"delete from renyuanfenpeibiao where 定单号 = 6"_s,
                           u"delete from zhuchibiao where 定单号 = 6"_s}
            << false << u"huankuanbiao"_s << u"6"_s << u"定单已删除"_s;
        // Like the previous row: every table of the order is cleared but one, which keeps its rows
        // as information.
        QTest::newRow("deleted order keeps contract states")
            << QStringList{u"delete from dingdanbiao where 定单号 = 7"_s,
                           u"delete from dingdanshujubiao where 定单号 = 7"_s,
                           u"delete from dingdanhuacaibiao where 定单号 = 7"_s,
                           u"delete from dingdanwupinbiao where 定单号 = 7"_s,
                           u"delete from dingdanzhichufeiyongbiao where 定单号 = 7"_s,
                           u"delete from renyuanfenpeibiao where 定单号 = 7"_s,
                           u"delete from zhuchibiao where 定单号 = 7"_s}
            << false << u"hetongbiao"_s << u"7"_s << u"保留了合同状态记录"_s;
        // Lines and a host booking for order 99 with no order row count as an order still being
        // entered, which is information and not an error.
        QTest::newRow("order being entered")
            << QStringList{u"insert into dingdanshujubiao (定单号, 编号) values (99, 0)"_s,
                           u"insert into dingdanshujubiao (定单号, 编号, 服务分类, 详细分类, 名称, 数量, 签单单价, "
                           u"签单总价) values (99, 1, '主持人', '张明￥800', '张明', 1, 800, 800)"_s,
                           u"insert into zhuchibiao (定单号, 名称, 上午场数, 下午场数, 状态) "
                           u"values (99, '张明', 0, 0, '预定')"_s}
            << false << u"dingdanshujubiao"_s << u"99"_s << u"定单尚未保存"_s;
        // Differences of 0.004 and 0.002 stay within half a cent, so no finding at all is
        // expected.
        QTest::newRow("totals within half a cent")
            << QStringList{u"update dingdanshujubiao set 签单总价 = 签单总价 + 0.004 where 定单号 = 5 and 编号 = 1"_s,
                           u"update dingdanbiao set 费用总计 = 费用总计 + 0.002 where 定单号 = 5"_s}
            << false << QString() << QString() << QString();
        // An empty role and a null role are both accepted without a finding.
        QTest::newRow("empty role") << QStringList{u"update userbiao set 权限 = '' where 用户名 = 'clerk02'"_s,
                                                   u"update userbiao set 权限 = null where 用户名 = 'clerk01'"_s}
                                    << false << QString() << QString() << QString();
    }
    void checkFindsEachBrokenRule()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, error);
        QFETCH(QString, table);
        QFETCH(QString, order);
        QFETCH(QString, text);
        // A fresh database for each row, so this test runs on both backends.
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        TDataModule1 &db = fixture.db();
        // Fills the demo records with password pw and today's date before damaging them.
        QVERIFY(DemoData::fill(db, u"pw"_s, QDate::currentDate()).ok());
        QVERIFY(runAll(db, statements));

        IntegrityCheck checker(db);
        const Result<QList<IntegrityFinding>> findings = checker.run();
        QVERIFY2(findings.ok(), qPrintable(findings.message()));
        // Whether any error was found must match the row.
        QCOMPARE(IntegrityCheck::errorCount(findings.value()) > 0, error);
        const auto severity = error ? IntegrityFinding::Severity::Error : IntegrityFinding::Severity::Information;
        QStringList lines;
        // With no expected text, found starts true and the finding list must then be empty.
        bool found = text.isEmpty();
        for (const IntegrityFinding &finding : findings.value()) {
            lines << finding.toString();
            // A match needs the expected severity, table and order number, and the expected text
            // inside the finding's text.
            found |= finding.severity == severity && finding.table == table && finding.orderNo == order
                     && finding.text.contains(text);
        }
        QVERIFY2(found, qPrintable(lines.join(u'\n')));
        if (text.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));

        // The tool checks the same database while the fixture's connection is still open.
        const Outcome outcome = zuvactl({u"check"_s, fixture.location().displayName()});
        QVERIFY2(outcome.exitCode == (error ? 1 : 0), qPrintable(describe(outcome)));
        // Each finding's own line must appear in the tool's output.
        for (const QString &line : std::as_const(lines))
            QVERIFY2(outcome.out.contains(line), qPrintable(describe(outcome)));
        // The summary must say 发现 when there are errors and OK otherwise.
        QVERIFY2(outcome.out.contains(error ? u"发现"_s : u"OK"_s), qPrintable(describe(outcome)));
    }

    void checkFindsDamagedFile()
    {
        if (onPostgres())
            QSKIP("the file check is SQLite's own");
        const QString path = m_work.filePath(u"damaged.db"_s);
        // A copy of the demo database, so the shared demo stays intact.
        QVERIFY(QFile::copy(m_demo + u"/data/kel.db"_s, path));
        {
            // An index whose definition no longer matches its entries, as a damaged file shows it.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"damage"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // writable_schema lets sqlite_master be updated directly; the update replaces the
            // stored definition of ix_dingdanbiao_0 and leaves its entries as they were.
            QVERIFY(query.exec(u"PRAGMA writable_schema = ON"_s));
            QVERIFY(query.exec(u"update sqlite_master set sql = 'CREATE INDEX ix_dingdanbiao_0 ON dingdanbiao (新郎)' "
                               u"where name = 'ix_dingdanbiao_0'"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"damage"_s);
        const Outcome outcome = zuvactl({u"check"_s, path});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        // The tool must report the structure as damaged and exit with 1.
        QVERIFY2(outcome.out.contains(u"[错误] 数据库：文件结构损坏"_s), qPrintable(describe(outcome)));
    }

    void checkRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << u"text"_s << u"不是有效的数据库"_s;
        QTest::newRow("missing file") << u"missing"_s << u"数据库文件不存在"_s;
        QTest::newRow("empty file") << u"empty"_s << u"没有本系统的数据表"_s;
        QTest::newRow("newer database") << u"newer"_s << u"比本程序"_s;
    }
    void checkRefusesWhatIsNoDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        std::unique_ptr<TestDatabase> fixture;
        QString location = m_work.filePath(kind + u".db"_s);
        QByteArray before;
        // The newer case comes before the PostgreSQL skip, so it runs on both backends: schema
        // version 99 in zuva_schema.
        if (kind == "newer"_L1) {
            fixture = std::make_unique<TestDatabase>();
            ZUVA_REQUIRE_DB(*fixture);
            QVERIFY(execute(fixture->db(), u"update zuva_schema set version = 99"_s));
            location = fixture->location().displayName();
        } else if (onPostgres()) {
            QSKIP("files only");
        } else if (kind == "text"_L1) {
            before = "not a database at all, just some words\n";
            QVERIFY(writeBytes(location, before));
        } else if (kind == "empty"_L1) {
            // before is still empty here, so this writes a zero-byte file.
            QVERIFY(writeBytes(location, before));
        }
        const Outcome outcome = zuvactl({u"check"_s, location});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(message), qPrintable(describe(outcome)));
        // A refused file must keep the same bytes.
        if (!fixture && kind != "missing"_L1)
            QCOMPARE(fileBytes(location), before);
        // A missing file must not be created by the check.
        if (kind == "missing"_L1)
            QVERIFY(!QFileInfo::exists(location));
    }

    // backup writes a named copy and prunes to --keep; restore puts a copy back, keeps the data it
    // replaced, and refuses a damaged file with the data untouched.
    void backupAndRestoreRoundTrip()
    {
        // Runs on both backends; the suffix below tells the two kinds of backup apart.
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        TDataModule1 &db = fixture.db();
        // A user and a marker row whose return after the restore proves the data came from the
        // backup.
        QVERIFY(runAll(db, {u"insert into userbiao (门店编号, 用户名, 密码, 权限) values ('01', 'admin', 'x', '3')"_s,
                            u"insert into tempconnection (测试连接) values ('backed up')"_s}));
        const QString location = fixture.location().displayName();
        const QString dir = m_work.filePath(QUuid::createUuid().toString(QUuid::Id128));
        const QString suffix = fixture.isPostgres() ? u".dump"_s : u".sqlite"_s;

        Outcome outcome = zuvactl({u"backup"_s, location, dir, u"--shop"_s, u"07"_s});
        QVERIFY2(outcome.exitCode == 0, qPrintable(describe(outcome)));
        // The first backup prints only its own path, whose name starts with zuva-07- and ends with
        // the backend's suffix.
        const QString first = outcome.out.trimmed();
        QVERIFY2(QFileInfo(first).fileName().startsWith(u"zuva-07-"_s) && first.endsWith(suffix),
                 qPrintable(describe(outcome)));
        outcome = zuvactl({u"backup"_s, location, dir, u"--shop"_s, u"07"_s, u"--keep"_s, u"1"_s});
        QVERIFY2(outcome.exitCode == 0, qPrintable(describe(outcome)));
        // With --keep 1 the new path is the first output line, the older backup is reported as
        // removed, and only the new file remains.
        const QString second = outcome.out.section(u'\n', 0, 0).trimmed();
        QVERIFY2(outcome.out.contains(u"removed "_s + first), qPrintable(describe(outcome)));
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QFileInfo(second).fileName()});

        // Changes made after the backup, which the restore must undo.
        QVERIFY(runAll(db, {u"delete from tempconnection where 测试连接 = 'backed up'"_s,
                            u"insert into tempconnection (测试连接) values ('replaced')"_s}));
        // The connection is closed before the tool replaces the database.
        db.close();
        const QString keep = m_work.filePath(QUuid::createUuid().toString(QUuid::Id128));
        outcome = zuvactl({u"restore"_s, second, location, u"--keep-dir"_s, keep});
        QVERIFY2(outcome.exitCode == 0, qPrintable(describe(outcome)));
        const QStringList kept = QDir(keep).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The replaced data is kept in the --keep-dir folder under a name ending in
        // -before-restore and the suffix, and the output names it.
        QVERIFY2(kept.first().endsWith(u"-before-restore"_s + suffix), qPrintable(kept.first()));
        QVERIFY2(outcome.out.contains(kept.first()), qPrintable(describe(outcome)));
        QVERIFY(db.open(fixture.location()).ok());
        const auto texts = [&db] {
            Query query(db, u"select 测试连接 from tempconnection order by 测试连接"_s);
            QStringList values;
            if (query.exec())
                for (query.first(); !query.eof(); query.next())
                    values << query.text(u"测试连接"_s);
            return values;
        };
        // 'replaced' is gone and 'backed up' is back, beside the row "1" that was there when the
        // backup was made.
        QCOMPARE(texts(), (QStringList{u"1"_s, u"backed up"_s}));

        const QString damaged = QDir(dir).filePath(u"damaged"_s + suffix);
        QByteArray bytes = fileBytes(second);
        // Half of a good backup serves as the damaged file.
        bytes.truncate(bytes.size() / 2);
        QVERIFY(writeBytes(damaged, bytes));
        // Closed again, since the connection was reopened to read the restored data.
        db.close();
        outcome = zuvactl({u"restore"_s, damaged, location, u"--keep-dir"_s, keep});
        QVERIFY2(outcome.exitCode == 1, qPrintable(describe(outcome)));
        QVERIFY2(outcome.err.contains(u"不能用这个备份恢复"_s), qPrintable(describe(outcome)));
        // No new kept copy was made, and the data below is still what the first restore left.
        QCOMPARE(QDir(keep).entryList(QDir::Files), kept);
        QVERIFY(db.open(fixture.location()).ok());
        QCOMPARE(texts(), (QStringList{u"1"_s, u"backed up"_s}));
    }
};

QTEST_MAIN(TestZuvactl)
#include "tst_zuvactl.moc"
