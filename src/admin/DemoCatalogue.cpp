/*
 * Holds a sample catalogue of wedding-service folders and files, and writes it to disk as
 * generated JPEG pictures and small MP4 stubs. Prices live in names after a ￥ sign. tagPrice reads
 * them, and service turns a listed folder path and file name into a Service with category, detail,
 * name, price and picture path. write walks folders() in order, creating each folder and then
 * drawing each picture with picture(). It uses hueOf's colour for the top folder and stops at the
 * first folder or file it cannot write. background draws a separate 1280×800 image from the
 * company's name and motto.
 */
#include "DemoCatalogue.h"

#include "data/OrderVocabulary.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace DemoCatalogue {

namespace {

const QChar Yuan = u'￥';

// Cuts at the first ￥, so "签到台￥600" becomes "签到台"; text without a tag is returned whole.
QString withoutTag(const QString &text)
{
    const qsizetype at = text.indexOf(Yuan);
    return at < 0 ? text : text.left(at);
}

QString withoutExtension(const QString &file)
{
    // Only the last dot counts, so "婚礼片头￥500.mp4" becomes "婚礼片头￥500"; a name without a dot is kept
    // whole.
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}

// The colour of each top category's pictures.
int hueOf(const QString &folder)
{
    // Hues are degrees for QColor::fromHsl. Only the first path segment is compared, so
    // "C场地布置/灯光￥1200" takes the C场地布置 hue, and unlisted tops such as 婚礼策划 fall back to 330.
    static const QList<std::pair<QString, int>> hues = {
        {u"C场地布置"_s, 335}, {u"C背景墙"_s, 285}, {u"主持人"_s, 215}, {u"鲜花"_s, 350}, {u"婚车"_s, 35},
        {u"化妆造型"_s, 15},   {u"婚礼摄像"_s, 190}, {u"婚礼摄影"_s, 165}, {u"婚庆用品"_s, 45}};
    const QString top = folder.section(u'/', 0, 0);
    for (const auto &[name, hue] : hues) {
        if (name == top)
            return hue;
    }
    return 330;
}

QFont cjkFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    // The first installed family of the list is used, ending with a generic sans serif.
    font.setFamilies({u"Noto Sans CJK SC"_s, u"Noto Sans CJK TC"_s, u"Noto Sans"_s, u"Sans Serif"_s});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The largest size up to `maxSize` at which `text` fits into `width`.
QFont fittingFont(const QString &text, int maxSize, int width, QFont::Weight weight)
{
    // Shrinks in steps of 4 and stops once the size is 20 or less, even if the text still
    // overflows. With maxSize 30 the steps are 30, 26, 22, 18, so the result can fall below 20.
    int size = maxSize;
    QFont font = cjkFont(size, weight);
    while (size > 20 && QFontMetrics(font).horizontalAdvance(text) > width) {
        size -= 4;
        font.setPixelSize(size);
    }
    return font;
}

void drawShadowedText(QPainter &painter, const QRectF &rect, const QString &text, const QColor &colour, int shadow)
{
    // The text is drawn twice: first in a translucent dark colour shifted `shadow` pixels right
    // and down, then in `colour` on top, so the shadow stays behind.
    painter.setPen(QColor(60, 20, 40, 80));
    painter.drawText(rect.translated(shadow, shadow), Qt::AlignCenter, text);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// Soft out-of-focus light spots, placed from `seed` so a picture looks the same every time.
void drawBokeh(QPainter &painter, const QSize &size, quint32 seed, int count, int alpha)
{
    QRandomGenerator random(seed);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        // The radius is 20 plus up to width/7. On the 800-pixel picture that is 20 to 133.
        const qreal radius = 20 + random.bounded(size.width() / 7);
        QRadialGradient glow(centre, radius);
        // Each spot fades from `alpha` at its centre, to a third of it at 70% of the radius, to
        // nothing at the edge.
        glow.setColorAt(0, QColor(255, 255, 255, alpha));
        glow.setColorAt(0.7, QColor(255, 255, 255, alpha / 3));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

// A few bytes that media players recognise as the start of an MP4 file; the demo only lists
// the video and hands it to the system's player.
QByteArray videoBytes()
{
    QByteArray bytes;
    // Each box is a 4-byte big-endian size that includes its own 8-byte header, then the
    // 4-character type, then the payload.
    const auto box = [&bytes](const char *type, const QByteArray &payload) {
        const quint32 size = quint32(8 + payload.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((size >> shift) & 0xff));
        bytes.append(type, 4);
        bytes.append(payload);
    };
    box("ftyp", QByteArray("isom\0\0\2\0isomiso2mp41", 20));
    // A 16-byte zero payload gives a box of 8 + 16 = 24 bytes.
    box("free", QByteArray(16, '\0'));
    return bytes;
}

} // namespace

// service() accepts only folder and file pairs listed here. write() creates every listed folder,
// so an entry with no files still yields an empty folder.
const QList<Folder> &folders()
{
    static const QList<Folder> list = {
        {u"C场地布置"_s, {}},
        {u"C场地布置/主舞台"_s, {u"欧式主舞台￥3800.jpg"_s, u"森系主舞台￥4200.jpg"_s, u"中式主舞台￥3600.jpg"_s,
                                 u"水晶主舞台￥5200.jpg"_s}},
        {u"C场地布置/路引"_s, {u"水晶路引￥80.jpg"_s, u"鲜花路引￥120.jpg"_s, u"罗马柱路引￥100.jpg"_s}},
        {u"C场地布置/签到区"_s, {u"签到台￥600.jpg"_s, u"迎宾牌￥200.jpg"_s, u"甜品台￥900.jpg"_s}},
        {u"C场地布置/仪式亭"_s, {u"白纱仪式亭￥1800.jpg"_s, u"鲜花拱门￥1500.jpg"_s}},
        // The folder's tag sets the price of every picture in it, a picture's own tag included.
        {u"C场地布置/灯光￥1200"_s, {u"追光灯.jpg"_s, u"染色灯.jpg"_s, u"星空顶￥2000.jpg"_s}},
        {u"C背景墙"_s, {u"梦幻纱幔背景￥1500.jpg"_s, u"LED屏幕背景￥2800.jpg"_s, u"花艺背景墙￥3200.jpg"_s,
                         u"气球背景墙￥800.jpg"_s}},
        {u"主持人"_s, {}},
        {u"主持人/张明￥800"_s, {u"主持现场.jpg"_s, u"舞台风采.jpg"_s, u"证婚致辞.jpg"_s}},
        {u"主持人/李婷￥1000"_s, {u"主持现场.jpg"_s, u"舞台风采.jpg"_s, u"证婚致辞.jpg"_s}},
        {u"主持人/王浩￥1200"_s, {u"主持现场.jpg"_s, u"舞台风采.jpg"_s, u"证婚致辞.jpg"_s}},
        {u"主持人/赵雪￥900"_s, {u"主持现场.jpg"_s, u"舞台风采.jpg"_s, u"证婚致辞.jpg"_s}},
        {u"鲜花"_s, {}},
        {u"鲜花/手捧花"_s, {u"红玫瑰手捧花￥380.jpg"_s, u"香槟玫瑰手捧花￥420.jpg"_s, u"百合手捧花￥360.jpg"_s,
                            u"绣球手捧花￥320.jpg"_s}},
        {u"鲜花/胸花"_s, {u"新郎胸花￥60.jpg"_s, u"伴郎胸花￥40.jpg"_s, u"伴娘手腕花￥50.jpg"_s}},
        {u"鲜花/车花"_s, {u"心形车花￥500.jpg"_s, u"简约车花￥300.jpg"_s}},
        {u"鲜花/花门"_s, {u"玫瑰花门￥300.jpg"_s, u"绣球花门￥450.jpg"_s}},
        {u"婚车"_s, {}},
        {u"婚车/头车"_s, {u"奔驰S级￥1500.jpg"_s, u"宝马7系￥1400.jpg"_s, u"劳斯莱斯幻影￥8800.jpg"_s}},
        {u"婚车/随车"_s, {u"奔驰E级￥500.jpg"_s, u"奥迪A6L￥450.jpg"_s, u"大众帕萨特￥300.jpg"_s}},
        {u"化妆造型"_s, {u"新娘晨妆￥800.jpg"_s, u"中式秀禾妆￥1200.jpg"_s, u"全天跟妆￥1800.jpg"_s,
                          u"伴娘妆￥300.jpg"_s, u"妈妈妆￥260.jpg"_s}},
        {u"婚礼摄像"_s, {u"单机位摄像￥1500.jpg"_s, u"双机位摄像￥2800.jpg"_s, u"婚礼微电影￥5800.jpg"_s,
                          u"婚礼片头￥500.mp4"_s, u"爱情MV￥1200.mp4"_s}},
        {u"婚礼摄影"_s, {u"单机摄影￥1200.jpg"_s, u"双机摄影￥2200.jpg"_s, u"婚礼跟拍￥1600.jpg"_s,
                          u"航拍￥2000.jpg"_s}},
        {u"婚庆用品"_s, {u"喜糖礼盒￥15.jpg"_s, u"香槟塔￥680.jpg"_s, u"冷焰火￥60.jpg"_s, u"泡泡机￥120.jpg"_s}},
        {u"婚礼策划"_s, {}}, // left empty: a category with nothing in it yet
    };
    return list;
}

double tagPrice(const QString &text)
{
    // Reads the number between the first ￥ and the next one, or the end of the text; "星空顶￥2000"
    // gives 2000.
    const qsizetype at = text.indexOf(Yuan);
    if (at < 0)
        return 0;
    QString tag = text.mid(at + 1);
    const qsizetype next = tag.indexOf(Yuan);
    if (next >= 0)
        tag.truncate(next);
    QString digits;
    for (const QChar c : tag) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            digits += c;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0;
}

Service service(const QString &folder, const QString &file)
{
    // An unknown folder, or a file not in that folder's list, yields a default-constructed
    // Service.
    const auto known = std::find_if(folders().cbegin(), folders().cend(),
                                    [&folder](const Folder &entry) { return entry.path == folder; });
    if (known == folders().cend() || (!file.isEmpty() && !known->files.contains(file)))
        return {};

    const QStringList nodes = folder.split(u'/');
    Service result;
    // detail is the last path segment and category the one before it. A top-level folder such as
    // "化妆造型" uses its own name for both.
    result.detail = nodes.constLast();
    result.category = nodes.size() > 1 ? nodes.at(nodes.size() - 2) : nodes.constLast();
    const double folderPrice = tagPrice(folder);
    // An empty file name describes the folder itself, so its name and price come from the last
    // segment and its tag.
    if (file.isEmpty()) {
        result.name = withoutTag(result.detail);
        result.price = tagPrice(result.detail);
    } else {
        result.name = withoutExtension(file);
        // A folder tag wins over the file's own: in "C场地布置/灯光￥1200", "星空顶￥2000.jpg" is priced
        // 1200.
        result.price = folderPrice > 0 ? folderPrice : tagPrice(withoutExtension(file));
        // The picture path is relative to the media folder and starts with a slash.
        result.picture = u'/' + folder + u'/' + file;
    }
    // In a folder whose path contains ServiceCategory::HostWord, the name becomes the folder's
    // untagged segment, e.g. "张明", rather than the picture's file name.
    if (folder.contains(ServiceCategory::HostWord))
        result.name = withoutTag(result.detail);
    return result;
}

QImage picture(const QString &title, const QString &subtitle, const QString &price, int hue)
{
    // A fixed 800×600 canvas; every rectangle below is placed in these coordinates.
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    QLinearGradient gradient(0, 0, 800, 600);
    gradient.setColorAt(0, QColor::fromHsl(hue, 140, 200));
    // The hue offsets wrap at 360, so hue 350 gives 358 and then 8.
    gradient.setColorAt(0.55, QColor::fromHsl((hue + 8) % 360, 115, 152));
    gradient.setColorAt(1, QColor::fromHsl((hue + 18) % 360, 105, 100));
    painter.fillRect(image.rect(), gradient);
    // Seeding from title and subtitle ties the spot pattern to the picture's texts.
    drawBokeh(painter, image.size(), quint32(qHash(title + subtitle)), 18, 70);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 2));
    painter.drawRoundedRect(QRectF(26, 26, 748, 548), 20, 20);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawRoundedRect(QRectF(36, 36, 728, 528), 16, 16);

