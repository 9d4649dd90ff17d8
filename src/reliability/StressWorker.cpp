/*
 * Drives one simulated workstation. run draws each operation's kind from the seeded generator by
 * weight, makes sure the connection answers, then calls one operation method that goes through the
 * same services the windows use, with values given as typed text. Each method returns Done,
 * Refused or Failed; outcomeOf sorts service errors into refusals a user would meet and failures
 * that are written as a failure line. Stock moved, money received and per-kind tallies are kept in
 * the worker and written only after the last operation, so a worker killed midway leaves no
 * summary. The operations that pick an existing order read the current rows, so they depend on
 * what earlier operations, in this worker or in others, left in the database.
 */
#include "StressWorker.h"

#include "app/Clock.h"
#include "catalogue/OrderingService.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/TDataModule1.h"
#include "finance/Payments.h"
#include "goods/Allocation.h"
#include "goods/Purchasing.h"
#include "orders/EffectiveOrderList.h"
#include "orders/OrderEntry.h"
#include "orders/ReservationService.h"
#include "orders/StaffAssignment.h"

#include <QSqlRecord>
#include <QThread>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// A service as the catalogue offers it: its tree path, the picture's name and its price.
struct Service {
    // Kept as text, because the ordering service takes them the way a user types them.
    QString category;
    QString detail;
    QString name;
    QString price;
};

const QList<Service> &services()
{
    // Built once on the first call and shared by every later call.
    static const QList<Service> list = {
        {u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, u"100"_s},
        {u"A婚车"_s, u"奔驰"_s, u"奔驰"_s, u"600"_s},
        {u"C场地布置"_s, u"路引"_s, u"水晶路引"_s, u"300"_s},
        {u"D化妆"_s, u"新娘妆"_s, u"全天跟妆"_s, u"500"_s},
    };
    return list;
}

// A host choice uses this path, a name from Hosts and a fixed price of 800.
const QString HostCategory = u"H主持人"_s;
const QString HostDetail = u"金牌主持"_s;

// Ceremonies on the hour, so two orders of one host at one time clash as they do at a counter.
const QList<QTime> CeremonyTimes = {QTime(9, 0), QTime(10, 0), QTime(11, 0), QTime(14, 0), QTime(15, 0), QTime(16, 0)};

// How often each kind of operation is chosen, in the order of Kinds.
const QList<int> Weights = {18, 10, 14, 14, 6, 12, 16, 5, 5};

// Replaces line breaks with spaces, so a failure text stays on the single output line the parent
// reads as one record.
QString oneLine(QString text) { return text.replace(u'\n', u' ').replace(u'\r', u' '); }

} // namespace

// The index of each name is the case run switches on and the position of its weight in Weights;
// reordering one without the others mislabels the tallies.
const QStringList StressWorker::Kinds = {
    u"new-reservation"_s, u"new-effective-order"_s, u"confirm"_s, u"allocate-goods"_s,
    u"purchase"_s,        u"assign-staff"_s,        u"pay"_s,     u"delete-reservation"_s,
    u"delete-order"_s};
const QStringList StressWorker::Items = {u"气球"_s, u"彩带"_s, u"喜糖"_s, u"香槟"_s, u"花泥"_s};
const QStringList StressWorker::Hosts = {u"王刚"_s, u"李明"_s, u"赵云"_s};
const QList<StressWorker::StaffMember> StressWorker::Staff = {
    {u"摄像"_s, u"陈摄像"_s}, {u"摄像"_s, u"周摄像"_s}, {u"化妆"_s, u"吴化妆"_s},
    {u"化妆"_s, u"郑化妆"_s}, {u"照相"_s, u"孙照相"_s}, {u"照相"_s, u"钱照相"_s},
};
// Every order, purchase-free operation and payment here is made for this one shop.
const QString StressWorker::Shop = u"01"_s;

// Together with WeddingDays, wedding dates are drawn from six consecutive days starting here.
QDate StressWorker::firstWeddingDay() { return QDate(2031, 5, 1); }

