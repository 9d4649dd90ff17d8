/*
 * Checks LogonService against userbiao rows that init seeds for each test: three users in two
 * shops, with hashed passwords, a role given as text or as null, and right columns holding
 * assorted texts. cases runs a table of shop, name and password and expects either the stored role
 * or one fixed refusal message, so a wrong password, an unknown user and a user of another shop
 * give the same answer. The other tests cover how rights are read, that stored passwords are
 * salted hashes, that a plain-text password is rehashed at its first good logon, and that a row
 * without a password never matches.
 */
#include "TestDatabase.h"

#include "app/Logon.h"
#include "app/PasswordHash.h"
#include "app/Rights.h"
#include "data/Query.h"
#include "data/RowEditor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString storedPassword(TDataModule1 &db, const QString &name)
{
    // The name is bound as a parameter, so the Chinese column names and any quotes in it stay
    // data, never SQL text.
    Query query(db, u"select 密码 from userbiao where 用户名 = :name"_s);
    // An empty string means the query failed or found no user by that name.
    if (!query.bind(u"name"_s, name).exec() || !query.first())
        return {};
    return query.text(u"密码"_s);
}

} // namespace

class TestLogon : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    // Each key in rights is a column name of userbiao; post must succeed, or the current test
    // fails.
    void addUser(const QString &shop, const QString &name, const QString &stored, const QVariant &role,
                 const QHash<QString, QString> &rights = {})
    {
        RowEditor row = RowEditor::append(m_fixture->db(), u"userbiao"_s);
        row.set(u"门店编号"_s, shop).set(u"用户名"_s, name).set(u"密码"_s, stored).set(u"权限"_s, role);
        for (auto it = rights.begin(); it != rights.end(); ++it)
            row.set(it.key(), it.value());
        QVERIFY(row.post());
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Right texts: only 是 exactly grants; 否, yes, a lone blank and 是 with a trailing blank do
        // not.
        addUser(u"01"_s, u"王芳"_s, PasswordHash::hash(u"secret"_s), u"1"_s,
                {{u"收入管理"_s, u"是"_s}, {u"支出管理"_s, u"否"_s}, {u"数据统计"_s, u"yes"_s}, {u"用户授权"_s, u" "_s},
                 {u"预定管理"_s, u"是 "_s}, {u"合同管理"_s, u"是"_s}});
        // A null string role, which the table expects to read back as "0" at logon.
        addUser(u"02"_s, u"李明"_s, PasswordHash::hash(u"pw2"_s), QVariant(QMetaType(QMetaType::QString)));
        // Quotes and SQL-like text in the name and password, stored as a hash of that exact text.
        addUser(u"01"_s, u"O'Neil"_s, PasswordHash::hash(u"x' OR '1'='1"_s), u"2"_s);
    }
    void cleanup() { m_fixture.reset(); }

    void cases_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("role");
        QTest::newRow("right password") << u"01"_s << u"王芳"_s << u"secret"_s << true << u"1"_s;
        QTest::newRow("wrong password") << u"01"_s << u"王芳"_s << u"Secret"_s << false << QString();
        QTest::newRow("unknown user") << u"01"_s << u"张三"_s << u"secret"_s << false << QString();
        QTest::newRow("user of another shop") << u"01"_s << u"李明"_s << u"pw2"_s << false << QString();
        // A shop id that differs refuses the user, while the right shop accepts it and a null role
        // reads as "0".
        QTest::newRow("own shop, null role reads 0") << u"02"_s << u"李明"_s << u"pw2"_s << true << u"0"_s;
        // Blanks are not trimmed, so a trailing blank in the name or in the password is refused.
        QTest::newRow("trailing blank in the name") << u"01"_s << u"王芳 "_s << u"secret"_s << false << QString();
        QTest::newRow("trailing blank in the password") << u"01"_s << u"王芳"_s << u"secret "_s << false << QString();
        QTest::newRow("quotes are text") << u"01"_s << u"O'Neil"_s << u"x' OR '1'='1"_s << true << u"2"_s;
        QTest::newRow("injection in the name") << u"01"_s << u"' OR 1=1 --"_s << u"secret"_s << false << QString();
        // An empty password is refused even for an existing user.
        QTest::newRow("empty password") << u"01"_s << u"王芳"_s << QString() << false << QString();
    }
    void cases()
    {
        QFETCH(QString, shop);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QString, role);
        LogonService logon(m_fixture->db());
        const Result<LogonService::User> user = logon.logon(shop, name, password);
        QCOMPARE(user.ok(), accepted);
        if (accepted)
            QCOMPARE(user->role, role);
        else
            QCOMPARE(user.message(), u"用户名或密码错误，请重新填写登陆信息。"_s);
    }

    // Only "是" grants a right: "否", "yes", blanks and "是 " deny it.
    void rightsReadOnlyYes()
    {
        LogonService logon(m_fixture->db());
        const auto user = logon.logon(u"01"_s, u"王芳"_s, u"secret"_s);
        QVERIFY(user);
        QVERIFY(user->rights.income);
        QVERIFY(user->rights.contract);
        QVERIFY(!user->rights.expense);
        QVERIFY(!user->rights.statistics);
        QVERIFY(!user->rights.userGrant);
        QVERIFY(!user->rights.reservation);
        // infoEntry was never set for this user, so it stays false.
        QVERIFY(!user->rights.infoEntry);

        RunState state;
        // applyLogon copies the logon result, the name and the role into RunState and marks the
        // logon as done.
        applyLogon(state, *user, u"01"_s, u"王芳"_s);
        QVERIFY(state.logonOk);
        QCOMPARE(state.userName, u"王芳"_s);
        QCOMPARE(state.userRole, u"1"_s);
        QVERIFY(state.rights.income);
    }

    void passwordsAreStoredHashed()
    {
        const QString stored = storedPassword(m_fixture->db(), u"王芳"_s);
        QVERIFY(stored.startsWith(u"$argon2id$"_s));
        QVERIFY(!stored.contains(u"secret"_s));
        QVERIFY(PasswordHash::hash(u"secret"_s) != stored); // salted
    }

    // A password kept as plain text by an older installation is rehashed at its first logon.
    void plainTextPasswordIsRehashed()
    {
        addUser(u"01"_s, u"老用户"_s, u"abc123"_s, u"0"_s);
        LogonService logon(m_fixture->db());
        // A prefix of the plain password fails and leaves the stored text exactly as it was.
        QVERIFY(!logon.logon(u"01"_s, u"老用户"_s, u"abc"_s));
        QCOMPARE(storedPassword(m_fixture->db(), u"老用户"_s), u"abc123"_s); // a wrong try changes nothing
        QVERIFY(logon.logon(u"01"_s, u"老用户"_s, u"abc123"_s));
        const QString stored = storedPassword(m_fixture->db(), u"老用户"_s);
        // After the first good logon the stored value is a hash that still verifies abc123, and
        // logging on again works.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(u"abc123"_s, stored));
        QVERIFY(logon.logon(u"01"_s, u"老用户"_s, u"abc123"_s));
        QVERIFY(!logon.logon(u"01"_s, u"老用户"_s, stored)); // the hash itself is no password
    }

    // A row without a stored password is no open door: nothing matches it, and nothing is stored.
    void nullPasswordNeverMatches()
    {
        RowEditor row = RowEditor::append(m_fixture->db(), u"userbiao"_s);
        row.set(u"门店编号"_s, u"01"_s).set(u"用户名"_s, u"无密码"_s).set(u"权限"_s, u"3"_s);
        QVERIFY(row.post());
        LogonService logon(m_fixture->db());
        // A null, an empty, a blank and the literal text NULL are all refused for a row whose
        // password is null.
        for (const QString &typed : {QString(), u""_s, u" "_s, u"NULL"_s})
            QVERIFY2(!logon.logon(u"01"_s, u"无密码"_s, typed), qPrintable(typed));
        Query stored(m_fixture->db(), u"select 密码 from userbiao where 用户名 = :name"_s);
        stored.bind(u"name"_s, u"无密码"_s);
        QVERIFY(stored.exec() && stored.first());
        // The failed attempts store nothing, so the password column is still null.
        QVERIFY(stored.isNull(u"密码"_s));
    }
};

QTEST_GUILESS_MAIN(TestLogon)
#include "tst_logon.moc"
