#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The ten rights of a user, one per right column of userbiao. Only the text "是" grants a right.
struct Rights {
    bool income = false;      // 收入管理
    bool expense = false;     // 支出管理
    bool statistics = false;  // 数据统计
    bool userGrant = false;   // 用户授权
    bool backup = false;      // 备份数据
    bool reservation = false; // 预定管理
    bool contract = false;    // 合同管理
    bool upload = false;      // 数据上传
    bool infoEntry = false;   // 信息录入
    bool branchSetup = false; // 分店设置

    // The right columns of userbiao, in table order.
    static const QStringList &columns();
    // Reads the ten columns through `text` (column name → stored text).
    static Rights fromColumns(const std::function<QString(const QString &)> &text);
};

// What a role and its rights allow in the main window and the order windows.
namespace RoleRules {

struct RoleInfo {
    QString statusText; // the status bar's first panel; empty for an unknown role
    bool isAdmin = false;
    bool isOperator = false;
    bool isOrdinary = false;
};

RoleInfo roleInfo(const QString &role, const QString &userName);

// The rights-controlled menu items by object name (menuyddgl, menusxdgl, ...).
const QStringList &controlledCommands();
// Which of them are enabled for `role` with `rights`. For a role outside "0"–"3" every command
// keeps its designed, enabled state.
QHash<QString, bool> commandStates(const QString &role, const Rights &rights);

// 删除定单 of the contract list and of the effective-order list: not for roles "0" and "3".
bool canDeleteOrders(const QString &role);
// 删除服务, 增加服务 and 修改定单金额 of the processing window: not for role "3".
bool canChangeOrderServices(const QString &role);
// The branch choosers (cbbfdbh) of the lists: every user works on the lists of the shop
// ShopId, so they are disabled for every role once a user has logged on.
inline constexpr bool BranchChoosersEnabled = false;

} // namespace RoleRules
