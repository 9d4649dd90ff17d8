#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/DatabaseCopy.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/TDataModule1.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Texts that break careless SQL or encodings: quotes, a backslash, comment and statement marks,
// line breaks, tabs, blanks at the ends, emoji outside the basic plane, an empty text beside a null.
const QString Odd1 = u"O'Brien \"Jr\" \\ 李😀娜"_s;
const QString Odd2 = u"line1\nline2\tend; -- not a comment /* nor this */"_s;
const QString Odd3 = u"  blanks around  "_s;
const QString Odd4 = u"%_?:name $1 'x'' 🎎💍"_s;

void insert(TDataModule1 &db, const QString &table, const Bindings &values)
{
    QStringList columns, markers;
    for (const auto &[column, value] : values) {
        Q_UNUSED(value);
        columns << column;
        markers << u":v%1"_s.arg(markers.size());
    }
    Query query(db, u"insert into %1 (%2) values (%3)"_s.arg(table, columns.join(u", "_s), markers.join(u", "_s)));
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bind(u"v%1"_s.arg(i), values.at(i).second);
    if (!query.exec())
        qFatal("fixture insert failed: %s", qPrintable(query.errorText()));
}

// A shop's data with the values a copy most easily spoils: amounts that are no binary fractions,
// whole numbers, negatives, large sums, nulls, odd texts, dates and times.
void fillShop(TDataModule1 &db)
{
    insert(db, u"dingdanbiao"_s,
           {{u"定单号"_s, 1},
            {u"新郎"_s, Odd1},
            {u"新娘"_s, Odd4},
            {u"新郎电话"_s, QString(u""_s)},
            {u"新娘电话"_s, NullValue},
            {u"备注"_s, Odd2},
            {u"预定酒店"_s, Odd3},
            {u"定单日期"_s, u"2026-01-31"_s},
            {u"婚礼日期"_s, u"2026-05-01"_s},
            {u"典礼时间"_s, u"09:30:00"_s},
            {u"费用总计"_s, 12345.67},
            {u"折扣率"_s, 0.85},
            {u"签单金额"_s, 1.005},
            {u"定金"_s, 100},
            {u"门店编号"_s, u"01"_s},
            {u"定单状态"_s, u"有效"_s}});
    insert(db, u"dingdanbiao"_s,
           {{u"定单号"_s, 2},
            {u"新郎"_s, u"张三"_s},
            {u"婚礼日期"_s, u"2026-12-31"_s},
            {u"费用总计"_s, 0.1},
            {u"折扣率"_s, 1.0 / 3.0},
            {u"签单金额"_s, -3.5},
            {u"定金"_s, 98765432.1},
            {u"门店编号"_s, u"02"_s}});
    for (int line = 1; line <= 120; ++line)
        insert(db, u"dingdanshujubiao"_s,
               {{u"定单号"_s, 1 + line % 2},
                {u"编号"_s, line},
                {u"名称"_s, u"项目%1 %2"_s.arg(line).arg(Odd1)},
                {u"数量"_s, line % 3 == 0 ? QVariant(1.5) : QVariant(line)},
                {u"签单单价"_s, line * 0.01},
                {u"签单总价"_s, line * 10.1},
                {u"婚礼日期"_s, u"2026-05-01"_s}});
    insert(db, u"huankuanbiao"_s,
           {{u"定单号"_s, 1}, {u"交款类型"_s, u"定金"_s}, {u"交款金额"_s, 0.07}, {u"收款日期"_s, u"2026-02-01"_s}});
    insert(db, u"huankuanbiao"_s,
           {{u"定单号"_s, 1}, {u"交款类型"_s, u"尾款"_s}, {u"交款金额"_s, 999999.99}, {u"经办人"_s, Odd3}});
    for (const int rid : {1, 2, 40})
        insert(db, u"fenleibiao"_s,
               {{u"rid"_s, rid}, {u"服务分类"_s, u"B鲜花"_s}, {u"名称"_s, u"玫瑰%1"_s.arg(rid)}, {u"单价"_s, 12.5}});
    insert(db, u"userbiao"_s,
           {{u"用户名"_s, u"admin"_s},
            {u"密码"_s, u"$argon2id$v=19$m=65536,t=2,p=1$abc$def"_s},
            {u"门店编号"_s, u"01"_s},
            {u"权限"_s, u"2"_s}});
    insert(db, u"renyuanbiao"_s, {{u"姓名"_s, u"王刚"_s}, {u"职务"_s, u"主持人"_s}, {u"佣金"_s, 300}});
    insert(db, u"zhichudengjibiao"_s, {{u"支出项目"_s, Odd4}, {u"付款金额"_s, 0.3}, {u"付款日期"_s, u"2026-03-03"_s}});
    insert(db, u"companyinfo"_s, {{u"公司名称"_s, Odd1}});
}

QStringList tableNames(TDataModule1 &db)
{
    QStringList names;
    for (const QString &name : db.connection().tables())
        if (name != "zuva_schema"_L1 && !name.startsWith("sqlite_"_L1))
            names << name;
    names.sort();
    return names;
}

