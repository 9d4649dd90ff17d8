/*
 * Collects the placeholder texts of the wedding contracts for one order. A Reader runs every query
 * against the order header (dingdanbiao) and its service lines (dingdanshujubiao), and one
 * function per contract kind turns the rows into texts in placeholder order. values picks that
 * function by the kind's code and pairs its texts with the kind's placeholders; ceremonyValues
 * does the same for the ceremony contract and adds company and couple fields. The Reader goes on
 * after a failed query, which then reads as empty or zero, and only the final failure() check
 * decides whether the caller gets values or the first database error.
 */
#include "ContractData.h"

#include "AmountToCapital.h"

#include "app/Clock.h"
#include "data/Failure.h"
#include "data/Money.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/TDataModule1.h"

#include <QSqlRecord>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace ContractData {

namespace {

// The columns service lines are matched on, with like '%keyword%'.
const QString Category = u"服务分类"_s;
// Whole services (化妆, 摄像, 车队) are matched on Category; single items such as 头车, 随车 and the
// machines are matched on Detail.
const QString Detail = u"详细分类"_s;

// A count as a whole number, halves to even.
QString wholeNumber(double value) { return QString::number(qint64(std::nearbyint(value))); }

// An amount as a whole number of yuan, halves to even.
QString wholeNumber(Money amount)
{
    // C++ division truncates toward zero, so a negative rest is moved into 0..99 by borrowing one
    // yuan. -250 cents gives yuan -3 and rest 50, which then rounds to the even -2.
    qint64 yuan = amount.cents() / 100;
    qint64 rest = amount.cents() % 100;
    if (rest < 0) {
        rest += 100;
        --yuan;
    }
    // Ties go to the even yuan: 250 cents gives 2, 350 gives 4, and 251 gives 3.
    if (rest > 50 || (rest == 50 && yuan % 2 != 0))
        ++yuan;
    return QString::number(yuan);
}

QString capital(Money amount) { return AmountToCapital(double(amount.cents()) / 100.0); }

// The colour of a car is the last character of its name.
QString lastCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A name that ends in a surrogate pair gives both halves, so a character outside the BMP is
    // never split.
    const qsizetype size = text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1;
    return text.right(size);
}

QStringList dateParts(const QDate &date)
{
    // An invalid date still gives three texts, so every contract keeps one text per placeholder.
    if (!date.isValid())
        return {QString(), QString(), QString()};
    return {QString::number(date.year()), QString::number(date.month()), QString::number(date.day())};
}

// Runs the statements of one contract for one order and keeps the first failure.
class Reader {
public:
    Reader(TDataModule1 &db, qint64 orderNo)
        : m_db(db)
        , m_orderNo(orderNo)
    {
    }

    const std::optional<Error> &failure() const { return m_failure; }

    // The order's header row, when there is one (only an effective order unless `anyState`).
    std::optional<QSqlRecord> header(const QString &columns, bool anyState = false)
    {
        // Without anyState only orders in the effective 定单状态 give a header.
        QString sql = u"select "_s + columns + u" from dingdanbiao where 定单号=:orderNo"_s;
        if (!anyState)
            sql += u" and 定单状态=:state"_s;
        Query query(m_db, sql);
        query.bind(u"orderNo"_s, m_orderNo);
        if (!anyState)
            query.bind(u"state"_s, OrderState::Effective);
        // A failed query and an order with no matching row both give nullopt; only failure() tells
        // the two apart.
        if (!run(query) || query.rows().isEmpty())
            return std::nullopt;
        return query.rows().first();
    }

    // The service lines whose `column` holds `keyword`, in line order.
    QList<QSqlRecord> lines(const QString &fields, const QString &column, const QString &keyword)
    {
        return select(fields, column, keyword, u" order by 编号"_s);
    }

    QSqlRecord firstLine(const QString &fields, const QString &column, const QString &keyword)
    {
        const QList<QSqlRecord> rows = lines(fields, column, keyword);
        // An empty record reads as an invalid QVariant for any field, so the text, money and
        // number helpers get an empty value.
        return rows.isEmpty() ? QSqlRecord() : rows.first();
    }

    // The sum of the matching lines' totals; 0 when none.
    Money sum(const QString &column, const QString &keyword)
    {
        return Money::fromNumber(single(u"sum(签单总价)"_s, column, keyword));
    }
    // The sum of the matching lines' quantities.
    double quantitySum(const QString &column, const QString &keyword)
    {
        // A NULL sum, when no line matches, reads as 0.
        return single(u"sum(数量)"_s, column, keyword).toDouble();
    }
    // The total of the matching lines of that name.
    Money sumOfName(const QString &column, const QString &keyword, const QString &name)
    {
        return Money::fromNumber(single(u"sum(签单总价)"_s, column, keyword, u" and 名称=:name"_s, name));
    }

