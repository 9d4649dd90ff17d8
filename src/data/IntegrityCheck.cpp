#include "IntegrityCheck.h"

#include "Failure.h"
#include "Log.h"
#include "Money.h"
#include "Number.h"
#include "OrderVocabulary.h"
#include "Query.h"
#include "Schema.h"
#include "TDataModule1.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList ViewedStates = {QString(), ViewedState::Unviewed, ViewedState::Viewed};
const QStringList PaymentStates = {PaymentState::Open, PaymentState::Settled};
const QStringList ContractStates = {ContractState::Unsigned, ContractState::Signed};
const QStringList BookingStates = {BookingState::Tentative, BookingState::Effective};
const QStringList Roles = {QString(), u"0"_s, u"1"_s, u"2"_s, u"3"_s};

// Order numbers sort as numbers; rows without one come first.
bool orderLess(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x != y ? x < y : a < b;
}

QStringList sortedOrders(QStringList orders)
{
    std::sort(orders.begin(), orders.end(), orderLess);
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    return orders;
}

QString quoted(const QString &text) { return u"“"_s + text + u"”"_s; }

// “a”“b”“c”, or with a separator “a”或“b”.
QString quotedList(const QStringList &texts, const QString &separator = QString())
{
    QStringList shown;
    for (const QString &text : texts)
        shown << quoted(text);
    return shown.join(separator);
}

// Amounts are compared to the cent.
bool differs(double a, double b) { return Money::fromNumber(a) != Money::fromNumber(b); }

} // namespace

QString IntegrityFinding::toString() const
{
    QString line = severity == Severity::Error ? u"[错误] "_s : u"[提示] "_s;
    line += table.isEmpty() ? u"数据库"_s : table;
    if (!orderNo.isEmpty())
        line += u" 定单号 "_s + orderNo;
    return line + u"："_s + text;
}

IntegrityCheck::IntegrityCheck(TDataModule1 &db)
    : m_db(db)
{
}

Status IntegrityCheck::open(TDataModule1 &db, const DatabaseLocation &location)
{
    // An empty file is where SQLite would start a new database; opening it would already write
    // a header into it.
    if (location.kind == DatabaseLocation::Kind::SqliteFile) {
        const QFileInfo file(location.filePath);
        if (file.isFile() && file.size() == 0)
            return Error{u"数据库中没有本系统的数据表：%1"_s.arg(location.displayName()), u"empty file"_s};
    }
    // First without the schema step, so an empty server database is not filled with tables
    // merely by being checked.
    Status status = db.open(location, {.createIfMissing = false, .migrate = false});
    if (!status)
        return status;
    if (Schema::storedVersion(db) == 0) {
        db.close();
        return Error{u"数据库中没有本系统的数据表：%1"_s.arg(location.displayName()), u"no tables"_s};
    }
    db.close();
    return db.open(location, {.createIfMissing = false, .migrate = true});
}

qsizetype IntegrityCheck::errorCount(const QList<IntegrityFinding> &findings)
{
    return std::count_if(findings.cbegin(), findings.cend(), [](const IntegrityFinding &finding) {
        return finding.severity == IntegrityFinding::Severity::Error;
    });
}

void IntegrityCheck::add(IntegrityFinding::Severity severity, const QString &table, const QString &orderNo,
                         const QString &text)
{
    m_findings.append({severity, table, orderNo, text});
}

bool IntegrityCheck::failed(const QString &sql, const QString &error)
{
    m_error = sql + u" -- "_s + error;
    return false;
}

Result<QList<IntegrityFinding>> IntegrityCheck::run()
{
    m_findings.clear();
    m_orders.clear();
    m_confirmed.clear();
    m_hadOrderRow.clear();
    m_error.clear();
    const bool ok = checkFile() && checkOrders() && checkLines() && checkChildRows() && checkPayments()
                    && checkContracts() && checkHostBookings() && checkUsers() && checkStock();
    if (!ok) {
        qCWarning(lcData).noquote() << "integrity check failed:" << m_error;
        return Error{u"检查数据时出错：%1"_s.arg(m_error), m_error};
    }
    // Errors first; within a severity the order of the checks is kept.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const IntegrityFinding &a, const IntegrityFinding &b) {
        return a.severity == IntegrityFinding::Severity::Error && b.severity != IntegrityFinding::Severity::Error;
    });
    return m_findings;
}

