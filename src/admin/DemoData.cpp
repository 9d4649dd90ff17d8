/*
 * Fills an empty database with a complete demo company inside one write transaction: two shops and
 * the company row, the first administrator plus four more users with random passwords, the staff
 * list, the goods each catalogue service needs, thirteen orders, and finally the stock with the
 * purchases behind it. Every row goes through one Writer that keeps only the first failure, so the
 * steps can write without checking each row and the caller tests once per step. Orders resolve
 * their lines through DemoCatalogue::service, and processed orders add to a shared tally of
 * allocated stock items. That tally is why writeStock must run after every order.
 */
#include "DemoData.h"

#include "DatabaseSetup.h"
#include "DemoCatalogue.h"

#include "app/PasswordHash.h"
#include "data/OrderVocabulary.h"
#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QStringList>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DemoData {

namespace {

// Appends rows and remembers the first failure, so the caller checks once at the end.
class Writer {
public:
    // Holds a reference, so the database must outlive the writer.
    explicit Writer(TDataModule1 &db) : m_db(db) {}

    // Once an error is recorded, every later call writes nothing and returns false. The return
    // value therefore reflects all rows so far, not just this one.
    bool row(const QString &table, const Bindings &values)
    {
        if (!m_error.isEmpty())
            return false;
        if (const Status posted = RowEditor::append(m_db, table).set(values).post(); !posted)
            m_error = table + u": "_s + posted.error().detail;
        return m_error.isEmpty();
    }