    // Runs `select` on its own with the order number bound.
    QList<QSqlRecord> plain(const QString &sql)
    {
        Query query(m_db, sql);
        // The order number is bound only when the statement names it; the companyinfo query has no
        // parameter.
        if (sql.contains(u":orderNo"_s))
            query.bind(u"orderNo"_s, m_orderNo);
        if (!run(query))
            return {};
        return query.rows();
    }

private:
    QList<QSqlRecord> select(const QString &fields, const QString &column, const QString &keyword, const QString &rest,
                             const QVariant &name = {})
    {
        Query query(m_db, u"select "_s + fields + u" from dingdanshujubiao where 定单号=:orderNo and "_s + column
                              + u" like :pattern"_s + rest);
        query.bind(u"orderNo"_s, m_orderNo);
        // The keyword is bound as a parameter with % on both sides, so it also matches longer
        // texts that contain it. The column and field names, in contrast, are pasted into the
        // statement text.
        query.bind(u"pattern"_s, QString(u'%' + keyword + u'%'));
        // A name is bound only when the caller's extra condition uses it, as sumOfName does.
        if (rest.contains(u":name"_s))
            query.bind(u"name"_s, name);
        if (!run(query))
            return {};
        return query.rows();
    }

    QVariant single(const QString &aggregate, const QString &column, const QString &keyword, const QString &rest = {},
                    const QVariant &name = {})
    {
        // The aggregate is the only column, so its value is read by position 0.
        const QList<QSqlRecord> rows = select(aggregate + u" as total"_s, column, keyword, rest, name);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    bool run(Query &query)
    {
        if (query.exec())
            return true;
        // Later failures are dropped, so failure() reports the first statement that failed.
        if (!m_failure)
            m_failure = databaseFailure(query.errorText());
        return false;
    }

    TDataModule1 &m_db;
    qint64 m_orderNo;
    std::optional<Error> m_failure;
};

QString textOf(const QSqlRecord &row, const QString &field) { return Query::textOf(row.value(field)); }
Money moneyOf(const QSqlRecord &row, const QString &field) { return Money::fromNumber(row.value(field)); }
double numberOf(const QSqlRecord &row, const QString &field) { return row.value(field).toDouble(); }

// What every header gives: the wedding date and the ceremony time.
struct Header {
    std::optional<QSqlRecord> row;