// Every row of every table as the data layer reads it, sorted: equal dumps mean equal contents.
QStringList dump(TDataModule1 &db)
{
    QStringList lines;
    for (const QString &table : tableNames(db)) {
        for (const QSqlRecord &record : records(db, u"select * from "_s + table)) {
            QStringList fields{table};
            for (int i = 0; i < record.count(); ++i)
                fields << record.fieldName(i) + u'='
                              + (record.isNull(i) ? u"<null>"_s : Query::textOf(record.value(i)));
            lines << fields.join(u'\x1f');
        }
    }
    lines.sort();
    return lines;
}

// SQLite only: every stored value with its storage class, as quote() writes it (a binary
// fraction with every digit it needs to be read back the same).
QStringList exactDump(TDataModule1 &db)
{
    QStringList lines;
    for (const QString &table : tableNames(db)) {
        QStringList quoted;
        for (const QSqlRecord &column : records(db, u"select name from pragma_table_info(:t)"_s, {{u"t"_s, table}}))
            quoted << u"typeof(\"%1\") || ':' || quote(\"%1\")"_s.arg(column.value(0).toString());
        for (const QSqlRecord &record : records(db, u"select %1 from %2"_s.arg(quoted.join(u" || '|' || "_s), table)))
            lines << table + u'|' + record.value(0).toString();
    }
    lines.sort();
    return lines;
}

// A destination that misbehaves while the copy runs, so the copy must undo everything.
void sabotage(TestDatabase &fixture, const QString &kind)
{
    const bool pg = fixture.isPostgres();
    TDataModule1 &db = fixture.db();
    QString sqlite, body, table;
    if (kind == "insert fails"_L1) {
        table = u"zhichudengjibiao"_s;
        sqlite = u"select raise(abort, 'disk full')"_s;
        body = u"raise exception 'disk full'"_s;
    } else if (kind == "amount changes"_L1) {
        table = u"huankuanbiao"_s;
        sqlite = u"update huankuanbiao set 交款金额 = 交款金额 + 0.01 where rowid = new.rowid"_s;
        body = u"new.交款金额 := new.交款金额 + 0.01; return new"_s;
    } else {
        table = u"dingdanshujubiao"_s;
        sqlite = u"select raise(ignore) where new.编号 = 77"_s;
        body = u"if new.编号 = 77 then return null; end if; return new"_s;
    }
    const bool ok =
        pg ? execute(db,
                     u"create function sabotage() returns trigger language plpgsql as $$ begin %1; end $$"_s.arg(body))
                 && execute(
                     db, u"create trigger sabotage before insert on %1 for each row execute function sabotage()"_s.arg(
                             table))
           : execute(db, u"create trigger sabotage %1 insert on %2 begin %3; end"_s.arg(
                             kind == "amount changes"_L1 ? u"after"_s : u"before"_s, table, sqlite));
    if (!ok)
        qFatal("cannot set up the sabotage");
}

