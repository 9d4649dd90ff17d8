/*
 * Tests for the database layer against a fresh TestDatabase in each test case, which may be SQLite
 * or PostgreSQL as isPostgres() reports. They cover bound parameters, the conversion of nulls and
 * values, record navigation in Query, transactions with savepoints, unique keys and retrying on
 * them, RowEditor's checks of names, SQL that depends on the backend, SharedDataset's block-wise
 * reading and BatchTable's held changes. Rows are written with RowEditor or addLine and checked
 * with the local count helper, which returns -1 when no value can be read, so a failed query never
 * matches an expected count.
 */
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/BatchTable.h"
#include "data/Query.h"
#include "data/SqlDialect.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/Transaction.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Binds every pair, runs the statement and reads the first column of the first row by its own
// field name, so any single-value select works whatever its column is called; it returns -1 when
// the statement fails or yields no row.
int count(TDataModule1 &db, const QString &sql, const Bindings &bindings = {})
{
    Query query(db, sql);
    for (const auto &[name, value] : bindings)
        query.bind(name, value);
    if (!query.exec() || !query.first())
        return -1;
    return int(query.integer(query.rows().first().fieldName(0)));
}

// Shared line template: every line added through it has the wedding date 2026-05-01, which the
// dataset test reads back as "2026-05-01".
const LineRow Line{.wedding = QDate(2026, 5, 1)};

} // namespace

class TestDatabaseLayer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    TDataModule1 &db() { return m_fixture->db(); }

