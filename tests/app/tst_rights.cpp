/*
 * Tests RoleRules: which controlled commands a role string and a Rights value enable, and the
 * status text and abilities each role yields. Rights values are built through Rights::fromColumns
 * with a lambda that answers each right column: only() grants one column, all() grants every
 * column. matrix compares the full set of enabled commands against controlledCommands after
 * sorting both lists, so a missing entry or an extra enabled command fails the row.
 */
#include "app/Rights.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets Rights be a QTest data column.
Q_DECLARE_METATYPE(Rights)

class TestRights : public QObject {
    Q_OBJECT

    static Rights only(const QString &right)
    {
        // Any other column gets an empty string, so only the named right is granted.
        return Rights::fromColumns([&](const QString &column) { return column == right ? u"是"_s : QString(); });
    }
    static Rights all()
    {
        return Rights::fromColumns([](const QString &) { return u"是"_s; });
    }

private Q_SLOTS:
    // Role × rights → exactly the enabled commands.
    void matrix_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<Rights>("rights");
        QTest::addColumn<QStringList>("enabled");
        const QStringList everything = RoleRules::controlledCommands();
        // Roles 0 and 1 never get menuyjgl even with every right, while role 3 does; allButFees is
        // the full list without it.
        QStringList allButFees = everything;
        allButFees.removeAll(u"menuyjgl"_s);

        // With no rights, roles 0 and 1 keep only menuxtcs.
        QTest::newRow("ordinary, no rights") << u"0"_s << Rights() << QStringList{u"menuxtcs"_s};
        QTest::newRow("operator, no rights") << u"1"_s << Rights() << QStringList{u"menuxtcs"_s};
        // Roles 2 and 3 get menuyjgl and the backup and restore commands without any right.
        QTest::newRow("system administrator, no rights")
            << u"2"_s << Rights() << QStringList{u"menuyjgl"_s, u"menuxtcs"_s, u"menusjbf"_s, u"menusjhf"_s};
        QTest::newRow("administrator, no rights")
            << u"3"_s << Rights() << QStringList{u"menuyjgl"_s, u"menuxtcs"_s, u"menusjbf"_s, u"menusjhf"_s};
        QTest::newRow("ordinary, every right") << u"0"_s << all() << allButFees;
        QTest::newRow("operator, every right") << u"1"_s << all() << allButFees;
        QTest::newRow("administrator, every right") << u"3"_s << all() << everything;
        // A role outside 0 to 3, or an empty role text, leaves every command enabled.
        QTest::newRow("unknown role keeps every command") << u"7"_s << Rights() << everything;
        QTest::newRow("empty role text keeps every command") << QString() << Rights() << everything;

        // Each right alone, given to role 1, enables its own commands plus menuxtcs, which stays
        // on for every role.
        QTest::newRow("收入管理") << u"1"_s << only(u"收入管理"_s)
                                  << QStringList{u"menusrdj"_s, u"menuszzl"_s, u"menuxtcs"_s};
        QTest::newRow("支出管理") << u"1"_s << only(u"支出管理"_s) << QStringList{u"menuzcdj"_s, u"menuxtcs"_s};
        QTest::newRow("数据统计") << u"1"_s << only(u"数据统计"_s)
                                  << QStringList{u"menukcpd"_s, u"menulsdd"_s, u"menujrtj"_s,
                                                 u"menuddtj"_s, u"menuryfp"_s, u"menuddwp"_s,
                                                 u"menuddhc"_s, u"menuhlrl"_s, u"menuxtcs"_s};
        QTest::newRow("用户授权") << u"1"_s << only(u"用户授权"_s) << QStringList{u"menuyhgl"_s, u"menuxtcs"_s};
        QTest::newRow("合同管理") << u"1"_s << only(u"合同管理"_s) << QStringList{u"menusxdgl"_s, u"menuxtcs"_s};
        QTest::newRow("预定管理") << u"1"_s << only(u"预定管理"_s) << QStringList{u"menuyddgl"_s, u"menuxtcs"_s};
        QTest::newRow("信息录入") << u"1"_s << only(u"信息录入"_s)
                                  << QStringList{u"menucgrk"_s, u"menuwpfllr"_s, u"menuryxx"_s, u"menucompanyinfo"_s,
                                                 u"menuxtcs"_s};
        QTest::newRow("备份数据") << u"1"_s << only(u"备份数据"_s)
                                  << QStringList{u"menusjbf"_s, u"menusjhf"_s, u"menuxtcs"_s};
        // These two rights enable nothing beyond menuxtcs.
        for (const QString &none : {u"数据上传"_s, u"分店设置"_s})
            QTest::newRow(qPrintable(none)) << u"1"_s << only(none) << QStringList{u"menuxtcs"_s};
    }
    void matrix()
    {
        QFETCH(QString, role);
        QFETCH(Rights, rights);
        QFETCH(QStringList, enabled);
        const QHash<QString, bool> states = RoleRules::commandStates(role, rights);
        // The hash must hold exactly one entry per controlled command, no more and no fewer.
        QCOMPARE(states.size(), RoleRules::controlledCommands().size());
        QStringList actual;
        for (const QString &command : RoleRules::controlledCommands()) {
            if (states.value(command))
                actual << command;
        }
        // Sorting both lists makes the order in which the commands were listed irrelevant.
        enabled.sort();
        actual.sort();
        QCOMPARE(actual, enabled);
    }

    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("deleteOrders");
        QTest::addColumn<bool>("changeServices");
        // The status text joins a role label and the user's name with a full-width colon.
        QTest::newRow("0") << u"0"_s << u"普通用户：王芳"_s << false << false << true;
        QTest::newRow("1") << u"1"_s << u"数据操作员：王芳"_s << false << true << true;
        QTest::newRow("2") << u"2"_s << u"系统管理员：王芳"_s << true << true << true;
        // Role 3 is an administrator, yet it can neither delete orders nor change order services.
        QTest::newRow("3") << u"3"_s << u"管理员：王芳"_s << true << false << false;
        // An unknown role gets no status text and is not an administrator, but it keeps both order
        // abilities.
        QTest::newRow("other") << u"5"_s << QString() << false << true << true;
    }
    void roles()
    {
        QFETCH(QString, role);
        QFETCH(QString, status);
        QFETCH(bool, admin);
        QFETCH(bool, deleteOrders);
        QFETCH(bool, changeServices);
        const RoleRules::RoleInfo info = RoleRules::roleInfo(role, u"王芳"_s);
        QCOMPARE(info.statusText, status);
        QCOMPARE(info.isAdmin, admin);
        QCOMPARE(RoleRules::canDeleteOrders(role), deleteOrders);
        QCOMPARE(RoleRules::canChangeOrderServices(role), changeServices);
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
