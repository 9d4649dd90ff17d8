// zuva_bench lists: how quickly the order lists answer on a shop chain's history. A database of
// 100,000 orders with 500,000 lines, their payments, expense lines, staff and host bookings over
// 20 shops is built once and kept; then each list the effective-order, lost-order and contract
// windows load, the statements that open one order, and the profit of an order and of each month
// are timed through the program's own path and as the same statement on a bare QSqlQuery, side
// by side, with the plan the database chose for each.
//
// The sweeps write: every run of one is made inside a transaction that is rolled back, so the
// kept database stays as it was built and every run (and every later start) measures the same.

#include "BenchCommand.h"

#include "app/Clock.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "finance/OrderProfit.h"
#include "orders/EffectiveOrderList.h"
#include "stats/OrderStatistics.h"
#include "stats/StaffStatistics.h"
#include "stats/WeddingCalendar.h"
#include "widgets/WindowKit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Raise whenever the generated data changes, so a kept database of the old kind is built again.
constexpr int GeneratorVersion = 2;
// Order numbers run from 1 to this count. The opened order is the smallest one above 50000 with
// staff rows, so a count below that leaves no such order to open.
constexpr int OrderCount = 100000;
// The number mark written for each order records this value as its highest line number, and the
// build message prints one more than this to include the placeholder.
constexpr int LinesPerOrder = 4; // besides the placeholder line 编号 0: 500,000 lines in all
// Shop ids come from shopId, so 20 gives "01" to "20". The benchmark relies on shop "05" and on
// shopId(0) being "01", so this must stay at 5 or more.
constexpr int ShopCount = 20;

// This table is created last, inside the generator's own transaction, and holds GeneratorVersion.
// Finding it with the current version means a complete build was committed, which is how
// hasCurrentData decides to keep the database.
const QString MarkerTable = u"zuva_bench_lists"_s;

// Converts the elapsed nanoseconds to fractional milliseconds, e.g. 2,500,000 ns gives 2.5.
double ms(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Takes the list by value, so sorting does not reorder the caller's samples. For an even count it
// picks the upper middle value: [1,2,3,4] sorted gives index 2, i.e. 3. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Pads to at least two digits: index 0 gives "01" and index 4 gives "05". Width is only a minimum,
// so index 99 would give "100".
QString shopId(int index) { return u"%1"_s.arg(index + 1, 2, 10, QChar(u'0')); }

// ---- the generator ------------------------------------------------------------------------

const QStringList Surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s,   u"赵"_s,
                           u"吴"_s, u"周"_s, u"徐"_s, u"孙"_s, u"马"_s, u"朱"_s, u"胡"_s,   u"郭"_s,
                           u"何"_s, u"高"_s, u"林"_s, u"罗"_s, u"郑"_s, u"梁"_s, u"谢"_s,   u"宋"_s,
                           u"唐"_s, u"许"_s, u"韩"_s, u"冯"_s, u"邓"_s, u"曹"_s, u"欧阳"_s, u"司马"_s};
// Like the other word lists, this one is indexed with random.bounded(size()), so it may grow or
// shrink but must never be empty. Any change alters the generated rows.
const QStringList GroomNames{u"伟"_s,   u"强"_s,   u"磊"_s,   u"军"_s,   u"洋"_s,   u"勇"_s,   u"杰"_s,
                             u"涛"_s,   u"明"_s,   u"超"_s,   u"建国"_s, u"志强"_s, u"俊杰"_s, u"浩然"_s,
                             u"子轩"_s, u"宇航"_s, u"文博"_s, u"嘉豪"_s, u"天翔"_s, u"晓东"_s, u"海涛"_s,
                             u"建华"_s, u"鹏飞"_s, u"凯"_s,   u"翔"_s,   u"家乐"_s};
const QStringList BrideNames{u"芳"_s,   u"娜"_s,   u"敏"_s,   u"静"_s,   u"丽"_s,   u"艳"_s,   u"娟"_s,   u"霞"_s,
                             u"婷婷"_s, u"秀英"_s, u"雨桐"_s, u"欣怡"_s, u"梓涵"_s, u"诗琪"_s, u"佳怡"_s, u"晓燕"_s,
                             u"美玲"_s, u"雪"_s,   u"琳"_s,   u"思雨"_s, u"梦瑶"_s, u"慧敏"_s, u"倩"_s,   u"颖"_s};
const QStringList Hotels{u"香格里拉大酒店"_s, u"洲际酒店"_s,     u"梅地亚宾馆"_s, u"华辰国际饭店"_s,   u"柏悦酒店"_s,
                         u"金石滩宾馆"_s,     u"海景花园酒店"_s, u"君悦酒店"_s,   u"开元名都大酒店"_s, u"望湖宾馆"_s};
const QStringList Places{u"金色大厅"_s, u"牡丹厅"_s, u"玫瑰厅"_s, u"云端厅"_s, u"草坪"_s};
const QStringList HowCame{u"朋友介绍"_s, u"网络广告"_s, u"路过"_s, u"婚博会"_s, u"老客户"_s};
const QStringList Streets{u"中山路"_s, u"人民路"_s, u"解放大街"_s, u"长江路"_s, u"黄河路"_s, u"文一路"_s};

// A priced item an order line can take. A price under 1000 gets a random quantity of 1 to 8;
// dearer items always get quantity 1.
struct LineKind {
    QString category, detail, name;
    double price;
};
// The costs booked on an order: allocations write the first three kinds, staff type the rest.
struct CostKind {
    // An empty kind is written as SQL null for 支出类别, and an empty category writes a null quantity
    // instead of 1.
    QString kind, category, name;
    // Exclusive upper bound in cents. The amount is drawn from 1 to maxCents-1 and divided by 100,
    // so 30000 gives at most 299.99.
    int maxCents;
};
// Each expense line picks one of these uniformly from costRandom.
const QList<CostKind> CostKinds{
    {u"耗材支出"_s, u"耗材"_s, u"彩带"_s, 30000},    {u"花材支出"_s, u"鲜花"_s, u"红玫瑰"_s, 150000},
    {u"人员支出"_s, u"主持人"_s, u"张明"_s, 250000}, {u"交通费"_s, QString(), QString(), 50000},
    {QString(), QString(), QString(), 20000},
};

// The category decides two things: venue lines (isVenueCategory) get the order's discount, and
// host lines (isHostCategory) also write a host booking. Both 主持人 entries therefore produce
// bookings, under the host's name.
const QList<LineKind> LineKinds{
    {u"A婚车"_s, u"头车"_s, u"劳斯莱斯幻影"_s, 8800},  {u"A婚车"_s, u"跟车"_s, u"奔驰E级"_s, 500},
    {u"B鲜花"_s, u"手捧花"_s, u"红玫瑰手捧花"_s, 380}, {u"C场地布置"_s, u"主舞台"_s, u"欧式主舞台"_s, 3800},
    {u"c场地布置"_s, u"路引"_s, u"水晶路引"_s, 80},    {u"C场地布置"_s, u"背景"_s, u"梦幻纱幔背景"_s, 1500},
    {u"D化妆"_s, u"新娘妆"_s, u"新娘晨妆"_s, 800},     {u"E摄影"_s, u"摄影"_s, u"双机摄影"_s, 2200},
    {u"F摄像"_s, u"摄像"_s, u"双机位摄像"_s, 2800},    {u"主持人"_s, u"主持人"_s, u"张明"_s, 2000},
    {u"主持人"_s, u"主持人"_s, u"李婷"_s, 2400},
};