private Q_SLOTS:
    // Workstations of different program versions share one server: the lock key of a checked
    // host day or customer phone must never change between versions, and different things
    // must not share a key.
    void checkLockKeysAreStable()
    {
        // The expected keys are fixed literals, so any change to how the key is derived from the
        // kind and values fails here.
        QCOMPARE(SqlDialect::checkLockKey(u"host"_s, {u"王刚"_s, u"2026-10-01"_s}), Q_INT64_C(1199817037818914188));
        QCOMPARE(SqlDialect::checkLockKey(u"customer"_s, {u"13800000001"_s}), Q_INT64_C(4630412692941244930));
        QVERIFY(SqlDialect::checkLockKey(u"host"_s, {u"王刚"_s, u"2026-10-02"_s})
                != SqlDialect::checkLockKey(u"host"_s, {u"王刚"_s, u"2026-10-01"_s}));
        // The same value under a different kind must give a different key, so the kind takes part
        // in the key.
        QVERIFY(SqlDialect::checkLockKey(u"host"_s, {u"13800000001"_s})
                != SqlDialect::checkLockKey(u"customer"_s, {u"13800000001"_s}));
        // SQLite gets no lock statement at all, while PostgreSQL uses a transaction-scoped
        // advisory lock.
        QCOMPARE(SqlDialect(SqlDialect::Backend::Sqlite).checkLock(), QString());
        QVERIFY(SqlDialect(SqlDialect::Backend::PostgreSql).checkLock().contains(u"pg_advisory_xact_lock"_s));
    }

    // Each test case opens its own database, and ZUVA_REQUIRE_DB checks it before any test body
    // runs.
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void connectionTestAnswers() { QVERIFY(db().ping()); }

    // Typed text is bound, never pasted: quotes, comment marks and LIKE wildcards match literally.
    void typedTextMatchesLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("exact");
        QTest::addColumn<int>("contains");
        QTest::newRow("sql injection") << u"' OR 1=1 --"_s << 1 << 1;
        QTest::newRow("percent") << u"%"_s << 1 << 1;
        // Percent and underscore must match as literal characters: "%" is contained only in the
        // row holding "%", and "_" in "张_三" alone, so containsPattern has to escape both.
        QTest::newRow("underscore") << u"_"_s << 0 << 1; // only "张_三" holds a literal underscore
        QTest::newRow("quote in a name") << u"O'Brien"_s << 1 << 1;
        QTest::newRow("backslash") << u"a\\b"_s << 1 << 1;
        // "张" is contained in both "张三" and "张_三" but is not equal to either of them.
        QTest::newRow("part of a Chinese name") << u"张"_s << 0 << 2;
        QTest::newRow("nothing matches") << u"李四"_s << 0 << 0;
    }
    void typedTextMatchesLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(int, exact);
        QFETCH(int, contains);
        int no = 1;
        // Seven grooms are inserted with order numbers 1 to 7, one for each kind of typed text.
        for (const QString &groom : {u"' OR 1=1 --"_s, u"%"_s, u"O'Brien"_s, u"a\\b"_s, u"张三"_s, u"张_三"_s, u"王五"_s})
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, no++).set(u"新郎"_s, groom).post());

        QCOMPARE(count(db(), u"select count(*) from dingdanbiao where 新郎 = :groom"_s, {{u"groom"_s, typed}}), exact);
        // likeNoCase builds the backend's case-insensitive LIKE on the column against the named
        // placeholder.
        const QString like = db().dialect().likeNoCase(u"新郎"_s, u":groom"_s);
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao where "_s + like,
                       {{u"groom"_s, SqlDialect::containsPattern(typed)}}),
                 contains);
        // The table still holds all seven rows, so none of the typed texts changed anything as a
        // statement.
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao"_s), 7);
    }

    void likeIgnoresLetterCase()
    {
        // addLine writes the line, and a keyed edit on 编号 then sets a category; one category
        // starts with a lower-case "c" and the other with "C", and both must match the pattern
        // built from "C".
        addLine(db(), {.orderNo = 1, .lineNo = 1, .name = u"a"_s, .total = 1}, Line);
        QVERIFY(RowEditor::edit(db(), u"dingdanshujubiao"_s, {{u"编号"_s, 1}}).set(u"服务分类"_s, u"c场地布置"_s).post());
        addLine(db(), {.orderNo = 1, .lineNo = 2, .name = u"b"_s, .total = 1}, Line);
        QVERIFY(RowEditor::edit(db(), u"dingdanshujubiao"_s, {{u"编号"_s, 2}}).set(u"服务分类"_s, u"C大厅"_s).post());
        const QString like = db().dialect().likeNoCase(u"服务分类"_s, u":p"_s);
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao where "_s + like,
                       {{u"p"_s, SqlDialect::startsWithPattern(u"C"_s)}}),
                 2);
    }

    // The row has only its order number, so every other column is null: text reads as empty,
    // numbers as 0.0 and dates as invalid.
    void nullsReadAsEmpty()
    {
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 7).post());
        Query query(db(), u"select * from dingdanbiao where 定单号 = :orderNo"_s);
        query.bind(u"orderNo"_s, 7);
        QVERIFY(query.exec());
        QCOMPARE(query.recordCount(), 1);
        QVERIFY(query.first());
        QVERIFY(query.isNull(u"新郎"_s));
        QCOMPARE(query.text(u"新郎"_s), QString());
        QCOMPARE(query.text(u"定金"_s), QString());
        QCOMPARE(query.number(u"定金"_s), 0.0);
        QVERIFY(!query.date(u"婚礼日期"_s).isValid());
        QCOMPARE(query.text(u"定单号"_s), u"7"_s);
    }

    // The stored values come back both typed and as text: the date in ISO form, the time with
    // seconds, the amount without trailing zeros, and the phone number with its leading zero,
    // because it is stored as text.
    void valuesRoundTrip()
    {
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s)
                    .set(u"定单号"_s, 8)
                    .set(u"婚礼日期"_s, QDate(2026, 10, 1))
                    .set(u"典礼时间"_s, QTime(11, 58))
                    .set(u"签单金额"_s, 9600.5)
                    .set(u"新郎电话"_s, u"013912345678"_s)
                    .post());
        Query query(db(), u"select * from dingdanbiao where 定单号 = :orderNo"_s);
        QVERIFY(query.bind(u"orderNo"_s, 8).exec() && query.first());
        QCOMPARE(query.date(u"婚礼日期"_s), QDate(2026, 10, 1));
        QCOMPARE(query.text(u"婚礼日期"_s), u"2026-10-01"_s);
        QCOMPARE(query.time(u"典礼时间"_s), QTime(11, 58));
        QCOMPARE(query.text(u"典礼时间"_s), u"11:58:00"_s);
        QCOMPARE(query.number(u"签单金额"_s), 9600.5);
        QCOMPARE(query.text(u"签单金额"_s), u"9600.5"_s);
        QCOMPARE(query.text(u"新郎电话"_s), u"013912345678"_s); // leading zero kept
    }

    // Range queries select by calendar date, whatever the order of insertion or the locale.
    void dateRangesSelectByCalendarDate()
    {
        // The dates straddle month and year ends. Between 2026-02-01 and 2026-02-28 inclusive
        // gives 2 (02-01 and 02-28), and before 2026-02-01 gives 2 (2026-01-31 and 2025-12-31), in
        // calendar order rather than insertion order.
        const QList<QDate> dates = {QDate(2026, 1, 31), QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2026, 3, 1),
                                    QDate(2025, 12, 31), QDate(2026, 10, 2)};
        int no = 1;
        for (const QDate &date : dates)
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, no++).set(u"婚礼日期"_s, date).post());
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao where 婚礼日期 between :a and :b"_s,
                       {{u"a"_s, QDate(2026, 2, 1)}, {u"b"_s, QDate(2026, 2, 28)}}),
                 2);
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao where 婚礼日期 < :a"_s, {{u"a"_s, QDate(2026, 2, 1)}}), 2);
    }

    void navigationByRecordNumber()
    {
        for (int no = 0; no <= 4; ++no)
            addLine(db(), {.orderNo = 3, .lineNo = no, .name = u"line%1"_s.arg(no), .total = no * 100}, Line);
        Query query(db(), u"select 编号, 名称 from dingdanshujubiao where 定单号 = :orderNo and 编号 > 0 order by 编号"_s);
        QVERIFY(query.bind(u"orderNo"_s, 3).exec());
        QCOMPARE(query.recordCount(), 4); // the placeholder line is not listed
        QVERIFY(query.first());
        // Record numbers count from 1: seek(3) lands on line3, moveBy(-2) goes back to 编号 1, and
        // seek(5) fails with only 4 records. After iterating past the end, recNo() reports 0.
        QCOMPARE(query.recNo(), 1);
        QVERIFY(query.seek(3));
        QCOMPARE(query.text(u"名称"_s), u"line3"_s);
        QVERIFY(query.moveBy(-2));
        QCOMPARE(query.integer(u"编号"_s), 1);
        QVERIFY(!query.seek(5));
        int seen = 0;
        for (query.first(); !query.eof(); query.next())
            ++seen;
        QCOMPARE(seen, 4);
        QCOMPARE(query.recNo(), 0);
    }

    // An empty result gives first() false and eof() true, and reads its columns as empty text
    // without failing.
    void emptyResultHasNoRows()
    {
        Query query(db(), u"select * from dingdanbiao where 定单号 = :orderNo"_s);
        QVERIFY(query.bind(u"orderNo"_s, 999).exec());
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(!query.first());
        QVERIFY(query.eof());
        QCOMPARE(query.text(u"新郎"_s), QString());
    }

    // Only placeholders are checked: ":定单号" is refused, while a colon inside the quoted literal
    // '时间:上午' is not taken for a placeholder; a refused statement does not execute.
    void nonAsciiPlaceholderIsRefused()
    {
        QVERIFY(Query::hasNonAsciiPlaceholder(u"select * from dingdanbiao where 定单号=:定单号"_s));
        QVERIFY(!Query::hasNonAsciiPlaceholder(u"select * from dingdanbiao where 定单号=:orderNo"_s));
        QVERIFY(!Query::hasNonAsciiPlaceholder(u"select '时间:上午' from tempconnection"_s));
        Query query(db(), u"select * from dingdanbiao where 定单号=:定单号"_s);
        query.bind(u"定单号"_s, 5);
        QVERIFY(!query.exec());
    }

    void failedStatementReportsError()
    {
        Query query(db(), u"select nosuchcolumn from dingdanbiao"_s);
        QVERIFY(!query.exec());
        QVERIFY(!query.errorText().isEmpty());
    }

    // A failure in the middle of a multi-statement write leaves no trace.
    void transactionRollsBackOnFailure()
    {
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 1).set(u"新郎"_s, u"甲"_s).post());
        {
            // The order is changed to 乙 and a line is added, then a duplicate order 1 is refused.
            // Leaving the scope without commit must undo all of it: the groom is 甲 again, there
            // are no lines, and the transaction depth is back to 0.
            Transaction tx(db(), Transaction::Mode::Write);
            QVERIFY(tx.isActive());
            QVERIFY(RowEditor::edit(db(), u"dingdanbiao"_s, {{u"定单号"_s, 1}}).set(u"新郎"_s, u"乙"_s).post());
            addLine(db(), {.orderNo = 1, .lineNo = 1, .name = u"a"_s, .total = 10}, Line);
            // The unique key on the order number refuses a second order 1.
            QVERIFY(!RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 1).post());
            // No commit: the destructor rolls back.
        }
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao"_s), 0);
        Query query(db(), u"select 新郎 from dingdanbiao"_s);
        QVERIFY(query.exec() && query.first());
        QCOMPARE(query.text(u"新郎"_s), u"甲"_s);
        QCOMPARE(db().transactionDepth(), 0);
    }

    void transactionCommits()
    {
        {
            // Without a mode argument the transaction still writes: both lines stay after
            // commit().
            Transaction tx(db());
            addLine(db(), {.orderNo = 1, .lineNo = 1, .name = u"a"_s, .total = 10}, Line);
            addLine(db(), {.orderNo = 1, .lineNo = 2, .name = u"b"_s, .total = 20}, Line);
            QVERIFY(tx.commit());
        }
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao"_s), 2);
    }

    void nestedTransactionIsASavepoint()
    {
        Transaction outer(db());
        addLine(db(), {.orderNo = 1, .lineNo = 1, .name = u"kept"_s, .total = 10}, Line);
        {
            Transaction inner(db());
            QVERIFY(inner.isActive());
            addLine(db(), {.orderNo = 1, .lineNo = 2, .name = u"dropped"_s, .total = 20}, Line);
            inner.rollback();
        }
        {
            Transaction inner(db());
            addLine(db(), {.orderNo = 1, .lineNo = 3, .name = u"kept too"_s, .total = 30}, Line);
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao"_s), 2);
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao where 编号 = 2"_s), 0);
    }

    void uniqueKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("order number") << u"dingdanbiao"_s << QStringList{u"定单号"_s};
        QTest::newRow("order line") << u"dingdanshujubiao"_s << QStringList{u"定单号"_s, u"编号"_s};
        QTest::newRow("stock item") << u"kucunbiao"_s << QStringList{u"物品名称"_s};
        QTest::newRow("user of a shop") << u"userbiao"_s << QStringList{u"门店编号"_s, u"用户名"_s};
        QTest::newRow("shop") << u"fendianbiao"_s << QStringList{u"门店编号"_s};
    }
    // Order and line numbers are set to 1 and every other key column to "A", so the second
    // identical row must break the table's unique key and report UniqueViolation.
    void uniqueKeys()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        auto row = [&] {
            RowEditor editor = RowEditor::append(db(), table);
            for (const QString &column : columns)
                editor.set(column, column == u"定单号"_s || column == u"编号"_s ? QVariant(1) : QVariant(u"A"_s));
            return editor.post();
        };
        QVERIFY(row());
        const Status second = row();
        QVERIFY(!second);
        QCOMPARE(second.error().kind, ErrorKind::UniqueViolation);
    }

    // A row the unique key refuses undoes only itself: the transaction goes on (on PostgreSQL
    // an error would otherwise abort it) and commits what else was written.
    void refusedRowLeavesTheTransactionUsable()
    {
        {
            // The refused duplicate sits between two good inserts, and the commit must still keep
            // orders 1 and 2.
            Transaction tx(db(), Transaction::Mode::Write);
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 1).post());
            QCOMPARE(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 1).post().error().kind,
                     ErrorKind::UniqueViolation);
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 2).post());
            QVERIFY(tx.commit());
        }
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao"_s), 2);
        QCOMPARE(db().transactionDepth(), 0);
    }

    void retryOnUniqueViolation_data()
    {
        // attempts is the limit passed to retryOnUniqueViolation and steps the number of times the
        // lambda ran. Orders 1 to 3 already exist, so the lambda clashes on 1, 2 and 3 and
        // succeeds on 4: with 5 or 4 attempts it takes 4 steps and returns 4, with 3 it gives up
        // after 3 clashes, and an unknown column stops after one Database error.
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("kind"); // -1: the row was written
        QTest::newRow("free after three clashes") << 5 << u"定单号"_s << 4 << -1;
        QTest::newRow("free at the last attempt") << 4 << u"定单号"_s << 4 << -1;
        QTest::newRow("gives up") << 3 << u"定单号"_s << 3 << int(ErrorKind::UniqueViolation);
        QTest::newRow("another failure ends at once") << 5 << u"nosuchcolumn"_s << 1 << int(ErrorKind::Database);
    }
    void retryOnUniqueViolation()
    {
        QFETCH(int, attempts);
        QFETCH(QString, column);
        QFETCH(int, steps);
        QFETCH(int, kind);
        for (int no = 1; no <= 3; ++no)
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, no).post());

        Transaction tx(db(), Transaction::Mode::Write);
        // A stale read: each step tries the number after the one that clashed.
        int tried = 0;
        // Qualified with :: so that it names the free function rather than this test slot of the
        // same name.
        const Result<int> taken = ::retryOnUniqueViolation(attempts, [&]() -> Result<int> {
            const int number = ++tried;
            if (const Status posted = RowEditor::append(db(), u"dingdanbiao"_s).set(column, number).post(); !posted)
                return posted.error();
            return number;
        });
        QCOMPARE(tried, steps);
        if (kind < 0) {
            QVERIFY(taken.ok());
            QCOMPARE(*taken, 4);
        } else {
            QVERIFY(!taken.ok());
            QCOMPARE(int(taken.error().kind), kind);
        }
        // The commit happens in every case: the attempts that failed must have left no rows
        // behind, so the table has 4 rows after success and 3 otherwise.
        QVERIFY(tx.commit());
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao"_s), kind < 0 ? 4 : 3);
    }

    // An unknown table fails as a Database error, a column name carrying a quote and SQL is
    // refused, and editing the absent order 42 fails; none of these writes anything.
    void rowEditorChecksNames()
    {
        QCOMPARE(RowEditor::append(db(), u"nosuchtable"_s).set(u"x"_s, 1).post().error().kind, ErrorKind::Database);
        QVERIFY(!RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号\"; drop table dingdanbiao; --"_s, 1).post());
        QVERIFY(!RowEditor::edit(db(), u"dingdanbiao"_s, {{u"定单号"_s, 42}}).set(u"新郎"_s, u"x"_s).post());
        QCOMPARE(count(db(), u"select count(*) from dingdanbiao"_s), 0);
    }

    void updateFromAnotherTable()
    {
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 1).set(u"签单金额"_s, 9600).set(u"定单状态"_s, u"生效"_s).post());
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 2).set(u"签单金额"_s, 500).set(u"定单状态"_s, u"预定"_s).post());
        for (int order : {1, 1, 2})
            QVERIFY(RowEditor::append(db(), u"huankuanbiao"_s).set(u"定单号"_s, order).set(u"签单金额"_s, 1).post());
        // updateFrom builds the backend's update-with-join. Order 1 (生效, 9600) and order 2 (预定,
        // 500) each have payment rows set to 1, and the state condition leaves out 预定, so order
        // 1's two rows become 9600 while order 2's row stays 1.
        const QString sql = db().dialect().updateFrom(u"huankuanbiao"_s, u"签单金额 = dingdanbiao.签单金额"_s, u"dingdanbiao"_s,
                                                      u"huankuanbiao.定单号 = dingdanbiao.定单号 and dingdanbiao.定单状态 <> :state"_s);
        QVERIFY(execute(db(), sql, {{u"state"_s, u"预定"_s}}));
        QCOMPARE(count(db(), u"select count(*) from huankuanbiao where 签单金额 = 9600"_s), 2);
        QCOMPARE(count(db(), u"select count(*) from huankuanbiao where 签单金额 = 1"_s), 1);
    }

    void sharedDatasetRefreshesEveryGrid()
    {
        // Datasets are shared by name: asking again returns the same object, so every grid on
        // "qryddsjb" sees one refresh.
        SharedDataset *lines = db().dataset(u"qryddsjb"_s);
        QCOMPARE(db().dataset(u"qryddsjb"_s), lines);
        QAbstractItemModelTester tester(lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(lines->open(u"select 编号, 名称, 签单总价, 婚礼日期 from dingdanshujubiao where 定单号 = :orderNo and 编号 > 0 order by 编号"_s,
                            {{u"orderNo"_s, 1}}));
        QCOMPARE(lines->rowCount(), 0);
        for (int no = 1; no <= 300; ++no)
            addLine(db(), {.orderNo = 1, .lineNo = no, .name = u"line"_s, .total = 10.5}, Line);
        QSignalSpy reset(lines, &QAbstractItemModel::modelReset);
        QVERIFY(lines->refresh());
        QVERIFY(reset.count() >= 1);
        // SQLite hands over the first block and the rest as the grid asks; PostgreSQL reads whole.
        const bool lazy = !m_fixture->isPostgres();
        // On SQLite only the first BlockRows rows are loaded after a refresh, yet totalRows()
        // already gives 300; PostgreSQL loads all 300 at once.
        QCOMPARE(lines->rowCount(), lazy ? SharedDataset::BlockRows : 300);
        QCOMPARE(lines->totalRows(), 300); // exact before the rest is read
        QCOMPARE(lines->rowCount(), lazy ? SharedDataset::BlockRows : 300);
        QCOMPARE(lines->data(lines->index(0, 2)).toString(), u"10.5"_s);
        QCOMPARE(lines->data(lines->index(0, 3)).toString(), u"2026-05-01"_s);
        QSignalSpy inserted(lines, &QAbstractItemModel::rowsInserted);
        // Fetching the rest on SQLite adds the remaining rows with a single rowsInserted signal.
        while (lines->canFetchMore({}))
            lines->fetchMore({});
        QCOMPARE(lines->rowCount(), 300);
        QCOMPARE(inserted.count(), lazy ? 1 : 0);
        QCOMPARE(lines->value(299, u"编号"_s).toInt(), 300);
        QCOMPARE(lines->totalRows(), 300);

        // A row beyond those read is read when asked for.
        QVERIFY(lines->refresh());
        QCOMPARE(lines->value(299, u"编号"_s).toInt(), 300);
        QCOMPARE(lines->record(280).value(u"编号"_s).toInt(), 281);
        QCOMPARE(lines->rowCount(), 300);
        QVERIFY(!lines->hasRow(300));
        QVERIFY(!lines->canFetchMore({}));
    }

    // A list read in part keeps the connection on the snapshot it started in; a write must still
    // succeed after another workstation changed the file, and the list then holds all of its rows.
    void writeWhileListRowsRemainUnread_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("transaction") << true;
        QTest::newRow("plain update") << false;
    }
    void writeWhileListRowsRemainUnread()
    {
        QFETCH(bool, inTransaction);
        for (int no = 1; no <= 300; ++no)
            addLine(db(), {.orderNo = 1, .lineNo = no, .name = u"line"_s}, Line);
        SharedDataset *lines = db().dataset(u"qryddsjb"_s);
        QAbstractItemModelTester tester(lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(lines->open(u"select 编号, 名称 from dingdanshujubiao where 定单号 = :orderNo and 编号 > 0 order by 编号"_s,
                            {{u"orderNo"_s, 1}}));
        QCOMPARE(lines->canFetchMore({}), !m_fixture->isPostgres());
        const auto other = m_fixture->connectAgain();
        QVERIFY(other);
        addLine(*other, {.orderNo = 1, .lineNo = 301, .name = u"other"_s}, Line);

        const QString update = u"update dingdanshujubiao set 名称 = 'mine' where 定单号 = 1 and 编号 = 1"_s;
        if (inTransaction) {
            Transaction transaction(db(), Transaction::Mode::Write);
            QVERIFY2(transaction.isActive(), qPrintable(transaction.errorText()));
            QVERIFY(execute(db(), update));
            QVERIFY(transaction.commit());
        } else {
            QVERIFY(execute(db(), update));
        }
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao where 名称 = 'mine'"_s), 1);
        QCOMPARE(count(db(), u"select count(*) from dingdanshujubiao where 定单号 = 1 and 编号 > 0"_s), 301);
        // Every row of the list's own snapshot, none of a later one.
        QCOMPARE(lines->rowCount(), 300);
        QVERIFY(!lines->canFetchMore({}));
        QCOMPARE(lines->value(0, u"名称"_s).toString(), u"line"_s);
        QCOMPARE(lines->value(299, u"编号"_s).toInt(), 300);
    }

    void batchTableHoldsChangesUntilSent()
    {
        // The row filter keeps only rows handled by 王'芳; the quote in the name must match
        // literally. Appended rows stay held until updateBatch() sends them.
        BatchTable purchases(db(), u"tempcaigoumingxibiao"_s);
        QAbstractItemModelTester tester(&purchases, QAbstractItemModelTester::FailureReportingMode::QtTest);
        purchases.setRowFilter(u"经手人"_s, u"王'芳"_s);
        QVERIFY(purchases.open());
        purchases.appendRow({{u"物品名称"_s, u"彩带"_s}, {u"数量"_s, 3}, {u"经手人"_s, u"王'芳"_s}});
        purchases.appendRow({{u"物品名称"_s, u"气球"_s}, {u"数量"_s, 50}, {u"经手人"_s, u"王'芳"_s}});
        QVERIFY(purchases.hasPendingChanges());
        QCOMPARE(count(db(), u"select count(*) from tempcaigoumingxibiao"_s), 0);
        QVERIFY(purchases.updateBatch());
        QCOMPARE(count(db(), u"select count(*) from tempcaigoumingxibiao"_s), 2);

        // Another user's rows stay out of this user's list.
        QVERIFY(RowEditor::append(db(), u"tempcaigoumingxibiao"_s).set(u"物品名称"_s, u"花泥"_s).set(u"经手人"_s, u"李明"_s).post());
        QVERIFY(purchases.open());
        QCOMPARE(purchases.rowCount(), 2);

        // The change and the removal are held: the table still has 3 rows until updateBatch(),
        // which leaves 李明's row and the edited one with 数量 4.
        QVERIFY(purchases.setValue(0, u"数量"_s, 4));
        purchases.removeRows(1, 1);
        QCOMPARE(count(db(), u"select count(*) from tempcaigoumingxibiao"_s), 3);
        QVERIFY(purchases.updateBatch());
        QCOMPARE(count(db(), u"select count(*) from tempcaigoumingxibiao"_s), 2);
        QCOMPARE(count(db(), u"select count(*) from tempcaigoumingxibiao where 数量 = 4"_s), 1);
        QCOMPARE(purchases.rowCount(), 1);
    }

    void batchTableFailureWritesNothing()
    {
        // A trigger refuses one of the held rows: the rows sent before it must not stay.
        const bool pg = m_fixture->isPostgres();
        // The trigger that refuses 'bad' is created per backend: a plpgsql function on PostgreSQL,
        // an inline raise(abort) on SQLite.
        if (pg) {
            QVERIFY(execute(db(), u"create function refuse_bad() returns trigger language plpgsql as $$ begin if new.所需物品 = 'bad' then raise exception 'refused'; end if; return new; end $$"_s));
            QVERIFY(execute(db(), u"create trigger refuse before insert on fenleibiao for each row execute function refuse_bad()"_s));
        } else {
            QVERIFY(execute(db(), u"create trigger refuse before insert on fenleibiao when new.所需物品 = 'bad' begin select raise(abort, 'refused'); end"_s));
        }
        BatchTable goods(db(), u"fenleibiao"_s);
        QVERIFY(goods.open());
        goods.appendRow({{u"名称"_s, u"玫瑰花门"_s}, {u"所需物品"_s, u"玫瑰"_s}, {u"数量"_s, 30}});
        goods.appendRow({{u"名称"_s, u"玫瑰花门"_s}, {u"所需物品"_s, u"bad"_s}, {u"数量"_s, 1}});
        // The refused second row takes the first one down with it (count 0, depth 0), but the held
        // rows survive the failure, so mending row 1 lets the second updateBatch() send both.
        QVERIFY(!goods.updateBatch());
        QCOMPARE(count(db(), u"select count(*) from fenleibiao"_s), 0);
        QCOMPARE(db().transactionDepth(), 0);
        // Mend the bad row: the held changes go through on the second try.
        QVERIFY(goods.setValue(1, u"所需物品"_s, u"丝带"_s));
        QVERIFY(goods.updateBatch());
        QCOMPARE(count(db(), u"select count(*) from fenleibiao"_s), 2);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