bool IntegrityCheck::checkFile()
{
    if (m_db.dialect().backend() != SqlDialect::Backend::Sqlite)
        return true;
    Query query(m_db, u"PRAGMA integrity_check"_s);
    if (!query.exec())
        return failed(query.sql(), query.errorText());
    for (const QSqlRecord &row : query.rows()) {
        const QString text = row.value(0).toString();
        if (text != "ok"_L1)
            add(IntegrityFinding::Severity::Error, QString(), QString(), u"文件结构损坏：%1"_s.arg(text));
    }
    return true;
}

bool IntegrityCheck::checkOrders()
{
    const QString table = u"dingdanbiao"_s;
    Query orders(m_db, u"select 定单号, 定单状态, 状态, 费用总计 from dingdanbiao"_s);
    if (!orders.exec())
        return failed(orders.sql(), orders.errorText());

    QHash<QString, int> rowsPerOrder;
    QHash<QString, double> totals;
    int withoutNumber = 0;
    for (orders.first(); !orders.eof(); orders.next()) {
        const QString orderNo = orders.text(u"定单号"_s);
        if (orderNo.isEmpty()) {
            ++withoutNumber;
            continue;
        }
        if (rowsPerOrder[orderNo]++ > 0)
            continue;
        totals.insert(orderNo, orders.number(u"费用总计"_s));
        const QString state = orders.text(u"定单状态"_s);
        if (!OrderState::All.contains(state))
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"定单状态%1不是%2之一"_s.arg(quoted(state), quotedList(OrderState::All)));
        const QString viewed = orders.text(u"状态"_s);
        if (!ViewedStates.contains(viewed))
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"状态%1不是空、%2"_s.arg(quoted(viewed),
                                          quotedList({ViewedState::Unviewed, ViewedState::Viewed}, u"或"_s)));
        if (OrderState::Confirmed.contains(state))
            m_confirmed.insert(orderNo);
    }
    if (withoutNumber > 0)
        add(IntegrityFinding::Severity::Error, table, QString(), u"有%1行定单没有定单号"_s.arg(withoutNumber));

    for (const QString &orderNo : sortedOrders(rowsPerOrder.keys())) {
        if (rowsPerOrder.value(orderNo) > 1)
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"定单号重复：有%1行定单使用这个定单号"_s.arg(rowsPerOrder.value(orderNo)));
    }
    m_orders = QSet<QString>(totals.keyBegin(), totals.keyEnd());

    // Taking an order number writes its placeholder line (编号 0) first; the order row follows.
    Query placeholders(m_db, u"select distinct 定单号 from dingdanshujubiao where 编号 = 0"_s);
    if (!placeholders.exec())
        return failed(placeholders.sql(), placeholders.errorText());
    QSet<QString> reserved;
    for (placeholders.first(); !placeholders.eof(); placeholders.next())
        reserved.insert(placeholders.text(u"定单号"_s));
    for (const QString &orderNo : sortedOrders(totals.keys())) {
        if (!reserved.contains(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo, u"定单没有占位行（编号 0）"_s);
    }

    // Payments and contract states exist only for orders that were saved and confirmed.
    Query confirmedOnce(m_db, u"select 定单号 from huankuanbiao union select 定单号 from hetongbiao"_s);
    if (!confirmedOnce.exec())
        return failed(confirmedOnce.sql(), confirmedOnce.errorText());
    for (confirmedOnce.first(); !confirmedOnce.eof(); confirmedOnce.next())
        m_hadOrderRow.insert(confirmedOnce.text(u"定单号"_s));

    // 费用总计 is the sum of the service lines; the placeholder line 编号 0 carries nothing.
    Query sums(m_db, u"select 定单号, sum(签单总价) as total from dingdanshujubiao where 编号 > 0 group by 定单号"_s);
    if (!sums.exec())
        return failed(sums.sql(), sums.errorText());
    QHash<QString, double> lineTotals;
    for (sums.first(); !sums.eof(); sums.next())
        lineTotals.insert(sums.text(u"定单号"_s), sums.number(u"total"_s));
    for (const QString &orderNo : sortedOrders(totals.keys())) {
        const double stored = totals.value(orderNo);
        const double lines = lineTotals.value(orderNo, 0.0);
        if (differs(stored, lines))
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"费用总计 %1 与服务项目的签单总价合计 %2 不符"_s.arg(formatNumber(stored), formatNumber(lines)));
    }
    return true;
}