QString zuvactl() { return qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/tools/zuvactl/zuvactl"_s; }

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture; // the destination: SQLite, or the server in the _pg run
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModule1> m_shop; // the shop's SQLite database, the source

    DatabaseLocation shopLocation() const { return DatabaseLocation::sqliteFile(m_dir->filePath(u"shop.db"_s)); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        m_dir = std::make_unique<QTemporaryDir>();
        m_shop = std::make_unique<TDataModule1>();
        QVERIFY(m_shop->open(shopLocation(), {.createIfMissing = true, .migrate = true}));
        fillShop(*m_shop);
    }
    void cleanup()
    {
        m_shop.reset();
        m_fixture.reset();
        m_dir.reset();
    }

    // The shop's file to the destination and from there into a new file: every row comes back
    // with the same values and storage classes, and the destination read the same on the way.
    void roundTripKeepsEveryValue()
    {
        QList<DatabaseCopy::TableCopy> reported;
        const auto there = DatabaseCopy::copy(*m_shop, m_fixture->db(),
                                              [&](const DatabaseCopy::TableCopy &table) { reported << table; });
        QVERIFY2(there, qPrintable(there.message()));
        QCOMPARE(dump(m_fixture->db()), dump(*m_shop));
        QCOMPARE(reported.size(), there->size());
        QCOMPARE(reported.size(), tableNames(*m_shop).size());
        for (const DatabaseCopy::TableCopy &table : reported) {
            QCOMPARE(table.rows, qint64(records(*m_shop, u"select * from "_s + table.table).size()));
            // The connection-test row the new schema brought is replaced by the shop's own.
            QCOMPARE(table.replaced, qint64(table.table == "tempconnection"_L1 ? 1 : 0));
        }

        // A new row of a table with a generated key follows the highest copied key.
        QVERIFY(RowEditor::append(m_fixture->db(), u"fenleibiao"_s).set(u"名称"_s, u"百合"_s).post());
        QCOMPARE(value(m_fixture->db(), u"select rid from fenleibiao where 名称 = '百合'"_s), u"41"_s);
        QVERIFY(execute(m_fixture->db(), u"delete from fenleibiao where rid = 41"_s));

        const DatabaseLocation back = DatabaseLocation::sqliteFile(m_dir->filePath(u"back/shop.db"_s));
        const auto home = DatabaseCopy::copy(m_fixture->location(), back);
        QVERIFY2(home, qPrintable(home.message()));
        TDataModule1 copy;
        QVERIFY(copy.open(back));
        QCOMPARE(exactDump(copy), exactDump(*m_shop));
        QCOMPARE(value(copy, u"select count(*) from dingdanshujubiao"_s), u"120"_s);
    }

    // A destination that already holds orders is a shop's working database: never touched.
    void refusesDestinationWithOrders()
    {
        addOrder(m_fixture->db(), {.orderNo = 9, .shop = u"03"_s, .state = u"预定"_s});
        const QStringList before = dump(m_fixture->db());

        const auto result = DatabaseCopy::copy(*m_shop, m_fixture->db());
        QVERIFY(!result);
        QVERIFY2(result.message().contains(u"已有定单"_s), qPrintable(result.message()));
        QCOMPARE(dump(m_fixture->db()), before);
    }

    void failureUndoesTheWholeCopy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("named"); // what the message must name
        QTest::newRow("a statement fails") << u"insert fails"_s << QStringList{u"zhichudengjibiao"_s};
        QTest::newRow("an amount arrives changed")
            << u"amount changes"_s << QStringList{u"huankuanbiao"_s, u"交款金额"_s};
        QTest::newRow("a row goes missing") << u"row lost"_s << QStringList{u"dingdanshujubiao"_s, u"行数"_s};
    }
    // Whatever fails half-way, the destination stays as it was (here: the administrator and shop
    // init-db made), and the message names the table.
    void failureUndoesTheWholeCopy()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, named);
        QVERIFY(RowEditor::append(m_fixture->db(), u"userbiao"_s).set(u"用户名"_s, u"boss"_s).post());
        QVERIFY(RowEditor::append(m_fixture->db(), u"fendianbiao"_s).set(u"门店编号"_s, u"09"_s).post());
        sabotage(*m_fixture, kind);
        const QStringList before = dump(m_fixture->db());

        const auto result = DatabaseCopy::copy(*m_shop, m_fixture->db());
        QVERIFY(!result);
        for (const QString &word : named)
            QVERIFY2(result.message().contains(word), qPrintable(result.message()));
        QVERIFY2(result.message().contains(u"未作改动"_s), qPrintable(result.message()));
        QCOMPARE(dump(m_fixture->db()), before);
    }

    void refusesUnusableLocations_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing source") << u"none.db"_s << u"new.db"_s << u"不存在"_s;
        QTest::newRow("empty source file") << u"empty.db"_s << u"new.db"_s << u"没有本系统的数据表"_s;
        QTest::newRow("source is destination") << u"shop.db"_s << u"./shop.db"_s << u"同一个"_s;
    }
    // Nothing is created or changed on either side: no stray source file, no half-made destination.
    void refusesUnusableLocations()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QString, message);
        QFile empty(m_dir->filePath(u"empty.db"_s));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QStringList shopBefore = exactDump(*m_shop);

        const auto result = DatabaseCopy::copy(DatabaseLocation::parse(source, m_dir->path()),
                                               DatabaseLocation::parse(destination, m_dir->path()));
        QVERIFY(!result);
        QVERIFY2(result.message().contains(message), qPrintable(result.message()));
        QVERIFY(!QFile::exists(m_dir->filePath(u"none.db"_s)));
        QVERIFY(!QFile::exists(m_dir->filePath(u"new.db"_s)));
        QCOMPARE(QFileInfo(m_dir->filePath(u"empty.db"_s)).size(), 0);
        QCOMPARE(exactDump(*m_shop), shopBefore);
    }

    // The command line: progress per table, then the refusal of a second copy onto the orders.
    void commandCopiesAndRefusesASecondTime()
    {
        const QString destination = m_fixture->location().displayName();
        const auto run = [&](const QStringList &arguments) {
            QProcess process;
            process.start(zuvactl(), arguments);
            process.waitForFinished(120000);
            return std::tuple{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                              QString::fromUtf8(process.readAllStandardError())};
        };
        m_shop->close();

        const auto [code, out, err] = run({u"copy"_s, shopLocation().filePath, destination});
        QVERIFY2(code == 0, qPrintable(out + err));
        QVERIFY2(out.contains(QRegularExpression(u"dingdanshujubiao +120 rows"_s)), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(u"tempconnection +1 rows \\(replacing 1\\)"_s)), qPrintable(out));
        QCOMPARE(value(m_fixture->db(), u"select count(*) from dingdanbiao"_s), u"2"_s);

        const auto [again, againOut, againErr] = run({u"copy"_s, shopLocation().filePath, destination});
        QCOMPARE(again, 1);
        QVERIFY2(againErr.contains(u"已有定单"_s), qPrintable(againErr));

        const auto [usage, usageOut, usageErr] = run({u"copy"_s, shopLocation().filePath});
        QCOMPARE(usage, 2);
        QVERIFY2(usageErr.contains(u"missing DEST"_s), qPrintable(usageErr));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "tst_databasecopy.moc"
