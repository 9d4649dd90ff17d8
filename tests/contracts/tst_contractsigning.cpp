// Marking an order's contracts signed, one kind at a time, and reading which kinds are signed.

#include "DbRows.h"
#include "TestDatabase.h"

#include "contracts/ContractKinds.h"
#include "contracts/ContractSigning.h"
#include "data/OrderVocabulary.h"
#include "data/RowEditor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The contract row of an order with every kind unsigned.
bool addContractRow(TDataModule1 &db, qint64 orderNo)
{
    // post's Status is reduced to a bool so init can wrap the call in QVERIFY.
    RowEditor row = RowEditor::append(db, u"hetongbiao"_s);
    row.set(u"定单号"_s, orderNo);
    // Each column starts as ContractState::Unsigned, which lets the tests tell the marked column
    // apart.
    for (const QString &column : ContractState::Columns)
        row.set(column, ContractState::Unsigned);
    return row.post().ok();
}

QStringList states(TDataModule1 &db, qint64 orderNo)
{
    QStringList list;
    for (const QString &column : ContractState::Columns)
        list.append(value(db, u"select "_s + column + u" from hetongbiao where 定单号 = :n"_s, {{u"n"_s, orderNo}}));
    return list;
}

} // namespace

class TestContractSigning : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    TDataModule1 &db() { return m_fixture->db(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Two rows let each test check that marking order 57 leaves order 58 alone.
        QVERIFY(addContractRow(db(), 57));
        QVERIFY(addContractRow(db(), 58));
    }
    void cleanup() { m_fixture.reset(); }

    // Each kind sets its own column of its own order, and nothing else.
    void marksOneColumn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        for (int i = 0; i < ContractKinds::all().size(); ++i) {
            const ContractKind &kind = ContractKinds::all()[i];
            // indexOf gives -1 if a kind's column is not among ContractState::Columns, and the
            // test rejects that before indexing.
            QTest::newRow(qPrintable(kind.column)) << kind.code << int(ContractState::Columns.indexOf(kind.column));
        }
    }
    void marksOneColumn()
    {
        QFETCH(QString, code);
        QFETCH(int, column);
        QVERIFY(column >= 0);
        const Status marked = ContractSigning::markSigned(db(), 57, code);
        QVERIFY2(marked.ok(), qPrintable(marked.message()));
        // Six entries, one per column of the contract row, all unsigned except the kind's own.
        QStringList expected(6, ContractState::Unsigned);
        expected[column] = ContractState::Signed;
        QCOMPARE(states(db(), 57), expected);
        QCOMPARE(states(db(), 58), QStringList(6, ContractState::Unsigned));
        // signedKinds reports kind codes, not column names, so only this kind's code comes back.
        QCOMPARE(*ContractSigning::signedKinds(db(), 57), QStringList{code});
    }

    void markingAgainChangesNothing()
    {
        QVERIFY(ContractSigning::markSigned(db(), 57, u"1"_s).ok());
        QVERIFY(ContractSigning::markSigned(db(), 57, u"6"_s).ok());
        // Marking 1 a second time still succeeds, and the list holds 1 only once.
        QVERIFY(ContractSigning::markSigned(db(), 57, u"1"_s).ok());
        QCOMPARE(*ContractSigning::signedKinds(db(), 57), (QStringList{u"1"_s, u"6"_s}));
    }

    void refusedWithoutEffect_data()
    {
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // An order without a contract row is refused rather than given a new row.
        QTest::newRow("no contract row") << qint64(99) << u"1"_s << u"定单99没有合同记录，无法标记为已签。"_s;
        QTest::newRow("unknown kind") << qint64(57) << u"7"_s << u"未知的合同类别，无法标记为已签。"_s;
        QTest::newRow("empty kind") << qint64(57) << QString() << u"未知的合同类别，无法标记为已签。"_s;
        // A column name is not accepted in place of a kind code.
        QTest::newRow("column name as kind") << qint64(57) << u"化妆合同"_s << u"未知的合同类别，无法标记为已签。"_s;
    }
    void refusedWithoutEffect()
    {
        QFETCH(qint64, orderNo);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const Status marked = ContractSigning::markSigned(db(), orderNo, code);
        QVERIFY(!marked.ok());
        QCOMPARE(marked.message(), message);
        // No row for 99 may appear, so a refusal never inserts.
        QCOMPARE(rowsOf(db(), u"hetongbiao"_s, 99), 0);
        QCOMPARE(states(db(), 57), QStringList(6, ContractState::Unsigned));
    }

    void signedKindsOfAnOrderWithoutRow()
    {
        // A missing contract row is no error here: signedKinds returns an empty list, unlike
        // markSigned, which refuses.
        const Result<QStringList> kinds = ContractSigning::signedKinds(db(), 99);
        QVERIFY(kinds.ok());
        QVERIFY(kinds->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestContractSigning)
#include "tst_contractsigning.moc"