bool IntegrityCheck::checkLines()
{
    const QString table = u"dingdanshujubiao"_s;
    Query lines(m_db, u"select 定单号, 编号, 数量, 签单单价, 签单总价 from dingdanshujubiao "
                      u"where 编号 > 0 order by 定单号, 编号"_s);
    if (!lines.exec())
        return failed(lines.sql(), lines.errorText());
    for (lines.first(); !lines.eof(); lines.next()) {
        const double quantity = lines.number(u"数量"_s);
        const double price = lines.number(u"签单单价"_s);
        const double total = lines.number(u"签单总价"_s);
        if (differs(price * quantity, total))
            add(IntegrityFinding::Severity::Error, table, lines.text(u"定单号"_s),
                u"第%1项的签单总价 %2 不等于签单单价 %3 × 数量 %4"_s.arg(lines.text(u"编号"_s), formatNumber(total),
                                                                         formatNumber(price), formatNumber(quantity)));
    }

    Query duplicates(m_db, u"select 定单号, 编号, count(*) as n from dingdanshujubiao "
                           u"group by 定单号, 编号 having count(*) > 1 order by 定单号, 编号"_s);
    if (!duplicates.exec())
        return failed(duplicates.sql(), duplicates.errorText());
    for (duplicates.first(); !duplicates.eof(); duplicates.next())
        add(IntegrityFinding::Severity::Error, table, duplicates.text(u"定单号"_s),
            u"编号 %1 重复：有%2行"_s.arg(duplicates.text(u"编号"_s), duplicates.text(u"n"_s)));

    // The catalogue writes an order's number and lines before order entry writes the order row;
    // an order that was never saved keeps them. That is allowed, so it is only shown.
    Query perOrder(m_db, u"select 定单号, count(*) as n from dingdanshujubiao group by 定单号"_s);
    if (!perOrder.exec())
        return failed(perOrder.sql(), perOrder.errorText());
    QHash<QString, int> counts;
    for (perOrder.first(); !perOrder.eof(); perOrder.next())
        counts.insert(perOrder.text(u"定单号"_s), int(perOrder.integer(u"n"_s)));
    for (const QString &orderNo : sortedOrders(counts.keys())) {
        if (orderNo.isEmpty())
            add(IntegrityFinding::Severity::Error, table, QString(),
                u"有%1行服务项目没有定单号"_s.arg(counts.value(orderNo)));
        else if (!m_orders.contains(orderNo) && m_hadOrderRow.contains(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"有%1行服务项目和交款或合同记录，但没有定单"_s.arg(counts.value(orderNo)));
        else if (!m_orders.contains(orderNo))
            add(IntegrityFinding::Severity::Information, table, orderNo,
                u"有%1行服务项目（含占位行），但没有定单：定单尚未保存或已放弃"_s.arg(counts.value(orderNo)));
    }
    return true;
}

bool IntegrityCheck::checkChildRows()
{
    // Allocations and expense lines are written only for saved orders and deleted with them.
    for (const QString &table :
         {u"dingdanwupinbiao"_s, u"dingdanhuacaibiao"_s, u"renyuanfenpeibiao"_s, u"dingdanzhichufeiyongbiao"_s}) {
        Query query(m_db, u"select 定单号, count(*) as n from "_s + table + u" group by 定单号"_s);
        if (!query.exec())
            return failed(query.sql(), query.errorText());
        QHash<QString, int> counts;
        for (query.first(); !query.eof(); query.next())
            counts.insert(query.text(u"定单号"_s), int(query.integer(u"n"_s)));
        for (const QString &orderNo : sortedOrders(counts.keys())) {
            if (orderNo.isEmpty())
                add(IntegrityFinding::Severity::Error, table, QString(),
                    u"有%1行记录没有定单号"_s.arg(counts.value(orderNo)));
            else if (!m_orders.contains(orderNo))
                add(IntegrityFinding::Severity::Error, table, orderNo,
                    u"有%1行记录，但没有这个定单"_s.arg(counts.value(orderNo)));
        }
    }
    return true;
}

bool IntegrityCheck::checkPayments()
{
    const QString table = u"huankuanbiao"_s;
    Query payments(m_db, u"select 定单号, 状态, 交款类型 from huankuanbiao"_s);
    if (!payments.exec())
        return failed(payments.sql(), payments.errorText());
    QMap<QString, QStringList> states; // order → distinct states, in the order met
    QHash<QString, int> counts;
    QHash<QString, int> deposits;
    for (payments.first(); !payments.eof(); payments.next()) {
        const QString orderNo = payments.text(u"定单号"_s);
        const QString state = payments.text(u"状态"_s);
        ++counts[orderNo];
        if (payments.text(u"交款类型"_s) == PaymentKind::Deposit)
            ++deposits[orderNo];
        QStringList &list = states[orderNo];
        if (!list.contains(state))
            list.append(state);
    }
    for (const QString &orderNo : sortedOrders(counts.keys())) {
        const QStringList &list = states[orderNo];
        for (const QString &state : list) {
            if (!PaymentStates.contains(state))
                add(IntegrityFinding::Severity::Error, table, orderNo,
                    u"交款记录的状态%1不是%2"_s.arg(quoted(state), quotedList(PaymentStates, u"或"_s)));
        }
        if (list.size() > 1) {
            QStringList shown;
            for (const QString &state : list)
                shown << quoted(state);
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"同一定单的交款记录状态不一致：%1"_s.arg(shown.join(u"、"_s)));
        }
        if (orderNo.isEmpty())
            add(IntegrityFinding::Severity::Error, table, QString(),
                u"有%1笔交款记录没有定单号"_s.arg(counts.value(orderNo)));
        else if (!m_orders.contains(orderNo))
            // Deleting an order keeps its payments on purpose.
            add(IntegrityFinding::Severity::Information, table, orderNo,
                u"定单已删除，保留了%1笔交款记录"_s.arg(counts.value(orderNo)));
        else if (!m_confirmed.contains(orderNo))
            // Payments begin with the confirmation; a reservation holding some has taken the number
            // of a deleted order that kept them.
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"未确认的定单有%1笔交款记录，它们属于已删除的同号定单"_s.arg(counts.value(orderNo)));
        else if (deposits.value(orderNo) > 1)
            // Confirming writes the one deposit; a second means two orders share this number.
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"有%1笔定金交款记录，每个定单只能有一笔"_s.arg(deposits.value(orderNo)));
    }
    for (const QString &orderNo : sortedOrders(QStringList(m_confirmed.cbegin(), m_confirmed.cend()))) {
        if (!deposits.contains(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo, u"已生效的定单没有定金交款记录"_s);
    }

    // A payment of the whole rest settles the order; a signed amount changed later leaves it
    // settled until the payments window opens it again, so this is shown, not counted.
    Query settled(m_db, u"select h.定单号, sum(h.交款金额) as paid, max(o.签单金额) as signed from huankuanbiao h "
                        u"join dingdanbiao o on o.定单号 = h.定单号 where h.状态 = :settled group by h.定单号"_s);
    if (!settled.bind(u"settled"_s, PaymentState::Settled).exec())
        return failed(settled.sql(), settled.errorText());
    QMap<QString, std::pair<double, double>> amounts;
    for (settled.first(); !settled.eof(); settled.next())
        amounts.insert(settled.text(u"定单号"_s), {settled.number(u"paid"_s), settled.number(u"signed"_s)});
    for (const QString &orderNo : sortedOrders(amounts.keys())) {
        const auto [paid, signedAmount] = amounts.value(orderNo);
        if (differs(paid, signedAmount))
            add(IntegrityFinding::Severity::Information, table, orderNo,
                u"状态为“%1”，但已交 %2 与签单金额 %3 不符"_s.arg(PaymentState::Settled, formatNumber(paid),
                                                                  formatNumber(signedAmount)));
    }
    return true;
}