    // Only the first reason is kept, so a later failure never hides the one that started the
    // trouble.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    const QString &error() const { return m_error; }

private:
    TDataModule1 &m_db;
    QString m_error;
};

// Rounds to two decimals with std::round, so halves go away from zero. For example, 0.1 * 3 gives
// 0.30000000000000004, which becomes round(30.000000000000004) / 100 = 0.3.
double cents(double amount) { return std::round(amount * 100) / 100; }

// Ten characters drawn from a 31-character alphabet (23 letters and 8 digits) with the system
// generator. bounded(31) yields an index from 0 to 30.
QString randomPassword()
{
    // No 0/O, 1/l/I: the password is read off a screen and typed.
    static const QString alphabet = u"abcdefghjkmnpqrstuvwxyz23456789"_s;
    QString password;
    for (int i = 0; i < 10; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

// ---- shops, users, company ------------------------------------------------------------------

struct Shop {
    // The receptionist fields are what orders and payments of the shop record as their
    // receptionist and handler.
    QString id, address, contact, phone, receptionist, receptionistPhone;
};

const QList<Shop> &shops()
{
    static const QList<Shop> list = {
        {u"01"_s, u"杭州市西湖区文三路100号"_s, u"陈静"_s, u"0571-88886666"_s, u"陈静"_s, u"13957100001"_s},
        {u"02"_s, u"杭州市滨江区江南大道588号"_s, u"刘洋"_s, u"0571-86667777"_s, u"刘洋"_s, u"13957100002"_s},
    };
    return list;
}

// Any id other than "02", including an empty or unknown one, falls back to the first shop.
const Shop &shop(const QString &id) { return id == "02"_L1 ? shops().at(1) : shops().at(0); }

// role is a code string. Only names that match a column in DatabaseSetup::rightColumns() turn into
// a "是"; every other right column gets "否".
struct UserPlan {
    QString name, shop, role;
    QStringList rights;
};

const QList<UserPlan> &otherUsers()
{
    static const QList<UserPlan> list = {
        {u"manager"_s, u"02"_s, u"3"_s,
         {u"收入管理"_s, u"支出管理"_s, u"数据统计"_s, u"用户授权"_s, u"备份数据"_s, u"预定管理"_s, u"合同管理"_s,
          u"信息录入"_s}},
        {u"operator"_s, u"01"_s, u"1"_s, {u"收入管理"_s, u"预定管理"_s, u"合同管理"_s, u"信息录入"_s}},
        {u"clerk01"_s, u"01"_s, u"0"_s, {u"预定管理"_s, u"合同管理"_s}},
        {u"clerk02"_s, u"02"_s, u"0"_s, {u"预定管理"_s}},
    };
    return list;
}

// ---- staff ------------------------------------------------------------------------------------

struct Staff {
    QString name, position, phone;
    // Written as 佣金 on the staff row, as 费用 on each assignment, and as the amount of the matching
    // 人员支出 expense.
    double fee;
    QString appraisal, address;
};

const QList<Staff> &staff()
{
    static const QList<Staff> list = {
        {u"张明"_s, u"主持人"_s, u"13805710011"_s, 500, u"声音浑厚，擅长中式婚礼"_s, u"西湖区教工路12号"_s},
        {u"李婷"_s, u"主持人"_s, u"13805710012"_s, 650, u"亲和力强，双语主持"_s, u"拱墅区湖墅南路45号"_s},
        {u"王浩"_s, u"主持人"_s, u"13805710013"_s, 750, u"风趣幽默，控场能力强"_s, u"上城区解放路88号"_s},
        {u"赵雪"_s, u"主持人"_s, u"13805710014"_s, 550, u"温婉细腻，擅长西式婚礼"_s, u"滨江区长河路20号"_s},
        {u"陈晨"_s, u"照相师"_s, u"13805710021"_s, 600, u"擅长自然光人像"_s, u"西湖区古墩路66号"_s},
        {u"林峰"_s, u"照相师"_s, u"13805710022"_s, 500, u"构图稳，出片快"_s, u"余杭区文一西路9号"_s},
        {u"周杰"_s, u"摄像师"_s, u"13805710031"_s, 700, u"有航拍执照"_s, u"萧山区市心路101号"_s},
        {u"吴昊"_s, u"摄像师"_s, u"13805710032"_s, 600, u"剪辑节奏好"_s, u"上城区秋涛路30号"_s},
        {u"郑丽"_s, u"化妆师"_s, u"13805710041"_s, 500, u"擅长韩式新娘妆"_s, u"西湖区文二路18号"_s},
        {u"孙悦"_s, u"化妆师"_s, u"13805710042"_s, 450, u"中式造型经验丰富"_s, u"拱墅区莫干山路70号"_s},
        {u"马强"_s, u"司机"_s, u"13805710051"_s, 200, u"驾龄十五年"_s, u"滨江区滨盛路5号"_s},
        {u"朱军"_s, u"司机"_s, u"13805710052"_s, 200, u"熟悉市区路线"_s, u"西湖区天目山路200号"_s},
        {u"胡斌"_s, u"司机"_s, u"13805710053"_s, 180, u"准时稳重"_s, u"上城区望江路16号"_s},
        {u"何静"_s, u"花艺师"_s, u"13805710061"_s, 400, u"擅长森系花艺"_s, u"西湖区莲花街8号"_s},
        {u"高洁"_s, u"花艺师"_s, u"13805710062"_s, 350, u"手捧花造型精致"_s, u"拱墅区大关路36号"_s},
        {u"罗刚"_s, u"督导"_s, u"13805710071"_s, 300, u"现场统筹经验丰富"_s, u"上城区建国路90号"_s},
        {u"梁爽"_s, u"督导"_s, u"13805710072"_s, 300, u"细心，善于沟通"_s, u"滨江区江汉路14号"_s},
        {u"宋磊"_s, u"灯光师"_s, u"13805710081"_s, 400, u"舞台灯光设计"_s, u"余杭区五常大道3号"_s},
    };
    return list;
}

// Returns the first member with that exact name. The pointer points into the static list, so it
// stays valid; it is nullptr when no one matches.
const Staff *staffNamed(const QString &name)
{
    for (const Staff &member : staff()) {
        if (member.name == name)
            return &member;
    }
    return nullptr;
}

// ---- stock and goods per service ---------------------------------------------------------------

struct StockItem {
    QString name, code;
    double price;
    // Stock is never written directly from purchases: writeStock derives the purchases backwards
    // from this number plus what the orders took.
    int finalQuantity; // what the demo's stock shows after its purchases and allocations
    int upper, lower;
};

// Some items end below their lower limit, some above their upper one, so both reminders have work.
const QList<StockItem> &stock()
{
    static const QList<StockItem> list = {
        {u"红玫瑰"_s, u"HC001"_s, 4, 80, 1000, 200},   {u"白玫瑰"_s, u"HC002"_s, 4, 300, 1000, 100},
        {u"香槟玫瑰"_s, u"HC003"_s, 5, 150, 600, 50},  {u"满天星"_s, u"HC004"_s, 3, 120, 500, 30},
        {u"绣球花"_s, u"HC005"_s, 8, 20, 300, 50},     {u"尤加利叶"_s, u"HC006"_s, 2, 200, 800, 50},
        {u"百合"_s, u"HC007"_s, 6, 90, 400, 30},       {u"纱幔"_s, u"HY001"_s, 35, 24, 60, 10},
        {u"LED蜡烛"_s, u"HY002"_s, 3, 400, 800, 100},  {u"水晶吊饰"_s, u"HY003"_s, 5, 260, 500, 100},
        {u"包装丝带"_s, u"HY004"_s, 5, 45, 200, 20},   {u"吸盘花托"_s, u"HY005"_s, 25, 2, 30, 5},
        {u"胸花别针"_s, u"HY006"_s, 1, 180, 500, 50},  {u"气球"_s, u"HY007"_s, 0.5, 1500, 1000, 200},
        {u"喜糖盒"_s, u"HY008"_s, 6, 520, 300, 50},    {u"签到本"_s, u"HY009"_s, 20, 12, 30, 5},
        {u"冷焰火"_s, u"HY010"_s, 15, 160, 100, 20},
    };
    return list;
}

// Looks up by item name. An item missing from the stock list is priced 0, both in goods rows and
// in allocations.
double stockPrice(const QString &item)
{
    for (const StockItem &entry : stock()) {
        if (entry.name == item)
            return entry.price;
    }
    return 0;
}

struct Need {
    QString item;
    int quantity;
};

// folder and file are passed unchanged to DemoCatalogue::service, so they must name an existing
// catalogue entry for the goods rows to get a category and name.
struct ServiceGoods {
    QString folder, file;
    QList<Need> needs;
};

const QList<ServiceGoods> &goods()
{
    static const QList<ServiceGoods> list = {
        {u"C场地布置/主舞台"_s, u"欧式主舞台￥3800.jpg"_s, {{u"纱幔"_s, 6}, {u"LED蜡烛"_s, 30}, {u"白玫瑰"_s, 60}}},
        {u"C场地布置/主舞台"_s, u"水晶主舞台￥5200.jpg"_s, {{u"水晶吊饰"_s, 40}, {u"纱幔"_s, 8}, {u"LED蜡烛"_s, 40}}},
        {u"C场地布置/主舞台"_s, u"森系主舞台￥4200.jpg"_s, {{u"尤加利叶"_s, 30}, {u"满天星"_s, 20}}},
        {u"C场地布置/主舞台"_s, u"中式主舞台￥3600.jpg"_s, {{u"纱幔"_s, 4}, {u"LED蜡烛"_s, 20}}},
        {u"C场地布置/路引"_s, u"水晶路引￥80.jpg"_s, {{u"水晶吊饰"_s, 4}}},
        {u"C场地布置/路引"_s, u"鲜花路引￥120.jpg"_s, {{u"白玫瑰"_s, 10}, {u"满天星"_s, 2}}},
        {u"C场地布置/签到区"_s, u"签到台￥600.jpg"_s, {{u"签到本"_s, 1}, {u"LED蜡烛"_s, 10}}},
        {u"C场地布置/仪式亭"_s, u"鲜花拱门￥1500.jpg"_s, {{u"白玫瑰"_s, 80}, {u"尤加利叶"_s, 20}}},
        {u"C背景墙"_s, u"花艺背景墙￥3200.jpg"_s, {{u"绣球花"_s, 40}, {u"白玫瑰"_s, 80}}},
        {u"C背景墙"_s, u"气球背景墙￥800.jpg"_s, {{u"气球"_s, 300}}},
        {u"鲜花/手捧花"_s, u"红玫瑰手捧花￥380.jpg"_s, {{u"红玫瑰"_s, 19}, {u"包装丝带"_s, 1}}},
        {u"鲜花/手捧花"_s, u"香槟玫瑰手捧花￥420.jpg"_s, {{u"香槟玫瑰"_s, 19}, {u"包装丝带"_s, 1}}},
        {u"鲜花/手捧花"_s, u"百合手捧花￥360.jpg"_s, {{u"百合"_s, 9}, {u"包装丝带"_s, 1}}},
        {u"鲜花/胸花"_s, u"新郎胸花￥60.jpg"_s, {{u"红玫瑰"_s, 1}, {u"胸花别针"_s, 1}}},
        {u"鲜花/胸花"_s, u"伴郎胸花￥40.jpg"_s, {{u"白玫瑰"_s, 1}, {u"胸花别针"_s, 1}}},
        {u"鲜花/车花"_s, u"心形车花￥500.jpg"_s, {{u"红玫瑰"_s, 99}, {u"吸盘花托"_s, 1}}},
        {u"鲜花/车花"_s, u"简约车花￥300.jpg"_s, {{u"香槟玫瑰"_s, 33}, {u"吸盘花托"_s, 1}}},
        {u"鲜花/花门"_s, u"玫瑰花门￥300.jpg"_s, {{u"红玫瑰"_s, 120}, {u"尤加利叶"_s, 20}}},
        {u"婚庆用品"_s, u"喜糖礼盒￥15.jpg"_s, {{u"喜糖盒"_s, 1}}},
        {u"婚庆用品"_s, u"冷焰火￥60.jpg"_s, {{u"冷焰火"_s, 1}}},
    };
    return list;
}

// Matches on category, detail and name only, not on the picture. It resolves each goods entry
// through the catalogue again on every call and returns an empty list for a service with no goods,
// such as a host or a car.
QList<Need> needsOf(const DemoCatalogue::Service &service)
{
    for (const ServiceGoods &entry : goods()) {
        const DemoCatalogue::Service other = DemoCatalogue::service(entry.folder, entry.file);
        if (other.category == service.category && other.detail == service.detail && other.name == service.name)
            return entry.needs;
    }
    return {};
}

// ---- orders -------------------------------------------------------------------------------------

struct LineRef {
    QString folder;
    QString file; // empty: the whole category was ordered
    // Multiplies both the catalogue price and, for processed orders, each needed stock item.
    int quantity = 1;
    QString remark = {};
};

// Nothing writes no second payment; Deposit writes only the deposit; Part adds half of what
// remains after the deposit; Full adds all of it and marks every payment row settled.
enum class Paid { Nothing, Deposit, Part, Full };

struct OrderPlan {
    QString shop;
    int weddingIn;  // days from today; negative for weddings that have passed
    QTime ceremony;
    int orderedAgo; // days before today the order was signed
    // viewed is empty for reserved orders and is then written as an empty, non-null string.
    QString state, viewed;
    QString groom, bride, hotel, place, howCame;
    // A percentage applied only to lines whose category isVenueCategory accepts; other lines keep
    // their full price.
    int discount;
    QString authoriser;
    Paid paid;
    // Written to the order and paid only when the order is confirmed, that is, not Reserved.
    double deposit;
    int signedContracts; // how many of the six contracts are signed
    bool processed;      // goods, flowers and staff allocated
    QList<LineRef> lines;
};

const QString Stage = u"C场地布置/主舞台"_s;
const QString Aisle = u"C场地布置/路引"_s;
const QString Welcome = u"C场地布置/签到区"_s;
const QString Pavilion = u"C场地布置/仪式亭"_s;
// This folder name carries its own price tag, so the category itself can be ordered with an empty
// file, as order 4 does.
const QString Lights = u"C场地布置/灯光￥1200"_s;
const QString Backdrop = u"C背景墙"_s;
const QString Bouquet = u"鲜花/手捧花"_s;
const QString Corsage = u"鲜花/胸花"_s;
const QString CarFlowers = u"鲜花/车花"_s;
const QString FlowerArch = u"鲜花/花门"_s;
const QString LeadCar = u"婚车/头车"_s;
const QString FollowCar = u"婚车/随车"_s;
const QString MakeUp = u"化妆造型"_s;
const QString Video = u"婚礼摄像"_s;
const QString Photo = u"婚礼摄影"_s;
const QString Supplies = u"婚庆用品"_s;

// Returns the first catalogue folder whose path starts with "主持人/" plus the name, or an empty
// string when none matches. An empty folder then makes the order's catalogue lookup fail.
QString host(const QString &name)
{
    for (const DemoCatalogue::Folder &folder : DemoCatalogue::folders()) {
        if (folder.path.startsWith(u"主持人/"_s + name))
            return folder.path;
    }
    return {};
}

// Rebuilt on each call. The position in the list becomes the order number in fill, counting from
// 1.
QList<OrderPlan> orders()
{
    const Paid none = Paid::Nothing;
    const QString &reserved = OrderState::Reserved, &effective = OrderState::Effective;
    const QString &modified = OrderState::Modified, &lost = OrderState::Lost;
    const QString &unviewed = ViewedState::Unviewed, &viewed = ViewedState::Viewed;
    return {
        {u"01"_s, 45, QTime(10, 18), 10, reserved, QString(), u"李俊杰"_s, u"王晓雪"_s, u"西湖国宾馆"_s,
         u"一号楼宴会厅"_s, u"朋友介绍"_s, 95, u"陈静"_s, none, 0, 0, false,
         {{Stage, u"欧式主舞台￥3800.jpg"_s}, {Aisle, u"水晶路引￥80.jpg"_s, 12}, {host(u"张明"_s), u"主持现场.jpg"_s},
          {Bouquet, u"红玫瑰手捧花￥380.jpg"_s}, {MakeUp, u"新娘晨妆￥800.jpg"_s}}},
        {u"02"_s, 80, QTime(11, 8), 3, reserved, QString(), u"陈浩然"_s, u"林雨萱"_s, u"杭州香格里拉饭店"_s,
         u"大宴会厅"_s, u"网络搜索"_s, 100, QString(), none, 0, 0, false,
         {{Stage, u"森系主舞台￥4200.jpg"_s}, {Welcome, u"签到台￥600.jpg"_s}, {Welcome, u"迎宾牌￥200.jpg"_s, 2},
          {Photo, u"单机摄影￥1200.jpg"_s}, {MakeUp, u"中式秀禾妆￥1200.jpg"_s}}},
        {u"01"_s, 20, QTime(15, 30), 25, reserved, QString(), u"张伟"_s, u"刘思琪"_s, u"黄龙饭店"_s,
         u"二楼锦绣厅"_s, u"路过"_s, 90, u"陈静"_s, none, 0, 0, false,
         {{Backdrop, u"花艺背景墙￥3200.jpg"_s}, {host(u"李婷"_s), u"舞台风采.jpg"_s},
          {LeadCar, u"奔驰S级￥1500.jpg"_s}, {FollowCar, u"奥迪A6L￥450.jpg"_s, 4}, {CarFlowers, u"心形车花￥500.jpg"_s}}},
        {u"01"_s, 30, QTime(10, 58), 40, effective, unviewed, u"王磊"_s, u"赵敏"_s, u"杭州君悦酒店"_s,
         u"草坪仪式区"_s, u"网络广告"_s, 95, u"陈静"_s, Paid::Deposit, 5000, 0, false,
         {{Stage, u"水晶主舞台￥5200.jpg"_s}, {Lights, QString()}, {host(u"王浩"_s), u"主持现场.jpg"_s},
          {LeadCar, u"劳斯莱斯幻影￥8800.jpg"_s}, {CarFlowers, u"简约车花￥300.jpg"_s}, {MakeUp, u"全天跟妆￥1800.jpg"_s},
          {Video, u"双机位摄像￥2800.jpg"_s}, {Video, u"婚礼片头￥500.mp4"_s}}},
        {u"02"_s, 10, QTime(16, 0), 60, effective, unviewed, u"吴昊天"_s, u"孙佳怡"_s, u"开元名都大酒店"_s,
         u"宴会厅"_s, u"报纸广告"_s, 100, QString(), Paid::Deposit, 3000, 0, false,
         {{Stage, u"中式主舞台￥3600.jpg"_s}, {Aisle, u"鲜花路引￥120.jpg"_s, 10}, {host(u"赵雪"_s), u"证婚致辞.jpg"_s},
          {Bouquet, u"百合手捧花￥360.jpg"_s}, {MakeUp, u"伴娘妆￥300.jpg"_s, 2}, {Video, u"单机位摄像￥1500.jpg"_s}}},
        {u"01"_s, 14, QTime(11, 28), 50, effective, viewed, u"周子轩"_s, u"郑婉清"_s, u"西子宾馆"_s,
         u"湖畔草坪"_s, u"朋友介绍"_s, 90, u"陈静"_s, Paid::Part, 5000, 2, true,
         {{Stage, u"欧式主舞台￥3800.jpg"_s}, {Aisle, u"水晶路引￥80.jpg"_s, 10}, {Welcome, u"签到台￥600.jpg"_s},
          {host(u"张明"_s), u"舞台风采.jpg"_s}, {Bouquet, u"红玫瑰手捧花￥380.jpg"_s}, {Corsage, u"新郎胸花￥60.jpg"_s},
          {Corsage, u"伴郎胸花￥40.jpg"_s, 4}, {FlowerArch, u"玫瑰花门￥300.jpg"_s},
          {LeadCar, u"奔驰S级￥1500.jpg"_s}, {FollowCar, u"奔驰E级￥500.jpg"_s, 3},
          {MakeUp, u"新娘晨妆￥800.jpg"_s, 1, u"早上六点到新娘家"_s}, {Photo, u"双机摄影￥2200.jpg"_s}}},
        {u"02"_s, 0, QTime(11, 18), 90, effective, viewed, u"黄志强"_s, u"何雅婷"_s, u"凯悦酒店"_s,
         u"水晶厅"_s, u"电视广告"_s, 88, u"刘洋"_s, Paid::Full, 8000, 6, true,
         {{Stage, u"水晶主舞台￥5200.jpg"_s}, {Backdrop, u"花艺背景墙￥3200.jpg"_s}, {host(u"李婷"_s), u"主持现场.jpg"_s},
          {Bouquet, u"香槟玫瑰手捧花￥420.jpg"_s}, {CarFlowers, u"心形车花￥500.jpg"_s},
          {LeadCar, u"宝马7系￥1400.jpg"_s}, {FollowCar, u"大众帕萨特￥300.jpg"_s, 4},
          {MakeUp, u"中式秀禾妆￥1200.jpg"_s}, {Video, u"婚礼微电影￥5800.jpg"_s}, {Photo, u"航拍￥2000.jpg"_s},
          {Supplies, u"冷焰火￥60.jpg"_s, 20}}},
        {u"01"_s, 60, QTime(10, 38), 30, modified, viewed, u"徐晨"_s, u"马丽娜"_s, u"望湖宾馆"_s, u"望湖厅"_s,
         u"灯箱广告"_s, 100, QString(), Paid::Deposit, 3000, 0, false,
         {{Stage, u"森系主舞台￥4200.jpg"_s}, {Lights, u"星空顶￥2000.jpg"_s}, {host(u"王浩"_s), u"证婚致辞.jpg"_s},
          {Bouquet, u"绣球手捧花￥320.jpg"_s}, {Corsage, u"伴娘手腕花￥50.jpg"_s, 3}, {Photo, u"单机摄影￥1200.jpg"_s},
          {Photo, u"婚礼跟拍￥1600.jpg"_s}, {Backdrop, u"气球背景墙￥800.jpg"_s}}},
        {u"02"_s, 25, QTime(17, 30), 20, modified, unviewed, u"孙涛"_s, u"胡月"_s, u"新侨饭店"_s, u"百合厅"_s,
         u"网络搜索"_s, 95, u"刘洋"_s, Paid::Deposit, 4000, 0, false,
         {{Stage, u"中式主舞台￥3600.jpg"_s}, {Pavilion, u"白纱仪式亭￥1800.jpg"_s}, {host(u"赵雪"_s), u"舞台风采.jpg"_s},
          {Bouquet, u"百合手捧花￥360.jpg"_s}, {MakeUp, u"妈妈妆￥260.jpg"_s, 2}, {Video, u"双机位摄像￥2800.jpg"_s},
          {Video, u"爱情MV￥1200.mp4"_s}}},
        {u"01"_s, -20, QTime(10, 8), 80, lost, unviewed, u"朱明"_s, u"郭婷婷"_s, u"梅地亚宾馆"_s,
         u"牡丹厅"_s, u"其他"_s, 100, QString(), Paid::Deposit, 2000, 0, false,
         {{Stage, u"欧式主舞台￥3800.jpg"_s}, {host(u"张明"_s), u"证婚致辞.jpg"_s}, {Bouquet, u"红玫瑰手捧花￥380.jpg"_s},
          {Photo, u"单机摄影￥1200.jpg"_s}}},
        {u"02"_s, -45, QTime(16, 30), 120, lost, unviewed, u"高翔"_s, u"罗欣怡"_s, u"华辰国际饭店"_s,
         u"玫瑰厅"_s, u"路过"_s, 100, QString(), Paid::Deposit, 1000, 0, false,
         {{Aisle, u"水晶路引￥80.jpg"_s, 8}, {Backdrop, u"梦幻纱幔背景￥1500.jpg"_s}, {MakeUp, u"新娘晨妆￥800.jpg"_s},
          {FollowCar, u"奥迪A6L￥450.jpg"_s, 2}}},
        {u"01"_s, -7, QTime(11, 58), 100, effective, viewed, u"林凯"_s, u"谢雨桐"_s, u"洲际酒店"_s,
         u"金色大厅"_s, u"朋友介绍"_s, 90, u"陈静"_s, Paid::Full, 6000, 6, true,
         {{Stage, u"水晶主舞台￥5200.jpg"_s}, {Pavilion, u"鲜花拱门￥1500.jpg"_s}, {host(u"李婷"_s), u"证婚致辞.jpg"_s},
          {Bouquet, u"香槟玫瑰手捧花￥420.jpg"_s}, {LeadCar, u"劳斯莱斯幻影￥8800.jpg"_s},
          {FollowCar, u"奔驰E级￥500.jpg"_s, 4}, {MakeUp, u"全天跟妆￥1800.jpg"_s}, {Video, u"双机位摄像￥2800.jpg"_s},
          {Photo, u"双机摄影￥2200.jpg"_s}, {Supplies, u"喜糖礼盒￥15.jpg"_s, 200}}},
        {u"02"_s, 120, QTime(10, 0), 1, reserved, QString(), u"何俊"_s, u"宋佳"_s, u"柏悦酒店"_s, u"云端厅"_s,
         u"网络广告"_s, 100, QString(), none, 0, 0, false,
         {{host(u"赵雪"_s), u"主持现场.jpg"_s}, {Backdrop, u"LED屏幕背景￥2800.jpg"_s}, {Welcome, u"甜品台￥900.jpg"_s},
          {MakeUp, u"伴娘妆￥300.jpg"_s, 3}}},
    };
}

// Bundles the state the write steps share. The Writer is sticky across all steps, and allocated is
// filled by writeAllocations and read by writeStock.
struct Filler {
    TDataModule1 &db;
    Writer out;
    QDate today;
    QHash<QString, int> allocated; // stock item → quantity taken by the orders

    bool writeCompany();
    bool writeStaff();
    bool writeGoods();
    bool writeOrder(int orderNo, const OrderPlan &plan);
    bool writeAllocations(int orderNo, const OrderPlan &plan, const QDate &wedding,
                          const QList<DemoCatalogue::Service> &lines);
    bool writeStock();
};

// The company row reuses the first shop's address and phone. Because row() is sticky, the return
// value also covers the shop rows written before it.
bool Filler::writeCompany()
{
    for (const Shop &entry : shops()) {
        out.row(u"fendianbiao"_s, {{u"门店编号"_s, entry.id}, {u"分店地址"_s, entry.address},
                                   {u"联系人"_s, entry.contact}, {u"电话"_s, entry.phone}});
    }
    return out.row(u"companyinfo"_s, {{u"公司名称"_s, CompanyName}, {u"公司地址"_s, shops().at(0).address},
                                      {u"联系人"_s, u"陈静"_s}, {u"电话"_s, shops().at(0).phone}});
}

// Returns false if any earlier row failed as well, including the user rows fill writes without
// checking.
bool Filler::writeStaff()
{
    for (const Staff &member : staff()) {
        out.row(u"renyuanbiao"_s, {{u"姓名"_s, member.name}, {u"职务"_s, member.position},
                                   {u"联系方式"_s, member.phone}, {u"佣金"_s, member.fee},
                                   {u"特征评价"_s, member.appraisal}, {u"地址"_s, member.address}});
    }
    return out.error().isEmpty();
}

// Writes one row per needed item, not per service. The unit price comes from the stock list, with
// 0 for an unknown item.
bool Filler::writeGoods()
{
    for (const ServiceGoods &entry : goods()) {
        const DemoCatalogue::Service service = DemoCatalogue::service(entry.folder, entry.file);
        for (const Need &need : entry.needs) {
            out.row(u"fenleibiao"_s, {{u"服务分类"_s, service.category}, {u"详细分类"_s, service.detail},
                                      {u"名称"_s, service.name}, {u"所需物品"_s, need.item},
                                      {u"数量"_s, need.quantity}, {u"单价"_s, stockPrice(need.item)}});
        }
    }
    return out.error().isEmpty();
}

// Writes the order's lines and host bookings, then the order row. For confirmed orders it goes on
// to payments and contract states, and for processed ones to allocations. It returns false as soon
// as a catalogue line cannot be resolved.
bool Filler::writeOrder(int orderNo, const OrderPlan &plan)
{
    const Shop &office = shop(plan.shop);
    const QDate wedding = today.addDays(plan.weddingIn);
    const QDate ordered = today.addDays(-plan.orderedAgo);
    // Every state but Reserved counts as confirmed, so Modified and Lost orders also get deposits,
    // payments and contracts.
    const bool confirmed = plan.state != OrderState::Reserved;

    // The number is taken with its placeholder line before any service is chosen.
    out.row(u"dingdanshujubiao"_s, {{u"定单号"_s, orderNo}, {u"编号"_s, 0}});

    // Kept in plan order, so writeAllocations can pair lines.at(i) with plan.lines.at(i) to get
    // the quantity.
    QList<DemoCatalogue::Service> lines;
    double total = 0, venue = 0;
    int lineNo = 0;
    for (const LineRef &ref : plan.lines) {
        const DemoCatalogue::Service service = DemoCatalogue::service(ref.folder, ref.file);
        // Stops at the first unresolved line. Rows already written stay uncommitted because fill
        // then returns before commit.
        if (service.name.isEmpty()) {
            out.fail(u"no catalogue entry %1/%2"_s.arg(ref.folder, ref.file));
            return false;
        }
        lines << service;
        // For example, 水晶路引 at 80 × 12 gives a line total of 960.
        const double lineTotal = cents(service.price * ref.quantity);
        total += lineTotal;
        if (isVenueCategory(service.category))
            venue += lineTotal;
        out.row(u"dingdanshujubiao"_s,
                {{u"定单号"_s, orderNo}, {u"编号"_s, ++lineNo}, {u"服务分类"_s, service.category},
                 {u"详细分类"_s, service.detail}, {u"名称"_s, service.name}, {u"数量"_s, ref.quantity},
                 {u"签单单价"_s, service.price}, {u"签单总价"_s, lineTotal}, {u"婚礼日期"_s, wedding},
                 {u"定单日期"_s, ordered}, {u"典礼时间"_s, plan.ceremony}, {u"门店编号"_s, plan.shop},
                 {u"备注"_s, ref.remark}, {u"图片位置"_s, service.picture}});
        // Tested on the folder as written in the plan, not on the resolved category.
        if (isHostCategory(ref.folder)) {
            // Bookings of an order being entered have no half day yet; confirming gives them one.
            const bool afternoon = HalfDaySlot::noonHourInMorning(plan.ceremony) == HalfDay::Afternoon;
            out.row(u"zhuchibiao"_s,
                    {{u"定单号"_s, orderNo}, {u"名称"_s, service.name}, {u"婚礼日期"_s, wedding},
                     {u"典礼时间"_s, plan.ceremony}, {u"定单日期"_s, ordered},
                     {u"上午场数"_s, confirmed && !afternoon ? u"1"_s : u"0"_s},
                     {u"下午场数"_s, confirmed && afternoon ? u"1"_s : u"0"_s},
                     {u"状态"_s, confirmed ? BookingState::Effective : BookingState::Tentative}});
        }
    }
    // Example of the amounts: a total of 10000 with 6000 of venue lines and discount 95 gives 4000
    // + 5700 = 9700 as the signed amount.
    total = cents(total);
    const double signedAmount = cents(total - venue + venue * plan.discount / 100.0);

    // The phone suffixes are zero-padded to four digits from the order number; order 3 gives 3 ×
    // 37 + 1000 = 1111 for the groom. 进店日期 falls orderNo % 3 days before the order date, so order
    // 5 came in 2 days earlier.
    out.row(u"dingdanbiao"_s,
            {{u"定单号"_s, orderNo},
             {u"新郎"_s, plan.groom},
             {u"新娘"_s, plan.bride},
             {u"新郎电话"_s, u"1390571%1"_s.arg(orderNo * 37 + 1000, 4, 10, QChar(u'0'))},
             {u"新娘电话"_s, u"1370571%1"_s.arg(orderNo * 53 + 2000, 4, 10, QChar(u'0'))},
             {u"新房地址"_s, u"杭州市滨江区江南大道%1号%2幢"_s.arg(100 + orderNo * 7).arg(orderNo % 9 + 1)},
             {u"娘家地址"_s, u"杭州市西湖区文一路%1号"_s.arg(20 + orderNo * 11)},
             {u"委托人"_s, QString(plan.groom.left(1) + u"建国"_s)},
             {u"委托人电话"_s, u"1350571%1"_s.arg(orderNo * 71 + 3000, 4, 10, QChar(u'0'))},
             {u"接待员"_s, office.receptionist},
             {u"接待电话"_s, office.receptionistPhone},
             {u"预定酒店"_s, plan.hotel},
             {u"典礼位置"_s, plan.place},
             {u"定单日期"_s, ordered},
             {u"进店日期"_s, ordered.addDays(-(orderNo % 3))},
             {u"婚礼日期"_s, wedding},
             {u"典礼时间"_s, plan.ceremony},
             {u"来店方式"_s, plan.howCame},
             {u"费用总计"_s, total},
             {u"折扣率"_s, plan.discount},
             {u"折扣授权人"_s, plan.authoriser},
             {u"签单金额"_s, signedAmount},
             {u"定金"_s, confirmed ? plan.deposit : 0.0},
             {u"备注"_s, plan.processed ? u"客户要求提前一天布置场地"_s : QString()},
             {u"门店编号"_s, plan.shop},
             {u"定单状态"_s, plan.state},
             {u"状态"_s, plan.viewed.isEmpty() ? u""_s : plan.viewed}});

    // Reserved orders end here, with no payments, no contract row and no allocations.
    if (!confirmed)
        return out.error().isEmpty();

    // The deposit is the first payment; the rows of an order share one state, settled once the
    // payments reach the signed amount.
    const double rest = plan.paid == Paid::Full ? cents(signedAmount - plan.deposit)
                        : plan.paid == Paid::Part ? cents((signedAmount - plan.deposit) / 2)
                                                  : 0.0;
    const QString paidState = plan.paid == Paid::Full ? PaymentState::Settled : PaymentState::Open;
    const auto payment = [&](const QString &kind, double amount, const QDate &date) {
        out.row(u"huankuanbiao"_s,
                {{u"定单号"_s, orderNo}, {u"新郎"_s, plan.groom}, {u"新娘"_s, plan.bride}, {u"婚礼日期"_s, wedding},
                 {u"签单金额"_s, signedAmount}, {u"交款类型"_s, kind}, {u"交款金额"_s, amount},
                 {u"收款日期"_s, date}, {u"经办人"_s, office.receptionist}, {u"门店编号"_s, plan.shop},
                 {u"状态"_s, paidState}});
    };
    // Every confirmed order gets the deposit row, dated on the order date.
    payment(PaymentKind::Deposit, plan.deposit, ordered);
    if (rest > 0)
        payment(u"补交款"_s, rest, std::min(today, wedding.addDays(-3)));

    Bindings contract = {{u"定单号"_s, orderNo}};
    const QStringList &columns = ContractState::Columns;
    // Signs the last plan.signedContracts columns. With six columns and 2 signed, indices 4 and 5
    // are signed and 0 to 3 are not.
    for (qsizetype i = 0; i < columns.size(); ++i)
        contract.append(
            {columns.at(i), i >= columns.size() - plan.signedContracts ? ContractState::Signed : ContractState::Unsigned});
    out.row(u"hetongbiao"_s, contract);

    // Only processed orders reserve goods and staff. Their items are the only ones that count in
    // allocated.
    if (plan.processed)
        return writeAllocations(orderNo, plan, wedding, lines);
    return out.error().isEmpty();
}

// Writes, for each order line, the stock items it needs and an expense for each. It then assigns
// one staff member per needed position and adds a fixed other expense. The shared allocated tally
// grows by every item count.
bool Filler::writeAllocations(int orderNo, const OrderPlan &plan, const QDate &wedding,
                              const QList<DemoCatalogue::Service> &lines)
{
    // Five days before the wedding, or today if that is earlier. An order whose wedding is today
    // was processed five days ago.
    const QDate processedOn = std::min(today, wedding.addDays(-5));
    // Allocation lines carry a quantity (0 = none given); the handler is empty except for lines typed by hand.
    const auto expense = [&](const QString &kind, const QString &category, const QString &name, int quantity,
                             double amount, const QString &handledBy, const QString &remark) {
        Bindings values = {{u"定单号"_s, orderNo},   {u"支出类别"_s, kind},      {u"分类"_s, category},
                           {u"名称"_s, name},        {u"金额"_s, amount},        {u"经办人"_s, handledBy},
                           {u"日期"_s, processedOn}, {u"门店编号"_s, plan.shop}, {u"备注"_s, remark}};
        // A quantity of 0 leaves the 数量 column out entirely instead of writing 0.
        if (quantity > 0)
            values.append({u"数量"_s, quantity});
        out.row(u"dingdanzhichufeiyongbiao"_s, values);
    };

    QStringList positions;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DemoCatalogue::Service &line = lines.at(i);
        const int quantity = plan.lines.at(i).quantity;
        // Any detail containing "花" sends the items to the flower table with a 花材支出 expense. 手捧花
        // goes there, while 主舞台 goes to the goods table.
        const bool flowers = line.detail.contains(u'花');
        for (const Need &need : needsOf(line)) {
            // Needs are per unit. 伴郎胸花 ordered 4 times takes 4 白玫瑰 and 4 胸花别针.
            const int count = need.quantity * quantity;
            const double price = stockPrice(need.item);
            allocated[need.item] += count;
            out.row(flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s,
                    {{u"定单号"_s, orderNo}, {u"服务分类"_s, line.category}, {u"详细分类"_s, line.detail},
                     {u"服务名称"_s, line.name}, {u"物品名称"_s, need.item}, {u"数量"_s, count}, {u"单价"_s, price},
                     {u"总价"_s, cents(count * price)}, {u"婚礼日期"_s, wedding}, {u"门店编号"_s, plan.shop}});
            expense(flowers ? u"花材支出"_s : u"耗材支出"_s, line.category, need.item, count, cents(count * price),
                    QString(), QString());
        }
        // Hosts are assigned by the name in their catalogue line; every other position is picked
        // by role. Only 头车 asks for a driver, so an order with several follow cars still gets one.
        if (line.category == u"主持人"_s)
            positions << u"主持人:"_s + line.name;
        else if (line.category == MakeUp)
            positions << u"化妆师"_s;
        else if (line.category == Video)
            positions << u"摄像师"_s;
        else if (line.category == Photo)
            positions << u"照相师"_s;
        else if (line.detail == u"头车"_s)
            positions << u"司机"_s;
        else if (line.category == u"鲜花"_s)
            positions << u"花艺师"_s;
    }
    // Every processed order gets a supervisor. removeDuplicates keeps one makeup artist even when
    // makeup appears on several lines.
    positions << u"督导"_s;
    positions.removeDuplicates();

    // Also drives the payment state of each assignment row: settled for past weddings, empty
    // otherwise.
    const bool settled = wedding < today; // fees of a wedding that has taken place are paid
    for (const QString &position : positions) {
        const Staff *member = nullptr;
        if (position.startsWith(u"主持人:"_s)) {
            // mid(4) removes the four characters of "主持人:" and leaves the host's name.
            member = staffNamed(position.mid(4));
        } else {
            QList<const Staff *> candidates;
            for (const Staff &entry : staff()) {
                if (entry.position == position)
                    candidates << &entry;
            }
            // Spreads orders over people of the same role. Order 7 picks index 1 of two makeup
            // artists and index 1 of three drivers.
            if (!candidates.isEmpty())
                member = candidates.at(orderNo % candidates.size());
        }
        // A position with no matching staff, such as an unknown host name, is skipped without an
        // error.
        if (!member)
            continue;
        // An administrator's assignment is locked against removal by other users.
        const QString remark = member->position == u"督导"_s ? u"Lock!总店安排，提前两小时到场"_s : QString();
        out.row(u"renyuanfenpeibiao"_s,
                {{u"定单号"_s, orderNo}, {u"职务"_s, member->position}, {u"姓名"_s, member->name},
                 {u"联系方式"_s, member->phone}, {u"地址"_s, member->address}, {u"特征评价"_s, member->appraisal},
                 {u"费用"_s, member->fee}, {u"工作日期"_s, wedding}, {u"工作时间"_s, plan.ceremony},
                 {u"备注"_s, remark}, {u"状态"_s, settled ? PaymentState::Settled : QString()}});
        // Quantity 0, so the staff expense row has no 数量 column.
        expense(u"人员支出"_s, member->position, member->name, 0, member->fee, QString(), QString());
    }
    // A fixed 300 per processed order, handled by the receptionist of the order's shop.
    expense(u"其他"_s, QString(), QString(), 0, 300, shop(plan.shop).receptionist, u"场地电费"_s);
    return out.error().isEmpty();
}

// Writes, for each stock item, the purchases that would leave its final quantity after the orders'
// allocations, plus the matching cost expenses and the stock row. It then adds two running costs:
// rent dated the first of the current month and electricity twelve days ago.
bool Filler::writeStock()
{
    for (const StockItem &item : stock()) {
        // Whatever the processed orders took must have been bought, so it is added back to the
        // final quantity.
        const int bought = item.finalQuantity + allocated.value(item.name);
        // Two purchases: a first one two months ago and a top-up three weeks ago.
        const int first = bought > 1 ? (bought * 3 + 4) / 5 : bought;
        const QList<std::pair<int, QDate>> purchases = {{first, today.addDays(-60)},
                                                        {bought - first, today.addDays(-21)}};
        double cost = 0;
        for (const auto &[quantity, date] : purchases) {
            // A zero top-up is skipped, so an item can have only one purchase row.
            if (quantity <= 0)
                continue;
            const double amount = cents(quantity * item.price);
            // Only the purchase 60 days back is older than 30 days, so it goes to admin and the
            // top-up goes to operator.
            const QString buyer = date < today.addDays(-30) ? u"admin"_s : u"operator"_s;
            cost += amount;
            out.row(u"caigoumingxibiao"_s, {{u"物品名称"_s, item.name}, {u"数量"_s, quantity},
                                            {u"单价"_s, item.price}, {u"总计费用"_s, amount}, {u"经手人"_s, buyer}});
            out.row(u"zhichudengjibiao"_s, {{u"支出类别"_s, u"成本支出"_s}, {u"支出项目"_s, item.name},
                                            {u"收款单位"_s, QString()}, {u"付款金额"_s, amount},
                                            {u"付款日期"_s, date}, {u"经办人"_s, buyer}, {u"备注"_s, QString()}});
        }
        // Cost and unit price are both the purchase price; 总计费用 is the sum of the purchases
        // written above.
        out.row(u"kucunbiao"_s, {{u"物品名称"_s, item.name}, {u"物品编码"_s, item.code}, {u"成本"_s, item.price},
                                 {u"单价"_s, item.price}, {u"数量"_s, item.finalQuantity}, {u"上限数量"_s, item.upper},
                                 {u"下限数量"_s, item.lower}, {u"状态"_s, u"正常"_s}, {u"总计费用"_s, cents(cost)}});
    }
    // Running costs of the shops, outside any order.
    out.row(u"zhichudengjibiao"_s, {{u"支出类别"_s, u"房租"_s}, {u"支出项目"_s, u"门店租金"_s},
                                    {u"收款单位"_s, u"文三路物业"_s}, {u"付款金额"_s, 12000},
                                    {u"付款日期"_s, today.addDays(-today.day() + 1)}, {u"经办人"_s, u"admin"_s},
                                    {u"备注"_s, u"本月租金"_s}, {u"门店编号"_s, u"01"_s}});
    // Rent and electricity carry a shop number, unlike the purchase expenses above them.
    out.row(u"zhichudengjibiao"_s, {{u"支出类别"_s, u"水电费"_s}, {u"支出项目"_s, u"电费"_s},
                                    {u"收款单位"_s, u"国网杭州供电公司"_s}, {u"付款金额"_s, 860.5},
                                    {u"付款日期"_s, today.addDays(-12)}, {u"经办人"_s, u"manager"_s},
                                    {u"备注"_s, QString()}, {u"门店编号"_s, u"02"_s}});
    return out.error().isEmpty();
}

} // namespace

// Writes everything in one transaction and commits only when every step succeeded; any failure
// returns before commit. The returned accounts hold the plain passwords, the administrator's
// first.
Result<QList<Account>> fill(TDataModule1 &db, const QString &adminPassword, const QDate &today)
{
    Transaction tx(db, Transaction::Mode::Write);
    if (!tx.isActive())
        return databaseFailure(tx.errorText());

    // allocated starts empty; only writeAllocations adds to it.
    Filler filler{db, Writer(db), today, {}};
    // The shops first, so the administrator finds shop 01 in place.
    if (!filler.writeCompany())
        return Error{u"无法写入演示数据：%1"_s.arg(filler.out.error()), filler.out.error()};

    QList<Account> accounts;
    DatabaseSetup::FirstAdministrator admin;
    admin.password = adminPassword;
    if (Status status = DatabaseSetup::addFirstAdministrator(db, admin); !status)
        return status.error();
    // The administrator is listed with role code "2" and the password passed in, not a generated
    // one.
    accounts.append({admin.name, admin.shop, u"2"_s, adminPassword});

    for (const UserPlan &user : otherUsers()) {
        const QString password = randomPassword();
        const QString hash = PasswordHash::hash(password);
        // An empty hash aborts the whole fill before commit, so no user is left without a
        // password.
        if (hash.isEmpty())
            return Error{u"无法生成密码的散列值，请重试。"_s, u"password hashing failed"_s};
        Bindings values = {
            {u"用户名"_s, user.name}, {u"密码"_s, hash}, {u"门店编号"_s, user.shop}, {u"权限"_s, user.role}};
        for (const QString &right : DatabaseSetup::rightColumns())
            values.append({right, user.rights.contains(right) ? u"是"_s : u"否"_s});
        // The result is not checked here. A failure stays in the writer and makes writeStaff
        // return false.
        filler.out.row(u"userbiao"_s, values);
        accounts.append({user.name, user.shop, user.role, password});
    }

    bool ok = filler.writeStaff() && filler.writeGoods();
    const QList<OrderPlan> plans = orders();
    // The order number is the list position plus one. The loop stops at the first order that
    // fails.
    for (qsizetype i = 0; ok && i < plans.size(); ++i)
        ok = filler.writeOrder(int(i) + 1, plans.at(i));
    // Must run after all orders, because the purchases it writes include the items they allocated.
    ok = ok && filler.writeStock();
    if (!ok)
        return Error{u"无法写入演示数据：%1"_s.arg(filler.out.error()), filler.out.error()};
    if (!tx.commit())
        return databaseFailure(tx.errorText());
    return accounts;
}

} // namespace DemoData