// Each generator starts from the seed folded to 32 bits plus 7919 per index, so workers sharing a
// seed still differ: seed 1 and index 2 give 1 + 15838 = 15839.
StressWorker::StressWorker(TDataModule1 &db, int index, quint64 seed, Output output)
    : m_db(db)
    , m_index(index)
    , m_random(quint32(seed ^ (seed >> 32)) + quint32(index) * 7919u)
    , m_output(std::move(output))
{
}

void StressWorker::run(int operations)
{
    // The weights add up to 100, so pick runs from 0 to 99.
    int totalWeight = 0;
    for (int weight : Weights)
        totalWeight += weight;
    for (int i = 0; i < operations; ++i) {
        int pick = below(totalWeight);
        // Subtracts weights until pick falls inside one: pick 30 loses 18 (kind 1, 12 left), then
        // 10 (kind 2, 2 left), and 2 < 14 settles on kind 2, confirm.
        int kind = 0;
        while (pick >= Weights.at(kind))
            pick -= Weights.at(kind++);
        // Checked before every operation, so an interruption mid-run costs a reconnect rather than
        // a string of failures.
        ensureConnection();
        Outcome outcome = Outcome::Failed;
        switch (kind) {
        case 0:
            outcome = newOrder(false);
            break;
        case 1:
            outcome = newOrder(true);
            break;
        case 2:
            outcome = confirm();
            break;
        case 3:
            outcome = allocate();
            break;
        case 4:
            outcome = purchase();
            break;
        case 5:
            outcome = assignStaff();
            break;
        case 6:
            outcome = pay();
            break;
        case 7:
            outcome = deleteReservation();
            break;
        default:
            outcome = deleteOrder();
            break;
        }
        Tally &tally = m_tallies[Kinds.at(kind)];
        // Bumps exactly one of the three counters of this kind's tally.
        ++(outcome == Outcome::Done ? tally.done : outcome == Outcome::Refused ? tally.refused : tally.failed);
        // Written after every operation, whatever its outcome, so the parent can follow progress
        // across all workers.
        m_output(u"progress %1"_s.arg(i + 1));
    }
    // The summary lines come only after the loop; a worker killed earlier reports no stock,
    // payments or tallies.
    for (auto it = m_stock.cbegin(); it != m_stock.cend(); ++it)
        m_output(u"stock %1 %2"_s.arg(it.key()).arg(it.value()));
    m_output(u"paid %1"_s.arg(m_paid.cents()));
    for (auto it = m_tallies.cbegin(); it != m_tallies.cend(); ++it)
        m_output(u"tally %1 %2 %3 %4"_s.arg(it.key()).arg(it->done).arg(it->refused).arg(it->failed));
}

void StressWorker::ensureConnection()
{
    if (m_db.ping())
        return;
    const DatabaseLocation location = m_db.location();
    // Retries every 100 ms for up to 600 attempts, about a minute; if none opens, it returns
    // without writing a line.
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (m_db.open(location)) {
            m_output(u"reconnected"_s);
            return;
        }
        QThread::msleep(100);
    }
}

StressWorker::Outcome StressWorker::failure(const QString &kind, const QString &text)
{
    m_output(u"failure %1 %2"_s.arg(kind, oneLine(text)));
    return Outcome::Failed;
}

StressWorker::Outcome StressWorker::outcomeOf(const QString &kind, const Error &error)
{
    // Refusals and rejected typed values count as refused and write nothing; any other error kind
    // writes a failure line with its message and detail.
    if (error.kind == ErrorKind::Refused || error.kind == ErrorKind::Input)
        return Outcome::Refused;
    return failure(kind, error.message + u" / "_s + error.detail);
}

qint64 StressWorker::pickOrder(bool reserved)
{
    Query orders(m_db, reserved ? u"select 定单号 from dingdanbiao where 定单状态 = :reserved"_s
                                : u"select 定单号 from dingdanbiao where 定单状态 <> :reserved"_s);
    orders.bind(u"reserved"_s, OrderState::Reserved);
    // A failed query also yields 0, so callers treat it like an empty table and count a refusal.
    if (!orders.exec() || orders.rows().isEmpty())
        return 0;
    // Chooses uniformly among the matching rows and reads the order number from the first column.
    return orders.rows().at(below(int(orders.rows().size()))).value(0).toLongLong();
}