bool IntegrityCheck::checkContracts()
{
    const QString table = u"hetongbiao"_s;
    Query contracts(m_db, u"select 定单号, "_s + ContractState::Columns.join(u", "_s) + u" from hetongbiao"_s);
    if (!contracts.exec())
        return failed(contracts.sql(), contracts.errorText());
    QHash<QString, int> counts;
    QMap<QString, QStringList> badValues;
    for (contracts.first(); !contracts.eof(); contracts.next()) {
        const QString orderNo = contracts.text(u"定单号"_s);
        ++counts[orderNo];
        for (const QString &column : ContractState::Columns) {
            const QString value = contracts.text(column);
            if (!ContractStates.contains(value)) {
                const QString text =
                    u"%1为%2，应为%3"_s.arg(column, quoted(value), quotedList(ContractStates, u"或"_s));
                if (!badValues[orderNo].contains(text))
                    badValues[orderNo].append(text);
            }
        }
    }
    for (const QString &orderNo : sortedOrders(counts.keys())) {
        if (orderNo.isEmpty()) {
            add(IntegrityFinding::Severity::Error, table, QString(),
                u"有%1行合同状态记录没有定单号"_s.arg(counts.value(orderNo)));
            continue;
        }
        if (counts.value(orderNo) > 1)
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"有%1行合同状态记录，每个定单只能有一行"_s.arg(counts.value(orderNo)));
        for (const QString &text : badValues.value(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo, text);
        if (!m_orders.contains(orderNo))
            // Deleting an order keeps its contract states on purpose.
            add(IntegrityFinding::Severity::Information, table, orderNo, u"定单已删除，保留了合同状态记录"_s);
        else if (!m_confirmed.contains(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"未确认的定单有合同状态记录，它属于已删除的同号定单"_s);
    }
    for (const QString &orderNo : sortedOrders(QStringList(m_confirmed.cbegin(), m_confirmed.cend()))) {
        if (!counts.contains(orderNo))
            add(IntegrityFinding::Severity::Error, table, orderNo, u"已生效的定单没有合同状态记录"_s);
    }
    return true;
}

bool IntegrityCheck::checkHostBookings()
{
    const QString table = u"zhuchibiao"_s;
    Query bookings(m_db, u"select 定单号, 名称, 状态, 上午场数, 下午场数 from zhuchibiao order by 定单号, 名称"_s);
    if (!bookings.exec())
        return failed(bookings.sql(), bookings.errorText());
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        const QString orderNo = bookings.text(u"定单号"_s);
        const QString host = quoted(bookings.text(u"名称"_s));
        const QString state = bookings.text(u"状态"_s);
        const QString morning = bookings.text(u"上午场数"_s);
        const QString afternoon = bookings.text(u"下午场数"_s);
        if (!BookingStates.contains(state)) {
            add(IntegrityFinding::Severity::Error, table, orderNo,
                u"主持人%1的档期状态%2不是%3"_s.arg(host, quoted(state), quotedList(BookingStates, u"或"_s)));
        } else if (state == BookingState::Effective) {
            // A confirmed booking takes exactly one half day.
            const bool oneSlot =
                (morning == "1"_L1 && afternoon == "0"_L1) || (morning == "0"_L1 && afternoon == "1"_L1);
            if (!oneSlot)
                add(IntegrityFinding::Severity::Error, table, orderNo,
                    u"主持人%1的生效档期上午场数为%2、下午场数为%3，应恰好有一个为1"_s.arg(host, quoted(morning),
                                                                                           quoted(afternoon)));
        } else {
            // A booking made while the order is entered has no half day yet (both 0).
            const bool valid = (morning == "0"_L1 || morning == "1"_L1) && (afternoon == "0"_L1 || afternoon == "1"_L1)
                               && !(morning == "1"_L1 && afternoon == "1"_L1);
            if (!valid)
                add(IntegrityFinding::Severity::Error, table, orderNo,
                    u"主持人%1的预定档期上午场数为%2、下午场数为%3，应为0或1且不能同时为1"_s.arg(host, quoted(morning),
                                                                                                 quoted(afternoon)));
        }
        if (orderNo.isEmpty()) {
            add(IntegrityFinding::Severity::Error, table, QString(), u"主持人%1的档期没有定单号"_s.arg(host));
        } else if (!m_orders.contains(orderNo)) {
            if (state == BookingState::Tentative)
                add(IntegrityFinding::Severity::Information, table, orderNo,
                    u"主持人%1的预定档期属于尚未保存的定单"_s.arg(host));
            else
                add(IntegrityFinding::Severity::Error, table, orderNo, u"主持人%1的档期没有对应的定单"_s.arg(host));
        }
    }
    return true;
}