// A prepared insert, executed once per row with positional values.
class Inserter {
public:
    // Builds one "?" per column, so columns {a,b} give "insert into T (a,b) values (?,?)". A
    // failed prepare keeps m_ok false with the table named in the error, so every later add
    // returns false.
    Inserter(const QSqlDatabase &connection, const QString &table, const QStringList &columns)
        : m_query(connection)
    {
        QStringList marks;
        marks.fill(u"?"_s, columns.size());
        m_ok = m_query.prepare(u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values ("_s
                               + marks.join(u',') + u')');
        if (!m_ok)
            m_error = table + u": "_s + m_query.lastError().text();
    }

    // Values are bound positionally in the order given, so each list must match the constructor's
    // columns in count and order. After the first failure the inserter stays failed: later calls
    // return false without executing, and the first error is kept.
    bool add(const QVariantList &values)
    {
        if (!m_ok)
            return false;
        for (const QVariant &value : values)
            m_query.addBindValue(SqlDialect::boundValue(value));
        m_ok = m_query.exec();
        if (!m_ok)
            m_error = m_query.lastError().text();
        return m_ok;
    }
    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

private:
    // Prepared once in the constructor and executed again for every row.
    QSqlQuery m_query;
    // False until prepare succeeds; it turns false for good on the first failed exec.
    bool m_ok = false;
    QString m_error;
};

// Builds eleven digits from a three-digit prefix and eight zero-padded digits, so a draw of 1234
// gives the tail "00001234". Each call draws twice from the shared generator, so adding or
// removing a call shifts every later value.
QString phone(QRandomGenerator &random)
{
    static const char *const prefixes[] = {"139", "138", "137", "136", "135", "158", "159", "186", "188", "150"};
    return QString::fromLatin1(prefixes[random.bounded(10)])
           + u"%1"_s.arg(random.bounded(100000000), 8, 10, QChar(u'0'));
}

// Per-table counts of successful inserts. dingdanshujubiao counts both placeholder rows and real
// lines, and huankuanbiao counts one or two rows per confirmed order.
struct Built {
    bool ok = false;
    QString error;
    // Keyed by table name; printed in hash order, which is not the order of insertion.
    QHash<QString, qint64> rows;
};

// Every table the lists read, in one transaction: shops, orders and their lines, host bookings,
// payments and contract rows of confirmed orders, staff assignments and the line-number marks.
Built generate(TDataModule1 &db, const QDate &today)
{
    Built built;
    // Every row goes in one write transaction, so a failure commits nothing. The Transaction
    // destructor rolls back on the early returns below.
    Transaction transaction(db, Transaction::Mode::Write);
    if (!transaction.isActive()) {
        built.error = transaction.errorText();
        return built;
    }
    const QSqlDatabase c = db.connection();
    Inserter shops(c, u"fendianbiao"_s, {u"门店编号"_s, u"分店地址"_s, u"联系人"_s, u"电话"_s});
    Inserter orders(c, u"dingdanbiao"_s,
                    {u"定单号"_s,   u"新郎"_s,     u"新娘"_s,       u"新郎电话"_s, u"新娘电话"_s, u"新房地址"_s,
                     u"娘家地址"_s, u"委托人"_s,   u"委托人电话"_s, u"接待员"_s,   u"接待电话"_s, u"预定酒店"_s,
                     u"典礼位置"_s, u"定单日期"_s, u"进店日期"_s,   u"婚礼日期"_s, u"典礼时间"_s, u"来店方式"_s,
                     u"费用总计"_s, u"折扣率"_s,   u"折扣授权人"_s, u"签单金额"_s, u"定金"_s,     u"备注"_s,
                     u"门店编号"_s, u"定单状态"_s, u"状态"_s});
    Inserter lines(c, u"dingdanshujubiao"_s,
                   {u"定单号"_s, u"编号"_s, u"服务分类"_s, u"详细分类"_s, u"名称"_s, u"数量"_s, u"签单单价"_s,
                    u"签单总价"_s, u"婚礼日期"_s, u"定单日期"_s, u"典礼时间"_s, u"门店编号"_s, u"备注"_s,
                    u"图片位置"_s});
    Inserter placeholders(c, u"dingdanshujubiao"_s, {u"定单号"_s, u"编号"_s});
    Inserter marks(c, u"dingdanbianhaobiao"_s, {u"定单号"_s, u"最大编号"_s});
    Inserter hosts(
        c, u"zhuchibiao"_s,
        {u"定单号"_s, u"名称"_s, u"婚礼日期"_s, u"典礼时间"_s, u"定单日期"_s, u"上午场数"_s, u"下午场数"_s, u"状态"_s});
    Inserter payments(c, u"huankuanbiao"_s,
                      {u"定单号"_s, u"新郎"_s, u"新娘"_s, u"婚礼日期"_s, u"签单金额"_s, u"交款类型"_s, u"交款金额"_s,
                       u"收款日期"_s, u"经办人"_s, u"门店编号"_s, u"状态"_s});
    // Each contract row carries one signed or unsigned value per column of ContractState::Columns,
    // filled at the loop further down.
    Inserter contracts(c, u"hetongbiao"_s, QStringList{u"定单号"_s} + ContractState::Columns);
    Inserter staff(c, u"renyuanfenpeibiao"_s,
                   {u"定单号"_s, u"职务"_s, u"姓名"_s, u"联系方式"_s, u"费用"_s, u"工作日期"_s, u"工作时间"_s,
                    u"备注"_s, u"状态"_s});
    Inserter expenses(c, u"dingdanzhichufeiyongbiao"_s,
                      {u"定单号"_s, u"支出类别"_s, u"分类"_s, u"名称"_s, u"数量"_s, u"金额"_s, u"经办人"_s, u"日期"_s,
                       u"门店编号"_s});
    // Checked before generating, so a failed prepare skips all loops, and again after them to
    // report the first failure.
    const QList<const Inserter *> all{&shops, &orders,   &lines,     &placeholders, &marks,
                                      &hosts, &payments, &contracts, &staff,        &expenses};
    // Counts a row only when the insert succeeded and passes ok on unchanged, so calls chain with
    // && and stop at the first failure.
    auto count = [&](const QString &table, bool ok) {
        built.rows[table] += ok ? 1 : 0;
        return ok;
    };

    // A fixed seed gives the same states, names and amounts on every build. All dates are taken
    // relative to today, though, so a build on another day shifts every date.
    QRandomGenerator random(20260501);
    // Expense lines draw from their own sequence, so every other table holds what it held before.
    QRandomGenerator costRandom(20260502);
    // False if any inserter failed to prepare. The loops then do nothing, and the check after them
    // returns that inserter's error.
    bool ok = std::all_of(all.begin(), all.end(), [](const Inserter *i) { return i->ok(); });
    for (int s = 0; ok && s < ShopCount; ++s)
        ok = count(u"fendianbiao"_s,
                   shops.add({shopId(s), u"杭州市%1%2号"_s.arg(Streets.at(s % Streets.size())).arg(s + 1),
                              u"店长%1"_s.arg(s + 1), phone(random)}));

    // The wedding offset spans -3285 to +365 days around today.
    const int daysBack = 9 * 365, daysAhead = 365; // ten years of weddings, one of them still to come
    for (int orderNo = 1; ok && orderNo <= OrderCount; ++orderNo) {
        const QString shop = shopId(int(random.bounded(ShopCount)));
        // A draw of 0 gives today-3285 days, 3285 gives today, and 3650 gives today+365.
        const QDate wedding = today.addDays(qint64(random.bounded(daysBack + daysAhead + 1)) - daysBack);
        // Ordered between 30 and 364 days before the wedding.
        const QDate ordered = wedding.addDays(-qint64(random.bounded(30, 365)));
        // Hour 9 to 17, minute 0, 15, 30 or 45.
        const QTime ceremony(random.bounded(9, 18), random.bounded(4) * 15);
        // Roll 0 to 99 chooses the state. Past weddings get 5% reserved, 60% effective, 15%
        // modified and 20% unviewed; future weddings get 25% reserved, 55% effective and 20%
        // modified.
        const int roll = int(random.bounded(100));
        QString state, viewed;
        if (wedding >= today) {
            // Weddings to come: a quarter still reservations; the rest effective, some changed since.
            state = roll < 25 ? OrderState::Reserved : roll < 80 ? OrderState::Effective : OrderState::Modified;
            if (state != OrderState::Reserved)
                viewed = random.bounded(100) < 60 ? ViewedState::Unviewed : ViewedState::Viewed;
        } else if (roll < 5) {
            state = OrderState::Reserved; // never confirmed
        } else if (roll < 80) {
            state = roll < 65 ? OrderState::Effective : OrderState::Modified;
            viewed = ViewedState::Viewed;
        } else {
            // Never opened before the day: lost, except for the last days the sweep has not yet seen.
            state = wedding >= today.addDays(-3) ? OrderState::Effective : OrderState::Lost;
            viewed = ViewedState::Unviewed;
        }
        // Only confirmed orders get payments, contracts and staff rows, and only their host
        // bookings count sessions.
        const bool confirmed = state != OrderState::Reserved;
        const QString groom =
            Surnames.at(random.bounded(Surnames.size())) + GroomNames.at(random.bounded(GroomNames.size()));
        const QString bride =
            Surnames.at(random.bounded(Surnames.size())) + BrideNames.at(random.bounded(BrideNames.size()));
        // One receptionist per shop. It is also written as the handler of payments and expenses.
        const QString receptionist = u"接待%1"_s.arg(shop);

        // Written before the lines: the placeholder line with 编号 0 and the mark holding the
        // highest number. The open-order line list leaves out 编号 0.
        ok = count(u"dingdanshujubiao"_s, placeholders.add({orderNo, 0}))
             && count(u"dingdanbianhaobiao"_s, marks.add({orderNo, LinesPerOrder}));
        double total = 0, venue = 0;
        for (int lineNo = 1; ok && lineNo <= LinesPerOrder; ++lineNo) {
            const LineKind &kind = LineKinds.at(random.bounded(LineKinds.size()));
            // Items under 1000 get a quantity of 1 to 8; e.g. 380 × 3 gives a line total of 1140.
            const int quantity = kind.price < 1000 ? int(random.bounded(1, 9)) : 1;
            const double lineTotal = kind.price * quantity;
            total += lineTotal;
            // Only the venue part is discounted later, so it is summed apart from the total.
            if (isVenueCategory(kind.category))
                venue += lineTotal;
            ok = count(u"dingdanshujubiao"_s, lines.add({orderNo, lineNo, kind.category, kind.detail, kind.name,
                                                         quantity, kind.price, lineTotal, wedding, ordered, ceremony,
                                                         shop, lineNo == 1 ? u"提前一天布置"_s : QString(),
                                                         u"media/%1/%2.jpg"_s.arg(kind.category, kind.name)}));
            if (ok && isHostCategory(kind.category)) {
                // The session column set to 1 follows the half-day that
                // HalfDaySlot::noonHourInMorning gives for the ceremony time. Unconfirmed orders
                // book zero sessions in a tentative state.
                const bool afternoon = HalfDaySlot::noonHourInMorning(ceremony) == HalfDay::Afternoon;
                ok = count(u"zhuchibiao"_s, hosts.add({orderNo, kind.name, wedding, ceremony, ordered,
                                                       confirmed && !afternoon ? 1 : 0, confirmed && afternoon ? 1 : 0,
                                                       confirmed ? BookingState::Effective : BookingState::Tentative}));
            }
        }
        // 30% of orders get 90 (a 10% discount on venue lines); the rest get 100.
        const int discount = random.bounded(100) < 30 ? 90 : 100;
        // A total of 5000 with 3800 of venue at 90 gives 5000 - 3800 + 3420 = 4620.
        const double signedAmount = total - venue + venue * discount / 100.0;
        // 1000 to 5000 in whole thousands for confirmed orders, 0 for reservations.
        const double deposit = confirmed ? 1000.0 * random.bounded(1, 6) : 0.0;
        // The order row is written after its lines because only the line loop knows the total and
        // the signed amount. Its values follow the column list of the orders inserter one for one.
        ok =
            ok
            && count(u"dingdanbiao"_s,
                     orders.add(
                         {orderNo,
                          groom,
                          bride,
                          phone(random),
                          phone(random),
                          u"杭州市%1%2号"_s.arg(Streets.at(random.bounded(Streets.size()))).arg(random.bounded(1, 500)),
                          u"杭州市%1%2号"_s.arg(Streets.at(random.bounded(Streets.size()))).arg(random.bounded(1, 500)),
                          QString(groom.left(1) + u"建国"_s),
                          phone(random),
                          receptionist,
                          phone(random),
                          Hotels.at(random.bounded(Hotels.size())),
                          Places.at(random.bounded(Places.size())),
                          ordered,
                          ordered.addDays(-qint64(random.bounded(3))),
                          wedding,
                          ceremony,
                          HowCame.at(random.bounded(HowCame.size())),
                          total,
                          discount,
                          discount < 100 ? u"店长"_s : QString(),
                          signedAmount,
                          deposit,
                          QString(),
                          shop,
                          state,
                          viewed}));
        // Two to five costs, written as allocations are: dated the order day, in the order's shop.
        for (int n = int(costRandom.bounded(2, 6)); ok && n > 0; --n) {
            // Drawn from costRandom, so the number and kind of expense lines never shift the main
            // sequence.
            const CostKind &cost = CostKinds.at(costRandom.bounded(CostKinds.size()));
            // Stored as a two-decimal string: a draw of 12345 cents gives "123.45".
            const QString amount = QString::number(costRandom.bounded(1, cost.maxCents) / 100.0, 'f', 2);
            ok = count(u"dingdanzhichufeiyongbiao"_s,
                       expenses.add({orderNo, cost.kind.isEmpty() ? QVariant() : QVariant(cost.kind), cost.category,
                                     cost.name, cost.category.isEmpty() ? QVariant() : QVariant(1), amount,
                                     receptionist, ordered, shop}));
        }
        // Reservations end here, with lines, bookings and expenses but no payments, contract or
        // staff.
        if (!ok || !confirmed)
            continue;
        // Half of confirmed orders are settled. Both of an order's payment rows share the same
        // state.
        const bool settled = random.bounded(2) == 0;
        const QString paidState = settled ? PaymentState::Settled : PaymentState::Open;
        ok = count(u"huankuanbiao"_s, payments.add({orderNo, groom, bride, wedding, signedAmount, PaymentKind::Deposit,
                                                    deposit, ordered, receptionist, shop, paidState}));
        // A settled order also pays the rest, dated three days before the wedding or today,
        // whichever is earlier. A past wedding on day W gets W-3; a future one gets today.
        if (ok && settled)
            ok = count(u"huankuanbiao"_s,
                       payments.add({orderNo, groom, bride, wedding, signedAmount, u"补交款"_s, signedAmount - deposit,
                                     std::min(today, wedding.addDays(-3)), receptionist, shop, paidState}));
        // Begins with the order number, followed by one value per contract column, matching the
        // inserter's column list.
        QVariantList contract{orderNo};
        for (qsizetype i = 0; i < ContractState::Columns.size(); ++i)
            contract << (random.bounded(2) ? ContractState::Signed : ContractState::Unsigned);
        ok = ok && count(u"hetongbiao"_s, contracts.add(contract));
        // Every third order gets two staff rows, a supervisor at 300 and a make-up artist at 500,
        // named by position plus orderNo % 7 + 1. For order 9 that is 督导3 and 化妆师3.
        if (ok && orderNo % 3 == 0) {
            for (const auto &[position, fee] : {std::pair{u"督导"_s, 300}, std::pair{u"化妆师"_s, 500}}) {
                ok = ok
                     && count(u"renyuanfenpeibiao"_s,
                              staff.add({orderNo, position, QString(position + QString::number(orderNo % 7 + 1)),
                                         phone(random), fee, wedding, ceremony, QString(),
                                         wedding < today ? PaymentState::Settled : QString()}));
            }
        }
    }
    // Returning here rolls the whole build back, and the error is that of the first inserter in
    // the list that failed.
    for (const Inserter *inserter : all) {
        if (!inserter->ok()) {
            built.error = inserter->error();
            return built;
        }
    }
    // The marker goes in the same transaction as the rows, so it exists only once every row has
    // committed.
    ok = ok && execute(db, u"create table "_s + MarkerTable + u" (version integer)"_s)
         && execute(db, u"insert into "_s + MarkerTable + u" (version) values (:v)"_s, {{u"v"_s, GeneratorVersion}});
    // A failed marker write and a failed commit share this message, with the transaction's error
    // text.
    if (!ok || !transaction.commit()) {
        built.error = u"could not write the generated rows: "_s + transaction.errorText();
        return built;
    }
    // Fresh statistics, as a database in use would have.
    execute(db, u"analyze"_s);
    // Reached only after a successful commit.
    built.ok = true;
    return built;
}

bool hasCurrentData(TDataModule1 &db)
{
    // Case-insensitive so the table name matches however the server reports it. Without the table
    // the data counts as missing.
    if (!db.connection().tables().contains(MarkerTable, Qt::CaseInsensitive))
        return false;
    Query marker(db, u"select max(version) as v from "_s + MarkerTable);
    // Data from another generator version counts as not current and is built again.
    return marker.exec() && marker.first() && marker.integer(u"v"_s) == GeneratorVersion;
}

// Opens the kept database, building it first when missing, of an older generator or asked for.
bool openDatabase(TDataModule1 &db, const QString &pgUrl, const QString &folder, bool rebuild, const QDate &today)
{
    DatabaseLocation location;
    if (pgUrl.isEmpty()) {
        QDir().mkpath(folder);
        // The version is part of the file name, e.g. orders-g2.db, so a new generator version
        // starts a fresh file and never reads the rows of an older one.
        const QString file = QDir(folder).filePath(u"orders-g%1.db"_s.arg(GeneratorVersion));
        if (rebuild) {
            // Removes the SQLite file together with its write-ahead and shared-memory side files,
            // so none of the old database survives into the rebuild.
            for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(file + suffix);
        }
        location = DatabaseLocation::sqliteFile(file);
    } else {
        // A server URL replaces the folder entirely; the folder is then not created.
        location = DatabaseLocation::parse(pgUrl, QString());
    }
    // Creates and migrates the schema as needed, so the generator always finds the tables it
    // inserts into.
    if (const Status opened = db.open(location, {.createIfMissing = true, .migrate = true}); !opened) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(location.displayName()), qPrintable(opened.message()));
        return false;
    }
    std::printf("database: %s (schema version %d)\n", qPrintable(location.displayName()), Schema::storedVersion(db));
    // Kept data is reused unless a rebuild was asked for, so repeated runs skip the long build.
    if (!rebuild && hasCurrentData(db)) {
        std::printf("  generated rows kept from an earlier run (--rebuild builds them again)\n");
        return true;
    }
    // A server database cannot be replaced by deleting a file, so its rows are cleared table by
    // table. The marker table is dropped so a build that fails later is not mistaken for current
    // data.
    if (location.isServer()) {
        // A server database is emptied of what an earlier generator wrote.
        for (const QString &table :
             {u"fendianbiao"_s, u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"dingdanbianhaobiao"_s, u"zhuchibiao"_s,
              u"huankuanbiao"_s, u"hetongbiao"_s, u"renyuanfenpeibiao"_s, u"dingdanzhichufeiyongbiao"_s})
            execute(db, u"delete from "_s + table);
        execute(db, u"drop table if exists "_s + MarkerTable);
    }
    // LinesPerOrder + 1 counts the placeholder line as well.
    std::printf("  building %d orders with %d lines each over %d shops ...\n", OrderCount, LinesPerOrder + 1,
                ShopCount);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const Built built = generate(db, today);
    if (!built.ok) {
        std::fprintf(stderr, "  building failed: %s\n", qPrintable(built.error));
        return false;
    }
    // Milliseconds divided by 1000, so printed in seconds.
    std::printf("  built in %.1f s:", ms(timer) / 1000);
    for (auto it = built.rows.constBegin(); it != built.rows.constEnd(); ++it)
        std::printf(" %s %lld;", qPrintable(it.key()), it.value());
    std::printf("\n");
    return true;
}