    // Without a header row every field reads as empty text or a default Money.
    QString text(const QString &field) const { return row ? textOf(*row, field) : QString(); }
    Money money(const QString &field) const { return row ? moneyOf(*row, field) : Money(); }
    QStringList serviceDate() const
    {
        // Only the first ten characters are parsed as an ISO date, so a stored date-time still
        // yields its date.
        return dateParts(row ? QDate::fromString(text(u"婚礼日期"_s).left(10), Qt::ISODate) : QDate());
    }
    QTime time() const
    {
        const QString value = text(u"典礼时间"_s);
        // Tries HH:mm:ss first and then HH:mm. Anything else gives an invalid time, and then
        // hour() and minute() are empty.
        QTime parsed = QTime::fromString(value.left(8), u"HH:mm:ss"_s);
        if (!parsed.isValid())
            parsed = QTime::fromString(value.left(5), u"HH:mm"_s);
        return parsed;
    }
    QString hour() const { return time().isValid() ? QString::number(time().hour()) : QString(); }
    QString minute() const { return time().isValid() ? QString::number(time().minute()) : QString(); }
    // 预定酒店, one space, 典礼位置.
    QString place() const { return text(u"预定酒店"_s) + u' ' + text(u"典礼位置"_s); }
};

Values pairs(const ContractKind &kind, const QStringList &texts)
{
    // Each contract function must return one text per placeholder, in placeholder order; the
    // assertion checks only the count.
    Q_ASSERT(kind.placeholders.size() == texts.size());
    Values values;
    for (qsizetype i = 0; i < texts.size(); ++i)
        values.append({kind.placeholders.at(i), texts.at(i)});
    return values;
}

QStringList makeUp(Reader &reader, const QStringList &today)
{
    const Header header{reader.header(u"婚礼日期,典礼时间,娘家地址"_s)};
    const Money fee = reader.sum(Category, u"化妆"_s);
    const QList<QSqlRecord> lines = reader.lines(u"名称,数量,备注"_s, Category, u"化妆"_s);
    QString remarks;
    for (const QSqlRecord &line : lines) {
        const QString remark = textOf(line, u"备注"_s);
        // Every non-empty remark is added with a leading space, so any remarks text starts with a
        // space.
        if (!remark.isEmpty())
            remarks += u' ' + remark;
    }
    // The second text is the number of 化妆 lines, not the sum of their quantities.
    return QStringList{wholeNumber(fee), QString::number(lines.size())} + header.serviceDate()
           + QStringList{header.hour(), header.text(u"娘家地址"_s)} + today + QStringList{remarks};
}

QStringList video(Reader &reader, const QStringList &today)
{
    const Header header{reader.header(u"婚礼日期"_s)};
    const Money fee = reader.sum(Category, u"摄像"_s);
    const QSqlRecord line = reader.firstLine(u"详细分类,名称,数量,备注"_s, Category, u"摄像"_s);
    // The first 摄像 line's 详细分类 and 名称 are joined without a separator.
    return QStringList{wholeNumber(fee), textOf(line, u"详细分类"_s) + textOf(line, u"名称"_s),
                       wholeNumber(numberOf(line, u"数量"_s))}
           + header.serviceDate() + today + QStringList{textOf(line, u"备注"_s)};
}

QStringList photography(Reader &reader, const QStringList &today)
{
    const Header header{reader.header(u"婚礼日期"_s)};
    const Money fee = reader.sum(Category, u"摄影"_s);
    // Only the first 摄影 line's remark is used.
    const QSqlRecord line = reader.firstLine(u"备注"_s, Category, u"摄影"_s);
    return QStringList{wholeNumber(fee)} + header.serviceDate() + today + QStringList{textOf(line, u"备注"_s)};
}

QStringList cars(Reader &reader, const QStringList &today)
{
    const Header header{reader.header(u"婚礼日期,典礼时间"_s)};
    const Money leadTotal = reader.sum(Detail, u"头车"_s);
    // Each escort car's line goes in front of those before it: the last car comes first.
    QString escortText;
    QString escortName;
    QString escortCount = u"0"_s;
    Money escortTotal;
    // After the loop, escortName, escortCount and escortTotal hold the last 随车 line's values.
    // escortTotal sums every 随车 line with that name, so two lines for the same car each show the
    // combined total. Lines A then B give the text for B followed by the text for A.
    for (const QSqlRecord &row : reader.lines(u"名称,数量"_s, Detail, u"随车"_s)) {
        escortName = textOf(row, u"名称"_s);
        escortCount = wholeNumber(numberOf(row, u"数量"_s));
        escortTotal = reader.sumOfName(Detail, u"随车"_s, escortName);
        // The colour is the last character of the car's name.
        escortText = u"品牌型号 "_s + escortName + u" ；颜色 "_s + lastCharacter(escortName) + u" ；数量 "_s
                     + escortCount + u"  辆；总价人民币 "_s + escortTotal.toString() + u"  元\n\r  "_s + escortText;
    }
    const QSqlRecord lead = reader.firstLine(u"名称,数量"_s, Detail, u"头车"_s);
    const QString leadName = textOf(lead, u"名称"_s);
    return QStringList{leadName,
                       lastCharacter(leadName),
                       wholeNumber(numberOf(lead, u"数量"_s)),
                       leadTotal.toString(),
                       escortName,
                       lastCharacter(escortName),
                       escortCount,
                       escortTotal.toString()}
           + header.serviceDate() + QStringList{header.hour()} + today + QStringList{escortText};
}

QStringList otherItems(Reader &reader, const QStringList &today)
{
    const Header header{reader.header(u"婚礼日期,典礼时间,预定酒店,典礼位置"_s)};
    auto fee = [&](const QString &column, const QString &keyword) { return reader.sum(column, keyword).toString(); };
    auto count = [&](const QString &keyword) { return wholeNumber(reader.quantitySum(Detail, keyword)); };
    // The fee (签单总价) and requirement (备注) of the first matching line.
    auto firstFee = [](const QSqlRecord &line) { return moneyOf(line, u"签单总价"_s).toString(); };
    auto firstCount = [](const QSqlRecord &line) { return wholeNumber(numberOf(line, u"数量"_s)); };
    auto firstPrice = [](const QSqlRecord &line) { return moneyOf(line, u"签单单价"_s).toString(); };

    const QString hostFee = fee(Category, u"主持人"_s);
    // The host count is the number of 主持人 lines.
    const QString hosts = QString::number(reader.lines(u"名称"_s, Category, u"主持人"_s).size());
    const QSqlRecord backdrop = reader.firstLine(u"签单总价,备注"_s, Category, u"背景"_s);
    const QSqlRecord tower = reader.firstLine(u"签单总价,备注"_s, Category, u"杯塔"_s);
    const QSqlRecord candles = reader.firstLine(u"签单总价,备注"_s, Category, u"烛台"_s);
    const QString flowerCar = fee(Category, u"花车"_s);
    const QString columnsTotal = fee(Category, u"罗马柱"_s);
    const QSqlRecord columns = reader.firstLine(u"数量,签单单价"_s, Category, u"罗马柱"_s);
    const QString rainbow = fee(Detail, u"彩虹机"_s);
    const QString bubbleFee = fee(Detail, u"泡泡机"_s);
    const QString bubbles = count(u"泡泡机"_s);
    const QString spotFee = fee(Detail, u"追光机"_s);
    const QString spots = count(u"追光机"_s);
    const QString airArchFee = fee(Detail, u"气拱门"_s);
    const QSqlRecord airArch = reader.firstLine(u"备注"_s, Detail, u"气拱门"_s);
    const QString ballFee = fee(Detail, u"摇爆球"_s);
    const QSqlRecord balls = reader.firstLine(u"数量,签单单价"_s, Detail, u"摇爆球"_s);
    const QString saluteFee = fee(Detail, u"礼炮"_s);
    const QSqlRecord salutes = reader.firstLine(u"数量"_s, Detail, u"礼炮"_s);
    const QString signInFee = fee(Detail, u"签到桌"_s);
    const QString balloonFee = fee(Detail, u"新房气球拱门"_s);
    const QString edgeFee = fee(Detail, u"台边花"_s);
    const QSqlRecord edges = reader.firstLine(u"数量"_s, Detail, u"台边花"_s);
    const QString tableFee = fee(Detail, u"桌花"_s);
    const QSqlRecord tables = reader.firstLine(u"数量"_s, Detail, u"桌花"_s);

    // The place is left empty without a header row, where place() would still give its single
    // space.
    return QStringList{hostFee, hosts} + header.serviceDate()
           + QStringList{header.hour(),
                         header.row ? header.place() : QString(),
                         firstFee(backdrop),
                         textOf(backdrop, u"备注"_s),
                         firstFee(tower),
                         textOf(tower, u"备注"_s),
                         firstFee(candles),
                         textOf(candles, u"备注"_s),
                         flowerCar,
                         u"0"_s,
                         u"0"_s,
                         firstCount(columns),
                         firstPrice(columns),
                         columnsTotal,
                         rainbow,
                         bubbles,
                         bubbleFee,
                         spots,
                         spotFee,
                         airArchFee,
                         textOf(airArch, u"备注"_s),
                         firstCount(balls),
                         firstPrice(balls),
                         ballFee,
                         firstCount(salutes),
                         saluteFee,
                         signInFee,
                         balloonFee,
                         firstCount(edges),
                         edgeFee,
                         firstCount(tables),
                         tableFee}
           + today;
}

// The ceremony contract. `oneShot`: any order state, and photography counts with video.
QStringList ceremony(Reader &reader, qint64 orderNo, const QStringList &today, bool oneShot)
{
    const Header header{
        reader.header(u"婚礼日期,典礼时间,预定酒店,典礼位置,费用总计,签单金额"_s, /*anyState=*/oneShot)};
    const Money makeUp = reader.sum(Category, u"化妆"_s);
    Money image = reader.sum(Category, u"摄像"_s);
    if (oneShot)
        image += reader.sum(Category, u"摄影"_s);
    const Money fleet = reader.sum(Category, u"车队"_s);
    const Money total = header.money(u"费用总计"_s);
    const Money signedAmount = header.money(u"签单金额"_s);
    // With 签单金额 10000, 车队 2000, 化妆 1000 and 摄像 1500, the rest comes to 10000 - 2000 - 1000 - 1500
    // = 5500. In oneShot mode the subtraction starts from 费用总计, and the image sum also includes
    // 摄影.
    const Money other = (oneShot ? total : signedAmount) - fleet - makeUp - image;
    const Money deposit = signedAmount.percent(50);
    // The balance is whatever the deposit leaves, so deposit plus balance always equals the signed
    // amount, however percent() rounds.
    const Money balance = signedAmount - deposit;
    return header.serviceDate()
           + QStringList{header.hour(),
                         header.minute(),
                         header.row ? header.place() : QString(),
                         total.toString(),
                         header.row ? capital(total) : QString(),
                         fleet.toString(),
                         capital(fleet),
                         makeUp.toString(),
                         capital(makeUp),
                         image.toString(),
                         capital(image),
                         other.toString(),
                         capital(other),
                         signedAmount.toString(),
                         header.row ? capital(signedAmount) : QString(),
                         deposit.toString(),
                         balance.toString()}
           + today + QStringList{QString::number(orderNo)};
}

} // namespace