StressWorker::Outcome StressWorker::newOrder(bool effective)
{
    const QString kind = effective ? Kinds.at(1) : Kinds.at(0);
    SystemClock clock;
    OrderingService ordering(m_db, Shop, clock);
    CatalogueRequest request;
    // One of the WeddingDays days and an on-the-hour time, so orders crowd the same host slots.
    request.weddingDate = firstWeddingDay().addDays(below(WeddingDays));
    request.ceremonyTime = CeremonyTimes.at(below(int(CeremonyTimes.size())));
    // prepare hands out the number, and "took" is written before anything is saved, so a number
    // whose order later fails or is refused still shows as taken.
    const Result<OrderingService::Preparation> prepared = ordering.prepare(request);
    if (!prepared)
        return outcomeOf(kind, prepared.error());
    request.orderNo = prepared->orderNo;
    m_output(u"took %1"_s.arg(request.orderNo));

    // One to three services, a host among them now and then, as a couple chooses at the counter.
    CatalogueResult totals;
    const int count = 1 + below(3);
    for (int i = 0; i < count; ++i) {
        OrderingService::ServiceChoice choice;
        // One choice in three is a host at 800; the others are one of the four catalogue services.
        if (below(3) == 0) {
            choice.nodePath = {HostCategory, HostDetail};
            choice.name = Hosts.at(below(int(Hosts.size())));
            choice.unitPrice = u"800"_s;
        } else {
            const Service &service = services().at(below(int(services().size())));
            choice.nodePath = {service.category, service.detail};
            choice.name = service.name;
            choice.unitPrice = service.price;
        }
        // Quantity 1 or 2, typed as text.
        choice.quantity = QString::number(1 + below(2));
        const Result<OrderingService::ChoiceOutcome> chosen = ordering.chooseService(request, choice, u"/media"_s);
        if (!chosen)
            return outcomeOf(kind, chosen.error());
        totals = chosen->result; // a refused host leaves the totals as they stand, too
    }

    // The couples come from a small pool, so the same couple now and then comes a second time.
    const int couple = below(400);
    OrderForm form;
    form.orderNo = request.orderNo;
    form.groom = u"新郎%1"_s.arg(couple);
    form.bride = u"新娘%1"_s.arg(couple);
    // The phone pads the couple number to eight digits after 139: couple 7 gives 13900000007, so a
    // couple always comes with the same phone.
    form.groomPhone = u"139%1"_s.arg(couple, 8, 10, QChar(u'0'));
    form.weddingDate = request.weddingDate;
    form.ceremonyTime = request.ceremonyTime;
    form.appointmentDate = clock.today();
    form.runningTotal = totals.runningTotal;
    form.venueTotal = totals.venueTotal.toString();
    // When no signed amount can be worked out from the totals and discount rate, the form carries
    // "0".
    form.signedAmount =
        OrderEntryAmounts::signedAmount(form.runningTotal, form.venueTotal, form.discountRate).value_or(u"0"_s);
    // Only an effective order carries a deposit, and only then is money counted as received.
    form.deposit = effective ? u"100"_s : u"0"_s;
    const auto saveKind = effective ? OrderEntryService::SaveKind::Effective : OrderEntryService::SaveKind::Reservation;
    const Result<OrderEntryService::CheckedOrder> checked = OrderEntryService::validate(form, saveKind);
    if (!checked)
        return outcomeOf(kind, checked.error());
    const Result<QString> saved = OrderEntryService(m_db, Shop, clock).save(*checked);
    if (!saved)
        return outcomeOf(kind, saved.error());
    // The deposit counted is the checked amount, the value that was saved, not the typed text.
    if (effective)
        m_paid += checked->amounts.deposit;
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::confirm()
{
    const QString kind = Kinds.at(2);
    // Only reservations are confirmed; the order's stored values are read back so the confirmation
    // carries what the window would show.
    const qint64 orderNo = pickOrder(true);
    if (orderNo == 0)
        return Outcome::Refused;
    Query order(m_db, u"select 新郎, 新娘, 婚礼日期, 典礼时间, 费用总计, 签单金额 from dingdanbiao "
                      u"where 定单号 = :orderNo"_s);
    if (!order.bind(u"orderNo"_s, orderNo).exec())
        return failure(kind, order.errorText());
    if (!order.first())
        return Outcome::Refused; // deleted meanwhile
    SystemClock clock;
    ReservationService reservations(m_db, Shop, false, clock);
    ReservationService::Confirmation confirmation;
    confirmation.orderNo = QString::number(orderNo);
    confirmation.groom = order.text(u"新郎"_s);
    confirmation.bride = order.text(u"新娘"_s);
    confirmation.weddingDate = order.date(u"婚礼日期"_s);
    confirmation.ceremonyTime = order.text(u"典礼时间"_s);
    // Stored numbers pass through Money and back to text, since the boxes hold typed text.
    confirmation.boxes.runningTotal = Money::fromNumber(order.number(u"费用总计"_s)).toString();
    confirmation.boxes.signedAmount = Money::fromNumber(order.number(u"签单金额"_s)).toString();
    // A deposit of 100, 200 or 300, at a discount rate of 100.
    confirmation.boxes.deposit = QString::number(100 + 100 * below(3));
    confirmation.boxes.discountRate = u"100"_s;
    const Result<ReservationService::CheckedConfirmation> checked = ReservationService::checkConfirmation(confirmation);
    if (!checked)
        return outcomeOf(kind, checked.error());
    const Result<ReservationService::ConfirmOutcome> confirmed = reservations.confirm(*checked);
    if (!confirmed)
        return outcomeOf(kind, confirmed.error());
    if (!confirmed->confirmed)
        return Outcome::Refused; // a host's day is full
    m_paid += checked->amounts.deposit;
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::allocate()
{
    const QString kind = Kinds.at(3);
    // Lines of confirmed orders only, and only those whose 编号 is above zero.
    Query lines(m_db, u"select l.定单号, l.服务分类, l.详细分类, l.名称, l.编号 from dingdanshujubiao l "
                      u"join dingdanbiao o on o.定单号 = l.定单号 where o.定单状态 <> :reserved and l.编号 > 0"_s);
    if (!lines.bind(u"reserved"_s, OrderState::Reserved).exec())
        return failure(kind, lines.errorText());
    if (lines.rows().isEmpty())
        return Outcome::Refused;
    const QSqlRecord line = lines.rows().at(below(int(lines.rows().size())));
    Allocation::Request request;
    request.orderNo = line.value(0).toLongLong();
    request.line = {Query::textOf(line.value(1)), Query::textOf(line.value(2)), Query::textOf(line.value(3)),
                    line.value(4).toInt()};
    request.item = Items.at(below(int(Items.size())));
    // Takes 1 to 5 of a random item at 10.00 each; the allocation kind follows the line's detail.
    request.quantity = 1 + below(5);
    request.unitPrice = Money::fromCents(1000);
    request.shopId = Shop;
    request.today = QDate::currentDate();
    Allocation allocation(m_db, Allocation::kindOf(request.line.detail));
    const Result<Money> allocated = allocation.allocate(request);
    if (!allocated)
        return outcomeOf(kind, allocated.error());
    // Stock is lowered locally only after the allocation succeeded; a refused or failed one leaves
    // the count unchanged.
    m_stock[request.item] -= request.quantity;
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::purchase()
{
    const QString kind = Kinds.at(4);
    PurchaseForm form;
    form.itemName = Items.at(below(int(Items.size())));
    // Quantity 1 to 20 with a total typed to match: 7 units at 10 give "70".
    const int quantity = 1 + below(20);
    form.quantity = QString::number(quantity);
    form.unitPrice = u"10"_s;
    form.total = QString::number(10 * quantity);
    form.lowerLimit = u"1"_s;
    form.upperLimit = u"1000"_s;
    form.date = QDate::currentDate();
    // Booked under the user name stress followed by the worker index.
    const Result<PurchasingService::Booking> booked = PurchasingService(m_db, u"stress%1"_s.arg(m_index)).book(form);
    if (!booked)
        return outcomeOf(kind, booked.error());
    m_stock[form.itemName] += quantity;
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::assignStaff()
{
    const QString kind = Kinds.at(5);
    // Staff go to confirmed orders only.
    const qint64 orderNo = pickOrder(false);
    if (orderNo == 0)
        return Outcome::Refused;
    const StaffMember &member = Staff.at(below(int(Staff.size())));
    StaffAssignment staff(m_db);
    // The person's stored contact, address, appraisal and fee are read first and copied into the
    // request, as the assignment window fills them in.
    const Result<StaffAssignment::Person> person = staff.person(member.position, member.name);
    if (!person)
        return outcomeOf(kind, person.error());
    // The fee is stored as text and must parse as money before it can be assigned.
    const Result<Money> fee = StaffAssignment::parseFee(person->fee);
    if (!fee)
        return outcomeOf(kind, fee.error());
    StaffAssignment::Request request;
    request.orderNo = orderNo;
    request.position = member.position;
    request.name = member.name;
    request.contact = person->contact;
    request.address = person->address;
    request.appraisal = person->appraisal;
    request.fee = *fee;
    request.today = QDate::currentDate();
    const Result<Money> assigned = staff.assign(request);
    if (!assigned)
        return outcomeOf(kind, assigned.error());
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::pay()
{
    const QString kind = Kinds.at(6);
    const qint64 orderNo = pickOrder(false);
    if (orderNo == 0)
        return Outcome::Refused;
    // What the payments window shows: the signed amount its rows carry, less what was paid.
    Query order(m_db, u"select max(签单金额) as signed, sum(交款金额) as paid from huankuanbiao "
                      u"where 定单号 = :orderNo"_s);
    if (!order.bind(u"orderNo"_s, orderNo).exec())
        return failure(kind, order.errorText());
    // An order with no payment rows has a null signed amount and is refused.
    if (!order.first() || order.isNull(u"signed"_s))
        return Outcome::Refused;
    const Money owed = Money::fromNumber(order.number(u"signed"_s)) - Money::fromNumber(order.number(u"paid"_s));
    if (owed <= Money())
        return Outcome::Refused; // settled already
    // Half of the time the rest in full, else a part of it in whole yuan.
    Money amount = owed;
    // Owed 35050 cents gives a bound of 350, so a part payment is 1 to 350 whole yuan, 100 to
    // 35000 cents; owed one yuan or less is always paid in full.
    if (below(2) == 0 && owed.cents() > 100)
        amount = Money::fromCents(100 * (1 + below(int(std::min<qint64>(owed.cents() / 100, 1000000)))));
    if (amount > owed)
        amount = owed;
    Payments::NewPayment payment;
    payment.orderNo = orderNo;
    payment.amount = amount;
    payment.shopId = Shop;
    payment.received = QDate::currentDate();
    const Result<Payments::Registration> registered = Payments(m_db).registerPayment(payment);
    if (!registered)
        return outcomeOf(kind, registered.error());
    // Counted only once the payment is registered.
    m_paid += amount;
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::deleteReservation()
{
    const qint64 orderNo = pickOrder(true);
    if (orderNo == 0)
        return Outcome::Refused;
    SystemClock clock;
    const Status deleted = ReservationService(m_db, Shop, false, clock).deleteReservation(orderNo);
    if (!deleted)
        return outcomeOf(Kinds.at(7), deleted.error());
    // Tells the parent that a later took line may repeat this number.
    m_output(u"deleted %1"_s.arg(orderNo));
    return Outcome::Done;
}

StressWorker::Outcome StressWorker::deleteOrder()
{
    const qint64 orderNo = pickOrder(false);
    if (orderNo == 0)
        return Outcome::Refused;
    // A confirmed order is removed through the effective order list's row deletion, not through
    // the reservation service.
    const Status deleted = EffectiveOrderList::deleteOrderRows(m_db, orderNo);
    if (!deleted)
        return outcomeOf(Kinds.at(8), deleted.error());
    m_output(u"deleted %1"_s.arg(orderNo));
    return Outcome::Done;
}