    // The title may shrink to fit 660 pixels inside the 720-pixel box; the price line keeps a
    // fixed size.
    painter.setFont(fittingFont(title, 104, 660, QFont::Bold));
    drawShadowedText(painter, QRectF(40, 150, 720, 200), title, Qt::white, 3);

    painter.setPen(QPen(QColor(255, 255, 255, 170), 2));
    painter.drawLine(QPointF(300, 372), QPointF(500, 372));

    painter.setFont(fittingFont(subtitle, 30, 660, QFont::Normal));
    drawShadowedText(painter, QRectF(40, 388, 720, 50), subtitle, QColor(255, 250, 245), 1);
    // Without a price, no price line is drawn.
    if (!price.isEmpty()) {
        painter.setFont(cjkFont(42, QFont::DemiBold));
        drawShadowedText(painter, QRectF(40, 446, 720, 64), price, QColor(255, 246, 225), 2);
    }
    painter.end();
    return image;
}

QImage background(const QString &companyName, const QString &motto)
{
    QImage image(1280, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, 1280, 800);
    gradient.setColorAt(0, QColor(0xfb, 0xee, 0xf1));
    gradient.setColorAt(0.5, QColor(0xf6, 0xe6, 0xe0));
    gradient.setColorAt(1, QColor(0xec, 0xdf, 0xee));
    painter.fillRect(image.rect(), gradient);
    drawBokeh(painter, image.size(), 20240521u, 26, 90);

    // Two interlaced rings on the right, drawn thin and pale so the buttons in front stay readable.
    for (const QPointF &centre : {QPointF(930, 360), QPointF(1060, 360)}) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xd4, 0xaf, 0x7a, 110), 14));
        painter.drawEllipse(centre, 150, 150);
        painter.setPen(QPen(QColor(255, 255, 255, 120), 3));
        painter.drawEllipse(centre, 157, 157);
    }

    // The name is drawn twice: a pale copy offset by 3 pixels, then the coloured one on top.
    painter.setFont(fittingFont(companyName, 76, 760, QFont::Bold));
    painter.setPen(QColor(255, 255, 255, 160));
    painter.drawText(QRectF(83, 523, 800, 110), Qt::AlignLeft | Qt::AlignVCenter, companyName);
    painter.setPen(QColor(0x8e, 0x3b, 0x5a));
    painter.drawText(QRectF(80, 520, 800, 110), Qt::AlignLeft | Qt::AlignVCenter, companyName);

    painter.setPen(QPen(QColor(0xc9, 0x9a, 0x6a), 2));
    painter.drawLine(QPointF(84, 640), QPointF(420, 640));
    painter.setFont(cjkFont(30, QFont::Normal));
    painter.setPen(QColor(0x9a, 0x6b, 0x7c));
    painter.drawText(QRectF(84, 652, 800, 50), Qt::AlignLeft | Qt::AlignVCenter, motto);
    painter.end();
    return image;
}

