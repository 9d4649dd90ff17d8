/*
 * Checks the schema that TDataModule1 creates and upgrades through Schema. Each test builds a
 * fresh TestDatabase, on SQLite or PostgreSQL, and inspects it with Query and the execute and rows
 * helpers. The stored version lives in zuva_schema, one row per applied step. Several tests delete
 * rows there and undo a step by hand, then reopen with connectAgain so that the upgrade runs
 * again. Other tests open bad SQLite files, a foreign database or an unreachable server, and check
 * the error text, that the handle stays closed and that nothing on disk changed.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Query.h"
#include "data/Schema.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The indexes on dingdanbiao that a database at version 2 lacks. dropListIndexes removes them and
// listIndexes expects them back after an upgrade.
const QStringList ListIndexes{u"ix_dingdanbiao_shop_date"_s, u"ix_dingdanbiao_shop_state"_s,
                              u"ix_dingdanbiao_unviewed"_s};

// Reads the index names from each backend's own catalogue: pg_indexes on PostgreSQL, sqlite_master
// otherwise. Both queries alias the column to name, so one reading loop serves either backend. A
// failed query gives an empty list, which makes the callers' contains checks fail.
QStringList indexesOfOrders(TDataModule1 &db)
{
    const bool pg = db.dialect().backend() == SqlDialect::Backend::PostgreSql;
    Query query(db, pg ? u"select indexname as name from pg_indexes where tablename = 'dingdanbiao'"_s
                       : u"select name from sqlite_master where type = 'index' and tbl_name = 'dingdanbiao'"_s);
    QStringList names;
    if (query.exec()) {
        for (query.first(); !query.eof(); query.next())
            names << query.text(u"name"_s);
    }
    return names;
}

// Takes the database back to what `version` left, before the order lists had their indexes.
void dropListIndexes(TDataModule1 &db, int version)
{
    // QVERIFY inside a void helper returns only from the helper. A failed drop is recorded as a
    // failure, but the calling test goes on.
    for (const QString &index : ListIndexes)
        QVERIFY(execute(db, u"drop index "_s + index));
    // With the rows above version gone, storedVersion reports version, so the next open runs the
    // later steps again.
    QVERIFY(execute(db, u"delete from zuva_schema where version > :v"_s, {{u"v"_s, version}}));
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names one table and its expected columns, separated by single spaces. The two goods
    // tables share one column list and their rows are named after the table.
    void everyTableAndColumn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("orders")
            << u"dingdanbiao"_s
            << u"定单号 新郎 新娘 新郎电话 新娘电话 新房地址 娘家地址 委托人 委托人电话 接待员 接待电话 预定酒店 典礼位置 定单日期 进店日期 婚礼日期 典礼时间 来店方式 费用总计 折扣率 折扣授权人 签单金额 定金 备注 门店编号 定单状态 状态"_s;
        QTest::newRow("order lines")
            << u"dingdanshujubiao"_s
            << u"定单号 编号 服务分类 详细分类 名称 数量 签单单价 签单总价 婚礼日期 定单日期 典礼时间 门店编号 备注 图片位置"_s;
        QTest::newRow("highest line numbers given") << u"dingdanbianhaobiao"_s << u"定单号 最大编号"_s;
        QTest::newRow("host bookings") << u"zhuchibiao"_s
                                       << u"定单号 名称 婚礼日期 典礼时间 定单日期 上午场数 下午场数 状态"_s;
        for (const QString &goods : {u"dingdanwupinbiao"_s, u"dingdanhuacaibiao"_s})
            QTest::newRow(qPrintable(goods))
                << goods << u"定单号 服务分类 详细分类 服务名称 物品名称 数量 单价 总价 婚礼日期 门店编号"_s;
        QTest::newRow("staff assigned")
            << u"renyuanfenpeibiao"_s << u"定单号 职务 姓名 联系方式 地址 特征评价 费用 工作日期 工作时间 备注 状态"_s;
        QTest::newRow("order expenses") << u"dingdanzhichufeiyongbiao"_s
                                        << u"定单号 支出类别 分类 名称 数量 金额 经办人 日期 门店编号 备注 付款金额"_s;
        QTest::newRow("payments")
            << u"huankuanbiao"_s
            << u"定单号 新郎 新娘 婚礼日期 签单金额 交款类型 交款金额 收款日期 经办人 门店编号 状态"_s;
        QTest::newRow("contracts") << u"hetongbiao"_s
                                   << u"定单号 化妆合同 摄像合同 摄影合同 婚车合同 其他合同 婚庆合同"_s;
        QTest::newRow("goods per service") << u"fenleibiao"_s << u"服务分类 详细分类 名称 所需物品 数量 单价"_s;
        QTest::newRow("stock") << u"kucunbiao"_s
                               << u"物品名称 物品编码 成本 单价 数量 上限数量 下限数量 状态 总计费用"_s;
        QTest::newRow("purchase list") << u"tempcaigoumingxibiao"_s << u"物品名称 数量 单价 总计费用 经手人"_s;
        QTest::newRow("purchases") << u"caigoumingxibiao"_s << u"物品名称 数量 单价 总计费用 经手人"_s;
        QTest::newRow("expense book") << u"zhichudengjibiao"_s
                                      << u"支出类别 支出项目 收款单位 付款金额 付款日期 经办人 备注 门店编号"_s;
        QTest::newRow("staff") << u"renyuanbiao"_s << u"姓名 职务 联系方式 佣金 特征评价 地址"_s;
        QTest::newRow("shops") << u"fendianbiao"_s << u"门店编号 分店地址 联系人 电话"_s;
        QTest::newRow("users")
            << u"userbiao"_s
            << u"用户名 密码 门店编号 权限 收入管理 支出管理 数据统计 用户授权 备份数据 预定管理 合同管理 数据上传 信息录入 分店设置"_s;
        QTest::newRow("company") << u"companyinfo"_s << u"公司名称 公司地址 联系人 电话"_s;
        QTest::newRow("connection test") << u"tempconnection"_s << u"测试连接"_s;
    }
    void everyTableAndColumn()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        // An empty record means the table does not exist. Only the presence of each listed column
        // is checked, so extra columns pass.
        const QSqlRecord record = fixture.db().connection().record(table);
        QVERIFY2(!record.isEmpty(), qPrintable(table));
        for (const QString &column : columns.split(u' '))
            QVERIFY2(record.contains(column), qPrintable(table + u'.' + column));
    }

    void newDatabaseIsAtCurrentVersion()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        // A fresh database is stored at currentVersion. The zuva_schema row count equaling
        // currentVersion after a second open shows one row per step and no step rerun.
        QCOMPARE(Schema::storedVersion(fixture.db()), Schema::currentVersion());
        // Opening again runs no step twice.
        auto again = fixture.connectAgain();
        QVERIFY(again);
        Query steps(*again, u"select count(*) as n from zuva_schema"_s);
        QVERIFY(steps.exec() && steps.first());
        QCOMPARE(int(steps.integer(u"n"_s)), Schema::currentVersion());
    }

    // A database that has only the first step, as every installation before the line-number
    // marks, takes the rest when it is opened; each order's mark starts at its highest line.
    void olderDatabaseIsBroughtUpToDate()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        QVERIFY(execute(fixture.db(), u"drop table dingdanbianhaobiao"_s));
        dropListIndexes(fixture.db(), 1);
        QCOMPARE(Schema::storedVersion(fixture.db()), 1);
        addPlaceholder(fixture.db(), 7);
        for (int lineNo : {1, 5})
            addLine(fixture.db(), {.orderNo = 7, .lineNo = lineNo, .name = u"玫瑰"_s, .total = 10});
        addPlaceholder(fixture.db(), 8);

        auto upgraded = fixture.connectAgain();
        QVERIFY(upgraded);
        QCOMPARE(Schema::storedVersion(*upgraded), Schema::currentVersion());
        // After the upgrade, order 7's mark is its highest line, 5. Order 8 has no lines and gets
        // 0.
        const QList<Row> marks = rows(*upgraded, u"select 定单号, 最大编号 from dingdanbianhaobiao order by 定单号"_s);
        const QList<Row> expected{{{u"定单号"_s, u"7"_s}, {u"最大编号"_s, u"5"_s}},
                                  {{u"定单号"_s, u"8"_s}, {u"最大编号"_s, u"0"_s}}};
        QCOMPARE(marks, expected);
        Query steps(*upgraded, u"select count(*) as n from zuva_schema"_s);
        QVERIFY(steps.exec() && steps.first());
        QCOMPARE(int(steps.integer(u"n"_s)), Schema::currentVersion());
    }

    // The list indexes arrive with every new database, and a database of the step before gets
    // them when it is opened, its orders kept.
    void listIndexes()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        for (const QString &index : ListIndexes)
            QVERIFY2(indexesOfOrders(fixture.db()).contains(index), qPrintable(index));

        dropListIndexes(fixture.db(), 2);
        QCOMPARE(Schema::storedVersion(fixture.db()), 2);
        // Checking the first index is enough to confirm that the drop took effect before
        // reopening.
        QVERIFY(!indexesOfOrders(fixture.db()).contains(ListIndexes.first()));
        addOrder(fixture.db(), {.orderNo = 7});
        auto upgraded = fixture.connectAgain();
        QVERIFY(upgraded);
        QCOMPARE(Schema::storedVersion(*upgraded), Schema::currentVersion());
        const QStringList indexes = indexesOfOrders(*upgraded);
        for (const QString &index : ListIndexes)
            QVERIFY2(indexes.contains(index), qPrintable(index));
        // The one order added before the upgrade is still there afterwards.
        QCOMPARE(rows(*upgraded, u"select 定单号 from dingdanbiao"_s).size(), 1);
    }

    void newerDatabaseIsRefusedUntouched()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        // Version 99 is above any step this build knows. Opening must refuse the database, name 99
        // and point to 升级程序.
        QVERIFY(execute(fixture.db(), u"insert into zuva_schema (version, description) values (99, 'future')"_s));
        TDataModule1 other;
        const Status status = other.open(fixture.location());
        QVERIFY(!status);
        QVERIFY2(status.message().contains(u"99"_s) && status.message().contains(u"升级程序"_s),
                 qPrintable(status.message()));
        QVERIFY(!other.isOpen());
        // The fixture still reads 99, so the refused open wrote nothing to the version table.
        QCOMPARE(Schema::storedVersion(fixture.db()), 99);
    }

    // The problems a mistyped dbpath or a stray file cause, each with one clear sentence.
    void badSqliteFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << u"数据库文件不存在"_s;
        QTest::newRow("not a database") << QByteArray("this is a text file, not a database\n") << u"不是有效的数据库"_s;
        QTest::newRow("binary garbage") << QByteArray(8192, '\xa5') << u"不是有效的数据库"_s;
    }
    void badSqliteFiles()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("SQLite files only");
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kel.db"_s);
        // A null content column means no file is written, giving the missing-file case.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TDataModule1 db;
        // Every case must fail with a message that names the file, and must leave the handle
        // closed.
        const Status status = db.open(DatabaseLocation::sqliteFile(path));
        QVERIFY(!status);
        QVERIFY2(status.message().contains(message), qPrintable(status.message()));
        QVERIFY(status.message().contains(u"kel.db"_s));
        QVERIFY(!db.isOpen());
        QCOMPARE(QFile::exists(path), !content.isNull()); // a missing file is not created
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content); // nor is a stray file changed
        }
    }

    void foreignDatabaseIsRefused()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("SQLite files only");
        // The first handle opens with migrate off, so no schema table is created, and it adds an
        // unrelated table. The block closes that handle before the second open.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"other.db"_s);
        {
            TDataModule1 db;
            QVERIFY(db.open(DatabaseLocation::sqliteFile(path), {.createIfMissing = true, .migrate = false}));
            QVERIFY(execute(db, u"create table accounts (id integer)"_s));
        }
        TDataModule1 db;
        // A default open of a file that has tables but no schema of this system is refused, and
        // the message names the file.
        const Status status = db.open(DatabaseLocation::sqliteFile(path));
        QVERIFY(!status);
        QVERIFY2(status.message().contains(u"不是本系统的数据库"_s), qPrintable(status.message()));
        QVERIFY(status.message().contains(u"other.db"_s));
    }

    void unreachableServer()
    {
        TDataModule1 db;
        QElapsedTimer timer;
        timer.start();
        // Port 1 on the loopback address has nothing listening, so the connection fails. The
        // message starts with a fixed prefix followed by the location text.
        const Status status = db.open(DatabaseLocation::parse(u"postgresql://zuva@127.0.0.1:1/zuva"_s, QString()));
        QVERIFY(!status);
        QVERIFY2(status.message().startsWith(u"无法连接数据库服务器：postgresql://zuva@127.0.0.1:1/zuva"_s),
                 qPrintable(status.message()));
        QVERIFY(!db.isOpen());
        // A handle whose open failed must also fail ping.
        QVERIFY(!db.ping());
    }

    void locations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("server");
        // Relative paths are resolved against the base passed to parse, here "/app/". A server
        // address without a port is displayed with 5432. Blank text gives an empty display name
        // and is not a server.
        QTest::newRow("relative file") << u"data/kel.db"_s << u"/app/data/kel.db"_s << false;
        QTest::newRow("absolute file") << u"/srv/zuva.db"_s << u"/srv/zuva.db"_s << false;
        QTest::newRow("server") << u"postgresql://zuva@db.shop:5433/wedding"_s
                                << u"postgresql://zuva@db.shop:5433/wedding"_s << true;
        QTest::newRow("server default port")
            << u"postgresql://zuva@db/wedding"_s << u"postgresql://zuva@db:5432/wedding"_s << true;
        QTest::newRow("empty") << u"  "_s << QString() << false;
    }
    void locations()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        QFETCH(bool, server);
        const DatabaseLocation location = DatabaseLocation::parse(text, u"/app/"_s);
        QCOMPARE(location.displayName(), display);
        QCOMPARE(location.isServer(), server);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
