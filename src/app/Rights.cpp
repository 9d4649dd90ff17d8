/*
 * Maps userbiao's right columns to Rights flags, and a role code plus those flags to the enabled
 * state of each rights-controlled menu command. fromColumns reads each right through a lookup the
 * caller supplies, so it does not depend on how the row was fetched. For a known role,
 * commandStates switches every command off and then re-enables those the role or a granted right
 * allows. roleInfo and the order-window checks look only at the role string.
 */
#include "Rights.h"

using namespace Qt::StringLiterals;

const QStringList &Rights::columns()
{
    static const QStringList list = {u"收入管理"_s, u"支出管理"_s, u"数据统计"_s, u"用户授权"_s, u"备份数据"_s,
                                     u"预定管理"_s, u"合同管理"_s, u"数据上传"_s, u"信息录入"_s, u"分店设置"_s};
    return list;
}

Rights Rights::fromColumns(const std::function<QString(const QString &)> &text)
{
    // Only an exact "是" grants the right; any other text, empty included, leaves it false.
    const auto granted = [&](const QString &column) { return text(column) == u"是"_s; };
    Rights r;
    r.income = granted(u"收入管理"_s);
    r.expense = granted(u"支出管理"_s);
    r.statistics = granted(u"数据统计"_s);
    r.userGrant = granted(u"用户授权"_s);
    r.backup = granted(u"备份数据"_s);
    r.reservation = granted(u"预定管理"_s);
    r.contract = granted(u"合同管理"_s);
    r.upload = granted(u"数据上传"_s);
    r.infoEntry = granted(u"信息录入"_s);
    r.branchSetup = granted(u"分店设置"_s);
    return r;
}

namespace RoleRules {

RoleInfo roleInfo(const QString &role, const QString &userName)
{
    RoleInfo info;
    if (role == u"0"_s) {
        info.statusText = u"普通用户："_s + userName;
        info.isOrdinary = true;
    } else if (role == u"1"_s) {
        info.statusText = u"数据操作员："_s + userName;
        info.isOperator = true;
    } else if (role == u"2"_s) {
        info.statusText = u"系统管理员："_s + userName;
        info.isAdmin = true;
    } else if (role == u"3"_s) {
        info.statusText = u"管理员："_s + userName;
        info.isAdmin = true;
    }
    return info;
}

const QStringList &controlledCommands()
{
    static const QStringList list = {
        u"menuyddgl"_s, u"menusxdgl"_s, u"menuyjgl"_s, u"menuszzl"_s, u"menusrdj"_s,        u"menuzcdj"_s,
        u"menulsdd"_s,  u"menucgrk"_s,  u"menukcpd"_s, u"menujrtj"_s, u"menuddtj"_s,        u"menuryfp"_s,
        u"menuddwp"_s,  u"menuddhc"_s,  u"menuyhgl"_s, u"menuryxx"_s, u"menucompanyinfo"_s, u"menuwpfllr"_s,
        u"menuxtcs"_s,  u"menuhlrl"_s,  u"menusjbf"_s, u"menusjhf"_s};
    return list;
}

QHash<QString, bool> commandStates(const QString &role, const Rights &rights)
{
    QHash<QString, bool> states;
    for (const QString &command : controlledCommands())
        states.insert(command, true);
    // An unknown role, such as "" or "4", returns here with every command still enabled.
    const bool known = role == u"0"_s || role == u"1"_s || role == u"2"_s || role == u"3"_s;
    if (!known)
        return states;

    for (const QString &command : controlledCommands())
        states[command] = false;
    // menuxtcs is on for every known role; menuyjgl is on only for roles "2" and "3", whatever the
    // rights.
    states[u"menuxtcs"_s] = true;
    states[u"menuyjgl"_s] = role == u"2"_s || role == u"3"_s;

    // enable only turns commands on, so a false right never takes away a command another rule
    // enabled. For example, role "1" with only the expense right ends with menuxtcs and menuzcdj
    // true and the rest false.
    const auto enable = [&](bool right, std::initializer_list<QString> commands) {
        if (!right)
            return;
        for (const QString &command : commands)
            states[command] = true;
    };
    enable(rights.income, {u"menusrdj"_s, u"menuszzl"_s});
    enable(rights.expense, {u"menuzcdj"_s});
    enable(rights.statistics, {u"menukcpd"_s, u"menulsdd"_s, u"menujrtj"_s, u"menuddtj"_s, u"menuryfp"_s, u"menuddwp"_s,
                               u"menuddhc"_s, u"menuhlrl"_s});
    // Backups hold every shop's data: the right, or an administrator.
    enable(rights.backup || role == u"2"_s || role == u"3"_s, {u"menusjbf"_s, u"menusjhf"_s});
    enable(rights.userGrant, {u"menuyhgl"_s});
    enable(rights.contract, {u"menusxdgl"_s});
    enable(rights.reservation, {u"menuyddgl"_s});
    enable(rights.infoEntry, {u"menucgrk"_s, u"menuwpfllr"_s, u"menuryxx"_s, u"menucompanyinfo"_s});
    return states;
}

// Roles "1", "2" and any unknown role may delete; for services, only "3" is refused.
bool canDeleteOrders(const QString &role) { return role != u"0"_s && role != u"3"_s; }

bool canChangeOrderServices(const QString &role) { return role != u"3"_s; }

} // namespace RoleRules