bool IntegrityCheck::checkUsers()
{
    Query users(m_db, u"select 用户名, 门店编号, 权限 from userbiao order by 门店编号, 用户名"_s);
    if (!users.exec())
        return failed(users.sql(), users.errorText());
    for (users.first(); !users.eof(); users.next()) {
        const QString role = users.text(u"权限"_s);
        if (!Roles.contains(role))
            add(IntegrityFinding::Severity::Error, u"userbiao"_s, QString(),
                u"用户%1（门店%2）的权限%3无效，应为0到3或空"_s.arg(quoted(users.text(u"用户名"_s)),
                                                                    users.text(u"门店编号"_s), quoted(role)));
    }
    return true;
}

Result<QList<StockBalance>> IntegrityCheck::stockBalances(TDataModule1 &db)
{
    Query stock(db, u"select k.物品名称, k.数量, "
                    u"(select sum(c.数量) from caigoumingxibiao c where c.物品名称 = k.物品名称) as bought, "
                    u"(select sum(w.数量) from dingdanwupinbiao w where w.物品名称 = k.物品名称) as goods, "
                    u"(select sum(h.数量) from dingdanhuacaibiao h where h.物品名称 = k.物品名称) as flowers "
                    u"from kucunbiao k order by k.物品名称"_s);
    if (!stock.exec())
        return databaseFailure(stock.sql() + u" -- "_s + stock.errorText(), stock.errorText());
    QList<StockBalance> balances;
    for (stock.first(); !stock.eof(); stock.next())
        balances.append({stock.text(u"物品名称"_s), stock.number(u"数量"_s), stock.number(u"bought"_s),
                         stock.number(u"goods"_s) + stock.number(u"flowers"_s)});
    return balances;
}

// Stock comes in only through purchases and leaves through allocations, and removing an
// allocation puts it back; so an item's stock is what was bought less what orders hold now.
// The program's own rules let it differ (a deleted order keeps the goods it was given, goods
// allocated before the item was first bought took nothing from stock), so a difference is shown,
// not counted.
bool IntegrityCheck::checkStock()
{
    const Result<QList<StockBalance>> balances = stockBalances(m_db);
    if (!balances) {
        m_error = balances.message();
        return false;
    }
    for (const StockBalance &balance : balances.value()) {
        if (differs(balance.onHand, balance.bought - balance.held))
            add(IntegrityFinding::Severity::Information, u"kucunbiao"_s, QString(),
                u"物品%1的库存 %2 与采购 %3 减去定单现有分配 %4 不符"_s.arg(
                    quoted(balance.item), formatNumber(balance.onHand), formatNumber(balance.bought),
                    formatNumber(balance.held)));
    }
    return true;
}