Result<int> write(const QString &mediaFolder)
{
    // Folder paths are relative to mediaFolder. mkpath makes missing parents too and succeeds for
    // folders that already exist.
    const QDir root(mediaFolder);
    int written = 0;
    for (const Folder &folder : folders()) {
        if (!root.mkpath(folder.path))
            return Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(root.filePath(folder.path))), u"mkpath"_s};
        for (const QString &file : folder.files) {
            const QString path = root.filePath(folder.path + u'/' + file);
            bool ok = false;
            // Videos get only the stub bytes. QSaveFile writes to a temporary file and replaces
            // the target only on commit, so an earlier file is not left half-written.
            if (file.endsWith(".mp4"_L1)) {
                QSaveFile out(path);
                ok = out.open(QIODevice::WriteOnly) && out.write(videoBytes()) >= 0 && out.commit();
            } else {
                // The texts come from service(), so the drawn price follows the same tag rules,
                // with a folder tag first.
                const Service entry = service(folder.path, file);
                const bool host = folder.path.contains(ServiceCategory::HostWord);
                const QString title = host ? entry.name : withoutTag(entry.name);
                QString subtitle = withoutTag(entry.category);
                if (entry.category != entry.detail)
                    subtitle += u" · "_s + withoutTag(entry.detail);
                // For hosts, the title is the host's name and the subtitle is HostWord plus the
                // picture's file name without extension.
                if (host)
                    subtitle = ServiceCategory::HostWord + u" · "_s + withoutExtension(file);
                // QString::number drops a zero fraction, so 3800.0 shows as ￥3800. A price of 0
                // leaves the string empty, and no price line is drawn.
                const QString price = entry.price > 0 ? Yuan + QString::number(entry.price) : QString();
                // Saved as JPEG at quality 88; an existing file at the path is overwritten.
                ok = picture(title, subtitle, price, hueOf(folder.path)).save(path, "JPG", 88);
            }
            // The first failure ends the run. Files already written stay on disk, and their count
            // is not returned.
            if (!ok)
                return Error{u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(path)), u"write"_s};
            ++written;
        }
    }
    // Counts files written, pictures and videos alike, but not folders.
    return written;
}

} // namespace DemoCatalogue