Result<Values> values(TDataModule1 &db, const ContractKind &kind, qint64 orderNo, const Clock &clock)
{
    Reader reader(db, orderNo);
    const QStringList today = dateParts(clock.today());
    QStringList texts;
    // Codes 1 to 5 pick a single-service contract. Every other code, including a non-numeric one,
    // for which toInt gives 0, fills the ceremony contract with effective orders only and without
    // photography.
    switch (kind.code.toInt()) {
    case 1:
        texts = makeUp(reader, today);
        break;
    case 2:
        texts = video(reader, today);
        break;
    case 3:
        texts = photography(reader, today);
        break;
    case 4:
        texts = cars(reader, today);
        break;
    case 5:
        texts = otherItems(reader, today);
        break;
    default:
        texts = ceremony(reader, orderNo, today, false);
        break;
    }
    // Any failed query turns the whole result into that first error, so no partly empty contract
    // is returned.
    if (reader.failure())
        return *reader.failure();
    return pairs(kind, texts);
}

Result<Values> ceremonyValues(TDataModule1 &db, qint64 orderNo, const Couple &couple, const Clock &clock)
{
    Reader reader(db, orderNo);
    const QStringList texts = ceremony(reader, orderNo, dateParts(clock.today()), true);
    const QList<QSqlRecord> companies = reader.plain(u"select 公司名称,公司地址,联系人 from companyinfo"_s);
    if (reader.failure())
        return *reader.failure();
    // The ceremony kind's placeholders take the texts first; the six company and couple fields are
    // appended after them.
    Values values = pairs(*ContractKinds::byCode(u"6"_s), texts);
    // Only the first companyinfo row is used. With no row, every field reads as null and takes its
    // missing value.
    const QSqlRecord company = companies.isEmpty() ? QSqlRecord() : companies.first();
    // A missing name or address stays one space, a missing contact empty.
    auto padded = [&company](const QString &field, const QString &missing) {
        const QVariant value = company.value(field);
        // A present value is cut or padded to 40 columns.
        return value.isNull() ? missing : fixedWidth(value.toString(), 40);
    };
    values.append({u"[公司名称]"_s, padded(u"公司名称"_s, u" "_s)});
    values.append({u"[公司地址]"_s, padded(u"公司地址"_s, u" "_s)});
    values.append({u"[联系人]"_s, padded(u"联系人"_s, QString())});
    values.append({u"[新郎姓名]"_s, couple.groom});
    values.append({u"[新房地址]"_s, couple.newHome});
    values.append({u"[新郎电话]"_s, couple.groomPhone});
    return values;
}

Result<QDate> weddingDate(TDataModule1 &db, qint64 orderNo)
{
    Reader reader(db, orderNo);
    // The wedding date is read from the order whatever its state.
    const Header header{reader.header(u"婚礼日期"_s, /*anyState=*/true)};
    if (reader.failure())
        return *reader.failure();
    // An order with no header row, or an unparsable date, gives an invalid QDate rather than a
    // failure.
    return QDate::fromString(header.text(u"婚礼日期"_s).left(10), Qt::ISODate);
}

// Counts ASCII characters as one column and every other character as two, stops before a character
// that would overflow, and pads with spaces to exactly width columns. With width 4, "ab中" fills
// the width exactly; with width 3 it gives "ab" and one space.
QString fixedWidth(const QString &text, int width)
{
    QString result;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is copied whole and counts as two columns.
        const qsizetype size = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int columns = text.at(i).unicode() < 0x80 ? 1 : 2;
        if (used + columns > width)
            break;
        result += text.mid(i, size);
        used += columns;
        i += size;
    }
    // used never goes past width, so the padding count is never negative.
    return result + QString(width - used, u' ');
}

} // namespace ContractData