// ---- measuring ------------------------------------------------------------------------------

struct Statement {
    // Named parameters, written without the leading colon that runBare adds.
    QString sql;
    Bindings bindings;
};

// The statement on a bare QSqlQuery: prepare, bind, exec, and read every value of the first
// `limit` rows (all rows when negative). Returns the rows read, -1 on failure.
int runBare(const QSqlDatabase &connection, const Statement &statement, int limit = -1)
{
    // Forward-only, so Qt keeps no rows behind the cursor: the cheapest reading the bare side can
    // do.
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql))
        return -1;
    for (const auto &[name, value] : statement.bindings)
        query.bindValue(u':' + name, SqlDialect::boundValue(value));
    if (!query.exec()) {
        std::fprintf(stderr, "bare statement failed: %s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    int rows = 0;
    // Statements that return no rows, such as the sweeps, report their affected row count instead.
    if (!query.isSelect())
        return query.numRowsAffected();
    const int columns = query.record().count();
    // A limit of 0 reads nothing and a negative one reads everything. Every value is fetched so
    // the bare side pays the same conversion cost a grid pays.
    while ((limit < 0 || rows < limit) && query.next()) {
        for (int column = 0; column < columns; ++column)
            (void)query.value(column);
        ++rows;
    }
    return rows;
}

void printPlan(TDataModule1 &db, const Statement &statement)
{
    // PostgreSQL returns its plan as text lines, while SQLite returns rows of id, parent and
    // detail, so each is printed differently.
    const bool pg = db.dialect().backend() == SqlDialect::Backend::PostgreSql;
    QSqlQuery query(db.connection());
    query.prepare((pg ? u"explain "_s : u"explain query plan "_s) + statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bindValue(u':' + name, SqlDialect::boundValue(value));
    if (!query.exec()) {
        std::printf("      (no plan: %s)\n", qPrintable(query.lastError().text()));
        return;
    }
    // Maps each SQLite plan row id to its indent level.
    QHash<int, int> depth;
    while (query.next()) {
        if (pg) {
            std::printf("      %s\n", qPrintable(query.value(0).toString()));
            continue;
        }
        const int id = query.value(0).toInt();
        // A parent not seen before (such as 0) gives level 0. A row with id 5 whose parent 3 sits
        // at level 0 gets level 1 and two spaces of indent.
        const int level = depth.value(query.value(1).toInt(), -1) + 1;
        depth[id] = level;
        std::printf("      %*s%s\n", level * 2, "", qPrintable(query.value(3).toString()));
    }
}

// Each target has a millisecond limit in measure and a text in targetText, so any change must be
// made in both places.
enum class Target { RatioOnly, Shop, TypedPart, OpenOrder, Summary, Month };

// One line of the report: a label, a target, our path and the bare statements for the same work.
struct Case {
    const char *label;
    Target target;
    // Our path; returns the rows it holds for the grid (what the grid shows first).
    std::function<int()> ours;
    // The same statements, known once ours has run (the dataset keeps what it ran).
    std::function<QList<Statement>()> statements;
    bool writes = false; // run each repetition inside a transaction that is rolled back
    // The list's dataset, when the grid reads it a block at a time: its whole read is timed too.
    SharedDataset *dataset = nullptr;
};

// Medians in milliseconds. The "all" fields stay 0 unless the case's dataset still had unread
// rows.
struct Outcome {
    double oursMs = 0, bareMs = 0;
    int rows = 0;
    double oursAllMs = 0, bareAllMs = 0; // every row read, for a list read a block at a time
    int allRows = 0;
    // True when the ratio and the limit both hold.
    bool met = true;
};

const char *targetText(Target target)
{
    switch (target) {
    case Target::Shop:
        return "<=1.5x, <=10 ms";
    case Target::TypedPart:
        return "<=1.5x, <=25 ms";
    case Target::OpenOrder:
        return "<=1.5x, <=20 ms";
    case Target::Summary:
        return "<=1.5x, <=100 ms";
    case Target::Month:
        return "<=1.5x, <=50 ms";
    case Target::RatioOnly:
        break;
    }
    return "<=1.5x";
}

// Runs our path once to warm up and learn the statements, then the bare side once. After that the
// two alternate for runs rounds, and medians decide whether the target is met.
Outcome measure(TDataModule1 &db, const Case &c, int runs, bool plans)
{
    // The transaction is opened before the timer starts and destroyed after ms(timer) has been
    // read, so neither begin nor rollback is counted.
    auto timed = [&](const std::function<int()> &work, int &rows) {
        std::optional<Transaction> undo;
        if (c.writes)
            undo.emplace(db); // the destructor rolls the sweep back, after the clock stopped
        QElapsedTimer timer;
        timer.start();
        rows = work();
        return ms(timer);
    };
    Outcome outcome;
    int rows = 0;
    timed(c.ours, rows); // warm-up, and the statements become known
    // Read only after our path has run, because the datasets give back the statement they last
    // ran.
    const QList<Statement> statements = c.statements();
    // The bare side reads as many rows of the last (listing) statement as our grid holds.
    const int shown = rows;
    auto bare = [&] {
        int read = 0;
        // Every statement runs in full except the last, which reads only as many rows as our grid
        // held. The count returned is the last statement's.
        for (qsizetype i = 0; i < statements.size(); ++i)
            read = runBare(db.connection(), statements.at(i), i + 1 == statements.size() ? shown : -1);
        return read;
    };
    int bareRows = 0;
    timed(bare, bareRows);
    QList<double> oursTimes, bareTimes;
    // Alternating the two sides spreads cache and disk effects over both.
    for (int run = 0; run < runs; ++run) {
        oursTimes << timed(c.ours, rows);
        bareTimes << timed(bare, bareRows);
    }
    outcome.oursMs = median(oursTimes);
    outcome.bareMs = median(bareTimes);
    outcome.rows = rows;
    // The floor of 0.001 ms keeps a zero-time bare run from dividing by zero.
    const double ratio = outcome.oursMs / std::max(outcome.bareMs, 1e-3);
    // RatioOnly gets 1e9, so only its ratio can miss.
    const double limit = c.target == Target::Shop        ? 10
                         : c.target == Target::TypedPart ? 25
                         : c.target == Target::OpenOrder ? 20
                         : c.target == Target::Summary   ? 100
                         : c.target == Target::Month     ? 50
                                                         : 1e9;
    outcome.met = ratio <= 1.5 && outcome.oursMs <= limit;
    // Row mismatches are not reported for writing cases, since our sweep returns 0 while the bare
    // update returns the rows it changed.
    std::printf("  %-44s %7d %9.2f %9.2f %6.2fx  %-16s %s%s\n", c.label, rows, outcome.oursMs, outcome.bareMs, ratio,
                targetText(c.target), outcome.met ? "met" : "MISSED",
                bareRows == rows || c.writes ? "" : "  (bare read a different number of rows)");
    // Runs only when the list was read a block at a time and still has rows, so both sides are
    // also timed reading everything.
    if (c.dataset && c.dataset->hasUnreadRows()) {
        // The same list read to its last row, each way.
        const auto oursAll = [&] { return c.ours() < 0 ? -1 : (c.dataset->readToEnd(), c.dataset->rowCount()); };
        const auto bareAll = [&] {
            int read = 0;
            for (const Statement &statement : statements)
                read = runBare(db.connection(), statement);
            return read;
        };
        QList<double> oursAllTimes, bareAllTimes;
        int allBare = 0;
        for (int run = 0; run < runs; ++run) {
            oursAllTimes << timed(oursAll, outcome.allRows);
            bareAllTimes << timed(bareAll, allBare);
        }
        outcome.oursAllMs = median(oursAllTimes);
        outcome.bareAllMs = median(bareAllTimes);
        std::printf("  %-44s %7d %9.2f %9.2f %6.2fx  (every row read, as the grid scrolls to the end)%s\n",
                    "    ... read to the end", outcome.allRows, outcome.oursAllMs, outcome.bareAllMs,
                    outcome.oursAllMs / std::max(outcome.bareAllMs, 1e-3),
                    allBare == outcome.allRows ? "" : "  (bare read a different number of rows)");
    }
    // The plans are printed after timing, so asking for them never affects the numbers.
    if (plans) {
        for (const Statement &statement : statements) {
            std::printf("    %s\n", qPrintable(statement.sql.simplified()));
            printPlan(db, statement);
        }
    }
    return outcome;
}

QString sweepSql(bool oneShop)
{
    // Rows with a null state are included explicitly, since a comparison with null is never true.
    // The already-lost check keeps repeat sweeps from rewriting rows.
    return u"update dingdanbiao set 定单状态=:lost where 婚礼日期<:today and 状态=:unviewed"
           u" and (定单状态 is null or 定单状态<>:alreadyLost)"_s
           + (oneShop ? u" and 门店编号=:shop"_s : QString());
}

Statement sweepStatement(const QDate &today, const std::optional<QString> &shop)
{
    // Lost is bound twice, once as the new value and once for the exclusion, because the statement
    // uses two parameter names.
    Statement s{sweepSql(shop.has_value()),
                {{u"lost"_s, OrderState::Lost},
                 {u"alreadyLost"_s, OrderState::Lost},
                 {u"today"_s, SqlDialect::dateValue(today)},
                 {u"unviewed"_s, ViewedState::Unviewed}}};
    // The shop condition and its binding are added together, so the SQL and the bindings always
    // agree.
    if (shop)
        s.bindings.append({u"shop"_s, *shop});
    return s;
}

// The contract list of one shop: the shop's sweep, then its orders that are no longer
// reservations. Read through the query layer until the contract list service takes it over.
Statement contractListStatement(const QString &shop)
{
    // Ordered by wedding date and then order number, so rows on the same date come out in a fixed
    // order.
    return {u"select 婚礼日期,预定酒店,门店编号,定单号,定单状态,状态 from dingdanbiao "
            u"where 门店编号=:shop and 定单状态<>:reserved order by 婚礼日期, 定单号"_s,
            {{u"shop"_s, shop}, {u"reserved"_s, OrderState::Reserved}}};
}

int loadContractList(TDataModule1 &db, const QDate &today, const QString &shop)
{
    // The sweep runs first, as the contract list loads it; a failed sweep returns -1 without
    // listing.
    if (!EffectiveOrderList::sweepExpired(db, today, shop))
        return -1;
    const Statement statement = contractListStatement(shop);
    Query list(db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        list.bind(name, value);
    // The row count read through the query layer, or -1 on failure.
    return list.exec() ? list.recordCount() : -1;
}

// What the processing window reads when it opens an order: the order, its amounts and its lines.
QList<Statement> openOrderStatements(const SqlDialect &dialect, qint64 orderNo)
{
    // Shared by all six statements; the venue sum adds its pattern as an extra binding.
    const Bindings order{{u"orderNo"_s, orderNo}};
    // The third statement's LIKE comes from the dialect, so the text differs between SQLite and
    // PostgreSQL.
    return {
        {u"select * from dingdanbiao where 定单号=:orderNo"_s, order},
        {u"select sum(签单总价) as total from dingdanshujubiao where 定单号=:orderNo"_s, order},
        {u"select sum(签单总价) as total from dingdanshujubiao where 定单号=:orderNo and "_s
             + ServiceCategory::categoryLike(dialect, u":venue"_s),
         order + Bindings{{u"venue"_s, ServiceCategory::venuePattern()}}},
        {u"select sum(费用) as total from renyuanfenpeibiao where 定单号=:orderNo"_s, order},
        {u"select sum(交款金额) as total from huankuanbiao where 定单号=:orderNo"_s, order},
        {u"select 定单号,编号,服务分类,详细分类,名称,数量,签单单价,签单总价,门店编号,备注 from dingdanshujubiao "
         u"where 定单号=:orderNo and 编号<>0"_s,
         order},
    };
}

Statement statementOf(const OrderProfit::Statement &statement) { return {statement.sql, statement.bindings}; }

// Runs the six statements in order and returns the rows of the last, the order's lines without the
// placeholder (four per generated order). The first failure returns -1.
int openOrder(TDataModule1 &db, qint64 orderNo)
{
    int rows = 0;
    for (const Statement &statement : openOrderStatements(db.dialect(), orderNo)) {
        Query query(db, statement.sql);
        for (const auto &[name, value] : statement.bindings)
            query.bind(name, value);
        if (!query.exec())
            return -1;
        rows = query.recordCount();
    }
    return rows;
}

// Gives 0 when the statement fails or yields no row. It reads the first column by its field name,
// so the alias does not matter.
qint64 singleNumber(TDataModule1 &db, const QString &sql)
{
    Query query(db, sql);
    return query.exec() && query.first() ? query.integer(query.columns().fieldName(0)) : 0;
}

// How long the administrator's list of every order takes to be ready on screen: the search,
// the columns fitted to their contents and the first paint of a 1000 × 600 grid; beside it the
// bare statement reading the rows the grid holds then, and both reading every row.
void measureGridShow(TDataModule1 &db, const Clock &clock, int runs)
{
    // The third argument true makes this the list the report labels administrator.
    EffectiveOrderList admin(db, shopId(0), true, clock);
    SharedDataset *orders = admin.ordersDataset();
    // The grid has no parent, which is why it is deleted by hand at the end.
    QTableView *grid = WindowKit::makeGrid(u"dbgrd1"_s, nullptr);
    grid->setModel(orders);
    WindowKit::fitColumnsOnReset(grid);
    grid->resize(1000, 600);
    grid->show();
    QList<double> searchTimes, showTimes, bareTimes, allTimes, bareAllTimes;
    int shown = 0, all = 0;
    // Runs runs + 1 rounds; the first warms up and is left out of the medians.
    for (int run = 0; run <= runs; ++run) {
        // Empties the dataset so every round starts from an empty grid.
        orders->clearRows();
        // Handles the reset's pending events before the clock starts.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        if (!admin.search({}))
            break;
        const double searched = ms(timer);
        // Forces the first paint and handles the column fit it triggers, so "shown" covers search,
        // fit and paint.
        grid->repaint();
        QCoreApplication::processEvents();
        const double showed = ms(timer);
        // The rows the grid holds once shown, before anything scrolls; the bare side reads exactly
        // this many.
        shown = orders->rowCount();
        orders->readToEnd();
        const double readAll = ms(timer);
        all = orders->rowCount();

        // Taken after the search, so the bare side runs the statement just used.
        const Statement statement{orders->sql(), orders->bindings()};
        timer.restart();
        const int bareShown = runBare(db.connection(), statement, shown);
        const double bare = ms(timer);
        timer.restart();
        const int bareAll = runBare(db.connection(), statement);
        const double bareAllMs = ms(timer);
        // A mismatch is printed but still timed.
        if (bareShown != shown || bareAll != all)
            std::printf("  (bare read a different number of rows: %d/%d, %d/%d)\n", bareShown, shown, bareAll, all);
        if (run > 0) { // the first run warms up
            searchTimes << searched;
            showTimes << showed;
            allTimes << readAll;
            bareTimes << bare;
            bareAllTimes << bareAllMs;
        }
    }
    std::printf("  %-44s %7d %9.2f ms search, %.2f ms until shown (search, column fit, first paint); bare %.2f ms\n",
                "administrator, every order", shown, median(searchTimes), median(showTimes), median(bareTimes));
    std::printf("  %-44s %7d %9.2f ms until every row is read; bare %.2f ms\n", "    ... read to the end", all,
                median(allTimes), median(bareAllTimes));
    delete grid;
}

int runLists(int argc, char **argv)
{
    // Without a platform set, Qt draws offscreen, so the grid measurement needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 7;
    bool rebuild = false, plans = true;
    QString pgUrl, folder = u"/tmp/zuva_bench_lists"_s;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rebuild") == 0)
            rebuild = true;
        else if (std::strcmp(argv[i], "--no-plans") == 0)
            plans = false;
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--pg") == 0 && i + 1 < argc)
            pgUrl = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: zuva_bench lists [--runs N] [--rebuild] [--no-plans] [--dir FOLDER] [--pg URL]\n"
                         "  builds (once, kept in FOLDER, default /tmp/zuva_bench_lists) or fills the server\n"
                         "  database at URL with %d orders, then times the order lists against bare queries\n",
                         OrderCount);
            // An unknown argument prints the usage and exits with 2 before anything is opened.
            return 2;
        }
    }
    const SystemClock clock;
    const QDate today = clock.today();
    TDataModule1 db;
    if (!openDatabase(db, pgUrl, folder, rebuild, today))
        return 1;

    // Exists while ShopCount is at least 5.
    const QString shop = u"05"_s;
    EffectiveOrderList list(db, shop, false, clock);
    SharedDataset *orders = list.ordersDataset();
    SharedDataset *lost = list.lostDataset();
    // Captures the list by reference and the search by value, so each call runs that same search
    // again and returns its row count or -1.
    const auto search = [&](EffectiveOrderList &on, EffectiveOrderList::Search s) {
        return [&on, s] { return on.search(s) ? on.ordersDataset()->rowCount() : -1; };
    };
    // Reads the dataset when called, after the search, so it reports the statement just run.
    const auto lastOrdersStatement = [orders] { return QList<Statement>{{orders->sql(), orders->bindings()}}; };
    EffectiveOrderList admin(db, shopId(0), true, clock);
    const auto adminStatement = [&admin] {
        return QList<Statement>{{admin.ordersDataset()->sql(), admin.ordersDataset()->bindings()}};
    };
    using Criterion = EffectiveOrderList::Criterion;
    const auto criterion = [](Criterion c, const QString &state, const QDate &from, const QDate &to,
                              const QString &text) {
        EffectiveOrderList::Search s;
        s.criterion = c;
        s.state = state;
        s.from = from;
        s.to = to;
        s.text = text;
        return s;
    };
    const auto typed = [&](Criterion c, const QString &text) { return criterion(c, {}, {}, {}, text); };
    // Staff rows exist only for confirmed orders whose number is a multiple of 3, so this is the
    // first such order from 50001 up. It has staff costs for the profit and open-order cases.
    const qint64 openedOrder = singleNumber(db, u"select min(定单号) from renyuanfenpeibiao where 定单号 > 50000"_s);
    OrderProfit profit(db);
    const auto months = [&profit](const QDate &from, const QDate &to, const QString &shopId) {
        return [&profit, from, to, shopId] {
            return profit.openMonths(from, to, shopId) ? profit.monthDataset()->rowCount() : -1;
        };
    };
    const auto monthsStatement = [&profit] {
        return QList<Statement>{{profit.monthDataset()->sql(), profit.monthDataset()->bindings()}};
    };
    // lastYear to today is one year inclusive. Ten years back to two years ahead covers every
    // generated wedding, which lie between nine years back and one year ahead.
    const QDate lastYear = today.addYears(-1).addDays(1), firstDay = today.addYears(-10), lastDay = today.addYears(2);
    // The statistics lists over 30 years: the grid gets the first block, the rest as it scrolls.
    const QDate thirtyYearsAgo = today.addYears(-30);
    OrderStatistics orderStatistics(db);
    StaffStatistics staffStatistics(db);
    const auto statementOfDataset = [](SharedDataset *dataset) {
        return [dataset] { return QList<Statement>{{dataset->sql(), dataset->bindings()}}; };
    };
    // The wedding calendar: a month's weddings, then the people of its busiest day.
    WeddingCalendar shopCalendar(db, shop, false), adminCalendar(db, shop, true);
    // The calendar and today are captured by reference, so both must outlive the cases, as they do
    // within runLists.
    const auto calendarMonth = [&today](WeddingCalendar &calendar) {
        return [&calendar, &today] {
            const auto weddings = calendar.weddingsOfMonth(today);
            return weddings ? int(weddings->size()) : -1;
        };
    };
    const auto calendarMonthStatement = [&today](WeddingCalendar &calendar) {
        return [&calendar, &today] {
            const WeddingCalendar::Statement s = calendar.monthStatement(today);
            return QList<Statement>{{s.sql, s.bindings}};
        };
    };
    // The day with most weddings in the next 30 days, ties going to the earliest. With no wedding
    // found it falls back to today.
    const QDate busiestDay = [&db, &today] {
        Query days(db, u"select 婚礼日期 from dingdanbiao where 婚礼日期 between :from and :to "
                       u"group by 婚礼日期 order by count(*) desc, 婚礼日期 limit 1"_s);
        days.bind(u"from"_s, today).bind(u"to"_s, today.addDays(30));
        return days.exec() && days.first() ? days.date(u"婚礼日期"_s) : today;
    }();
    const auto calendarDay = [&busiestDay](WeddingCalendar &calendar) {
        return [&calendar, &busiestDay] {
            const auto staff = calendar.staffOfDay(busiestDay);
            return staff ? int(staff->size()) : -1;
        };
    };
    const auto calendarDayStatement = [&busiestDay](WeddingCalendar &calendar) {
        return [&calendar, &busiestDay] {
            const WeddingCalendar::Statement s = calendar.staffStatement(busiestDay);
            return QList<Statement>{{s.sql, s.bindings}};
        };
    };

    // Each writing case runs in a rolled-back transaction, so every case measures the same data.
    // Cases that name a dataset also get the read-to-the-end line.
    const QList<Case> cases{
        {"shop 05, every effective order (All)", Target::Shop, search(list, {}), lastOrdersStatement, false, orders},
        {"shop 05, state 修改", Target::Shop,
         search(list, criterion(Criterion::State, OrderState::Modified, {}, {}, {})), lastOrdersStatement, false,
         orders},
        {"shop 05, wedding dates: the next 30 days", Target::RatioOnly,
         search(list, criterion(Criterion::WeddingDates, {}, today, today.addDays(30), {})), lastOrdersStatement, false,
         orders},
        {"shop 05, groom name part 建国", Target::TypedPart, search(list, typed(Criterion::GroomName, u"建国"_s)),
         lastOrdersStatement, false, orders},
        {"shop 05, phone part 8888", Target::TypedPart, search(list, typed(Criterion::Phone, u"8888"_s)),
         lastOrdersStatement, false, orders},
        {"admin, groom name part 建国", Target::TypedPart, search(admin, typed(Criterion::GroomName, u"建国"_s)),
         adminStatement, false, admin.ordersDataset()},
        {"admin, phone part 8888", Target::TypedPart, search(admin, typed(Criterion::Phone, u"8888"_s)), adminStatement,
         false, admin.ordersDataset()},
        {"lost-order sweep, every shop", Target::RatioOnly,
         [&] { return EffectiveOrderList::sweepExpired(db, today) ? 0 : -1; },
         [&] { return QList<Statement>{sweepStatement(today, {})}; }, true},
        {"lost orders of shop 05 (sweep + list)", Target::RatioOnly,
         [&] { return list.searchLost(shop) ? lost->rowCount() : -1; },
         [&] {
             // The bare side runs the every-shop sweep and then the lost list's statement.
             return QList<Statement>{sweepStatement(today, {}), {lost->sql(), lost->bindings()}};
         },
         true, lost},
        {"contract list of shop 05 (sweep + list)", Target::RatioOnly,
         // Becomes the contract list service's load once it exists.
         [&] { return loadContractList(db, today, shop); },
         [&] {
             // Mirrors loadContractList: the shop's sweep, then the list statement.
             return QList<Statement>{sweepStatement(today, shop), contractListStatement(shop)};
         },
         true},
        {"open one order (6 statements)", Target::OpenOrder, [&] { return openOrder(db, openedOrder); },
         [&] { return openOrderStatements(db.dialect(), openedOrder); }},
        {"profit of one order", Target::OpenOrder, [&] { return profit.ofOrder(openedOrder) ? 1 : -1; },
         [&] { return QList<Statement>{statementOf(profit.orderStatement(openedOrder))}; }},
        {"profit by month, last year, every shop", Target::Summary, months(lastYear, today, {}), monthsStatement, false,
         profit.monthDataset()},
        {"profit by month, last year, shop 05", Target::Summary, months(lastYear, today, shop), monthsStatement, false,
         profit.monthDataset()},
        {"profit by month, every wedding, every shop", Target::Summary, months(firstDay, lastDay, {}), monthsStatement,
         false, profit.monthDataset()},
        {"order statistics, 30 years, any state", Target::RatioOnly,
         [&] {
             return orderStatistics.search({OrderStatistics::Criterion::ByCondition, thirtyYearsAgo, lastDay, {}})
                        ? orderStatistics.dataset()->rowCount()
                        : -1;
         },
         statementOfDataset(orderStatistics.dataset()), false, orderStatistics.dataset()},
        {"order statistics, every order", Target::RatioOnly,
         [&] {
             return orderStatistics.search({OrderStatistics::Criterion::All, {}, {}, {}})
                        ? orderStatistics.dataset()->rowCount()
                        : -1;
         },
         statementOfDataset(orderStatistics.dataset()), false, orderStatistics.dataset()},
        {"staff statistics, 30 years", Target::RatioOnly,
         [&] { return staffStatistics.search(thirtyYearsAgo, lastDay) ? staffStatistics.dataset()->rowCount() : -1; },
         statementOfDataset(staffStatistics.dataset()), false, staffStatistics.dataset()},
        {"wedding calendar, this month, shop 05", Target::Month, calendarMonth(shopCalendar),
         calendarMonthStatement(shopCalendar)},
        {"wedding calendar, this month, every shop", Target::Month, calendarMonth(adminCalendar),
         calendarMonthStatement(adminCalendar)},
        {"wedding calendar, a day's staff, every shop", Target::Month, calendarDay(adminCalendar),
         calendarDayStatement(adminCalendar)},
    };

    // Printed once; runs is the number of timed rounds, not counting the warm-up.
    std::printf("\nmedian of %d runs after a warm-up; bare = the same statements on a bare QSqlQuery, reading the\n"
                "rows our path holds for the grid (a list's first block); targets: every list <=1.5x bare,\n"
                "shop lists <=10 ms, name or phone parts <=25 ms, an order opens (or shows its profit) in\n"
                "<=20 ms, a month summary <=100 ms. Sweeps run in a rolled-back transaction.\n\n",
                runs);
    std::printf("  %-44s %7s %9s %9s %7s  %-16s %s\n", "what", "rows", "ms", "bare ms", "ratio", "target", "");
    // Counts the cases whose target was missed; the grid measurement has no target.
    int missed = 0;
    for (const Case &c : cases)
        missed += measure(db, c, runs, plans).met ? 0 : 1;
    std::printf("\n");
    measureGridShow(db, clock, runs);
    // Missed targets are only reported; the command returns 0 either way.
    std::printf("\n%d of %lld targets missed\n", missed, qlonglong(cases.size()));
    return 0;
}

} // namespace

// Registers the command as "lists", run as "zuva_bench lists" with the options parsed in runLists.
BENCH_COMMAND(lists, "times the order lists on 100,000 orders against bare queries, with their plans", runLists);
