// zuva_bench contract: how quickly the .docx filler writes one contract. A ceremony contract of
// a few pages is built the way a word processor stores one (every run with its fonts and sizes,
// paragraph properties, a table of service items, a header and a footer, a picture, about 60
// placeholders, one in four split over two or three runs between proofing marks), then filled
// 200 times to a file; the time per document includes reading the template and saving.
// Then the preview's share: reading the filled contract into a text document, its first page
// painted into an image as the preview window shows it, and its export to PDF.

#include "BenchCommand.h"
#include "DocxFixture.h"

#include "admin/DemoInstallation.h"
#include "app/Clock.h"
#include "contracts/ContractGeneration.h"
#include "contracts/DocxDocument.h"
#include "contracts/DocxFiller.h"
#include "data/DatabaseLocation.h"
#include "data/Query.h"
#include "data/TDataModule1.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Used for the fills in runContract and the generations in measureDemoOrder. The 90th-percentile
// index, Runs * 9 / 10, is 180 of the sorted 200.
constexpr int Runs = 200;
// Rows of the service table. Each row takes three values, with placeholders from index 30 on.
constexpr int ServiceRows = 10;

// Properties copied into every plain run: one font for all scripts at size 21 half-points.
const QByteArray RunProperties =
    R"(<w:rPr><w:rFonts w:ascii="宋体" w:hAnsi="宋体" w:eastAsia="宋体" w:hint="eastAsia"/><w:sz w:val="21"/>)"
    R"(<w:szCs w:val="21"/></w:rPr>)";
// Heading runs use a bold font at size 24.
const QByteArray BoldProperties =
    R"(<w:rPr><w:rFonts w:ascii="黑体" w:hAnsi="黑体" w:eastAsia="黑体" w:hint="eastAsia"/><w:b/><w:bCs/>)"
    R"(<w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr>)";

// Every run gets the same revision id and the given properties. The text goes in unescaped, so
// callers pass text without markup characters.
QByteArray run(const QByteArray &text, const QByteArray &properties = RunProperties)
{
    return R"(<w:r w:rsidRPr="00A41C2E">)" + properties + "<w:t>" + text + "</w:t></w:r>";
}

// A placeholder as a word processor may store it: whole, or split between proofing marks.
QByteArray placeholderRuns(const QString &placeholder, int index)
{
    const QByteArray text = placeholder.toUtf8();
    // Calls with index 3, 7, 11 and so on are split; all others stay a single run.
    if (index % 4 != 3)
        return run(text);
    // Strips the brackets and splits after the first inner character. "[服务年]" becomes the runs
    // "[服", "务年" and "]", with proofing marks around the middle one, so a placeholder must begin
    // and end with a bracket.
    const QString inner = placeholder.mid(1, placeholder.size() - 2);
    const QByteArray head = (u'[' + inner.left(1)).toUtf8();
    const QByteArray middle = inner.mid(1).toUtf8();
    return run(head) + R"(<w:proofErr w:type="spellStart"/>)" + run(middle) + R"(<w:proofErr w:type="spellEnd"/>)"
           + run("]");
}

// Headings are centred, with space before and after and a bold paragraph mark. Body paragraphs get
// line spacing and a first-line indent.
QByteArray paragraph(const QByteArray &runs, bool heading = false)
{
    const QByteArray properties = heading ? R"(<w:pPr><w:jc w:val="center"/><w:spacing w:before="240" w:after="120"/>)"
                                            R"(<w:rPr><w:b/></w:rPr></w:pPr>)"
                                          : R"(<w:pPr><w:spacing w:line="360" w:lineRule="auto"/>)"
                                            R"(<w:ind w:firstLineChars="200" w:firstLine="420"/></w:pPr>)";
    return R"(<w:p w:rsidR="00B52D1F" w:rsidRDefault="00B52D1F" w:rsidP="003A6E7B">)" + properties + runs + "</w:p>";
}

// Width is in dxa. The table's three columns, 4261 + 1420 + 2841, add up to its width of 8522.
QByteArray cell(const QByteArray &runs, int width)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width)
           + "\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>" + paragraph(runs) + "</w:tc>";
}

// documentSize is the byte size of the body part alone. occurrences counts each placeholder
// written into the body, header and footer, so a value used twice counts twice.
struct Contract {
    DocxFixture::Members members;
    DocxFiller::Values values;
    qsizetype documentSize = 0;
    int occurrences = 0;
};

// The contract's clauses: plain wording around the placeholders, as the shop's templates read.
Contract buildContract()
{
    Contract contract;
    // header and sample are parallel lists of 30: entry i of one pairs with entry i of the other.
    // Indices 0 to 29 in the placeholder calls below refer to these pairs.
    const QStringList header{
        u"[服务年]"_s,       u"[服务月]"_s,       u"[服务日]"_s,       u"[服务时]"_s,       u"[服务分]"_s,
        u"[婚礼地点]"_s,     u"[总计费用]"_s,     u"[总计费用大写]"_s, u"[婚车费用]"_s,     u"[婚车费用大写]"_s,
        u"[化妆费用]"_s,     u"[化妆费用大写]"_s, u"[影像费用]"_s,     u"[影像费用大写]"_s, u"[其他费用]"_s,
        u"[其他费用大写]"_s, u"[实收费用]"_s,     u"[实收费用大写]"_s, u"[合同预金]"_s,     u"[合同余款]"_s,
        u"[合同年]"_s,       u"[合同月]"_s,       u"[合同日]"_s,       u"[合同编号]"_s,     u"[公司名称]"_s,
        u"[公司地址]"_s,     u"[联系人]"_s,       u"[新郎姓名]"_s,     u"[新房地址]"_s,     u"[新郎电话]"_s};
    // Some values carry trailing spaces or a line break, and the service names below add '&' and
    // '<'. These reach the filler as they are.
    const QStringList sample{u"2025"_s,
                             u"10"_s,
                             u"1"_s,
                             u"11"_s,
                             u"58"_s,
                             u"香格里拉大酒店 金色大厅"_s,
                             u"38800"_s,
                             u"叁万捌仟捌佰元"_s,
                             u"8800"_s,
                             u"捌仟捌佰元"_s,
                             u"1600"_s,
                             u"壹仟陆佰元"_s,
                             u"5000"_s,
                             u"伍仟元"_s,
                             u"23400"_s,
                             u"贰万叁仟肆佰元"_s,
                             u"38800"_s,
                             u"叁万捌仟捌佰元"_s,
                             u"19400"_s,
                             u"19400"_s,
                             u"2025"_s,
                             u"6"_s,
                             u"18"_s,
                             u"57"_s,
                             u"喜洋洋婚庆礼仪服务有限公司                "_s,
                             u"中山路 88 号                            "_s,
                             u"王经理"_s,
                             u"李伟"_s,
                             u"人民路 12 号 3 单元 501 室\n（请提前一天联系）"_s,
                             u"13912345678"_s};
    for (int i = 0; i < header.size(); ++i)
        contract.values.append({header.at(i), sample.at(i)});
    for (int row = 1; row <= ServiceRows; ++row) {
        const QString n = QString::number(row);
        // Each row adds a name, a quantity and an amount. Row 1 holds indices 30 to 32 and row 10
        // holds 57 to 59, giving 60 values in all.
        contract.values.append({u"[项目"_s + n + u"名称]"_s, u"欧式主舞台 & 水晶路引 <套餐"_s + n + u'>'});
        contract.values.append({u"[项目"_s + n + u"数量]"_s, QString::number(row % 3 + 1)});
        contract.values.append({u"[项目"_s + n + u"金额]"_s, QString::number(row * 380)});
    }

    // used counts calls in document order, so the split falls on every fourth occurrence, not
    // every fourth value.
    int used = 0;
    // Returns the runs for the placeholder of values[index] and counts the occurrence; index must
    // be below 60.
    const auto placeholder = [&](int index) {
        ++contract.occurrences;
        return placeholderRuns(contract.values.at(index).first, used++);
    };
    // Filler wording that gives the contract its length; it holds no placeholders.
    const QByteArray wording =
        "甲乙双方本着平等自愿、诚实守信的原则，经友好协商，就乙方为甲方提供婚礼庆典策划及现场执行服务"
        "一事达成如下协议，双方共同遵守。乙方应按约定的时间、地点和服务内容组织人员、车辆及物料，"
        "确保婚礼当天各项服务准时、有序、安全地进行；";

    QByteArray body = paragraph(run("婚礼庆典服务合同", BoldProperties), true);
    // Numbers passed to placeholder index contract.values: 23 is the contract number, and 27 and
    // 29 are the groom's name and phone.
    body += paragraph(run("合同编号：") + placeholder(23));
    body += paragraph(run("甲方（客户）：") + placeholder(27) + run("　联系电话：") + placeholder(29));
    body += paragraph(run("乙方（服务方）：") + placeholder(24) + run("　地址：") + placeholder(25) + run("　联系人：")
                      + placeholder(26));
    body += paragraph(run("第一条　服务时间与地点", BoldProperties), true);
    body += paragraph(run("婚礼日期为") + placeholder(0) + run("年") + placeholder(1) + run("月") + placeholder(2)
                      + run("日，典礼于") + placeholder(3) + run("时") + placeholder(4) + run("分开始，地点为")
                      + placeholder(5) + run("。新房地址：") + placeholder(28) + run("。"));
    for (int i = 0; i < 3; ++i)
        body += paragraph(run(wording + wording));
    body += paragraph(run("第二条　服务项目", BoldProperties), true);
    QByteArray table = R"(<w:tbl><w:tblPr><w:tblStyle w:val="a3"/><w:tblW w:w="8522" w:type="dxa"/>)"
                       R"(<w:tblBorders><w:top w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/>)"
                       R"(<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>)"
                       R"(</w:tblPr><w:tblGrid><w:gridCol w:w="4261"/><w:gridCol w:w="1420"/><w:gridCol w:w="2841"/>)"
                       R"(</w:tblGrid>)";
    table += "<w:tr>" + cell(run("项目", BoldProperties), 4261) + cell(run("数量", BoldProperties), 1420)
             + cell(run("金额（元）", BoldProperties), 2841) + "</w:tr>";
    for (int row = 0; row < ServiceRows; ++row) {
        // Row 0 starts at index 30 and row 9 at 57, so all 30 service values appear once in the
        // table.
        const int first = 30 + row * 3;
        table += "<w:tr>" + cell(placeholder(first), 4261) + cell(placeholder(first + 1), 1420)
                 + cell(placeholder(first + 2), 2841) + "</w:tr>";
    }
    body += table + "</w:tbl>";
    body += paragraph(run("第三条　费用", BoldProperties), true);
    // Pairs of an amount in figures and in words, covering indices 6 to 17 in order.
    const int amounts[][2] = {{6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}};
    const char *const names[] = {"服务费用总计", "婚车费用", "化妆费用", "影像费用", "其他费用", "实收费用"};
    for (int i = 0; i < 6; ++i)
        body += paragraph(run(names[i]) + run("：人民币") + placeholder(amounts[i][0]) + run("元（大写：")
                          + placeholder(amounts[i][1]) + run("）。"));
    body += paragraph(run("签订本合同时甲方支付定金人民币") + placeholder(18) + run("元，余款人民币") + placeholder(19)
                      + run("元于婚礼前三日内付清。"));
    const char *const clauses[] = {"第四条　双方权利与义务", "第五条　变更与解除", "第六条　违约责任",
                                   "第七条　争议解决", "第八条　其他约定"};
    for (const char *clause : clauses) {
        body += paragraph(run(clause, BoldProperties), true);
        for (int i = 0; i < 4; ++i)
            body += paragraph(run(wording) + run(wording));
    }
    // Index 24 appears here, in the parties' paragraph and in the header, so one value may replace
    // several occurrences.
    body += paragraph(run("甲方（签字）：＿＿＿＿＿＿　　乙方（盖章）：") + placeholder(24));
    body += paragraph(run("签订日期：") + placeholder(20) + run("年") + placeholder(21) + run("月") + placeholder(22)
                      + run("日"));

    const QByteArray document = DocxFixture::document(body);
    // Measured before the header and footer are built. Those add three more occurrences to the 61
    // in the body, giving 64, of which 16 are split.
    contract.documentSize = document.size();
    const QByteArray pageHeader =
        DocxFixture::header(paragraph(placeholder(24) + run("　婚礼庆典服务合同　编号：") + placeholder(23)));
    const QByteArray pageFooter =
        DocxFixture::footer(paragraph(run("服务热线：") + placeholder(26) + run("　第")
                                      + R"(<w:fldSimple w:instr=" PAGE ">)" + run("1") + "</w:fldSimple>" + run("页")));
    // 40000 bytes from a generator seeded with 7, so every run packs the same member.
    QByteArray picture(40000, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &byte : picture)
        byte = char(random.bounded(256));
    // The theme member carries 200 repeated font entries to give it bulk.
    QByteArray theme = DocxFixture::Declaration
                       + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">";
    for (int i = 0; i < 200; ++i)
        theme += "<a:font script=\"Hans\" typeface=\"宋体\"/>";
    theme += "</a:theme>";
    // The header, footer and two extra members join the body in the package that
    // DocxFixture::write saves.
    contract.members = DocxFixture::package(
        document, pageHeader, pageFooter, {{u"word/theme/theme1.xml"_s, theme}, {u"word/media/image1.png"_s, picture}});
    return contract;
}

// Takes the list by value, so sorting leaves the caller's list untouched. For an even count it
// picks the upper middle, index 100 of 200; an empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Passes of reading, painting and PDF export in measurePreview.
constexpr int PreviewRuns = 20;

// The ceremony contract of an effective demo order through the program's path: its queries,
// the shipped template filled and saved into pact/. Median in ms.
int measureDemoOrder(const QString &folder)
{
    // The demo installation goes inside the temporary folder and is removed with it.
    const QString home = folder + u"/demo"_s;
    const Result<DemoInstallation::Summary> demo = DemoInstallation::create(home, u"bench"_s, QDate::currentDate());
    if (!demo) {
        std::fprintf(stderr, "demo not created: %s\n", qPrintable(demo.message()));
        return 1;
    }
    TDataModule1 db;
    // The path comes from the demo summary's database entry; a failed open ends the measurement
    // with 1.
    if (const Status opened = db.open(DatabaseLocation::sqliteFile(demo.value().database)); !opened) {
        std::fprintf(stderr, "demo database not opened: %s\n", qPrintable(opened.message()));
        return 1;
    }
    // Takes the smallest order number with the status '生效'. When there is none, first() fails and
    // the measurement ends with 1.
    Query order(db, u"select min(定单号) as n from dingdanbiao where 定单状态 = '生效'"_s);
    if (!order.exec() || !order.first()) {
        std::fprintf(stderr, "no effective demo order\n");
        return 1;
    }
    const qint64 orderNo = order.integer(u"n"_s);
    const ContractKind *ceremony = ContractKinds::byCode(u"6"_s);
    const SystemClock clock;
    // The program's folder is passed with a trailing slash; generate saves each contract under it.
    const QString appFolder = home + u'/';
    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each run goes through generate with the real queries, so the time covers database access
        // as well as the fill and save.
        const Result<QString> written =
            ContractGeneration::generate(db, appFolder, *ceremony, orderNo, QDate::currentDate(), clock);
        // The time is recorded before the result is checked; the first failure ends the
        // measurement with 1.
        times.append(double(timer.nsecsElapsed()) / 1e6);
        if (!written) {
            std::fprintf(stderr, "demo contract failed: %s\n", qPrintable(written.message()));
            return 1;
        }
    }
    // Sorted here for the percentile index; median() sorts its own copy.
    std::sort(times.begin(), times.end());
    std::printf("demo order %lld, ceremony contract with its queries, %d runs: median %.3f ms per document "
                "(90th percentile %.3f)\n",
                orderNo, Runs, median(times), times.at(Runs * 9 / 10));
    return 0;
}

// The preview of the filled contract: reading, first paint, PDF export; medians in ms.
int measurePreview(const QString &contractPath, const QString &pdfPath)
{
    QList<double> loadTimes, paintTimes, pdfTimes;
    // Each pass gets a fresh QTextDocument, so every load starts empty.
    for (int i = 0; i < PreviewRuns; ++i) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        if (const Status loaded = DocxDocument::load(contractPath, document); !loaded) {
            std::fprintf(stderr, "preview failed: %s\n", qPrintable(loaded.message()));
            return 1;
        }
        loadTimes.append(double(timer.nsecsElapsed()) / 1e6);
        // The first screenful as the preview window paints it: layout at the window's width.
        timer.restart();
        // The size of the preview's first screenful, filled white before painting.
        QImage image(940, 700, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // The layout width is set to the image's 940 pixels before drawing, so lines wrap as in
        // the window. drawContents paints only what falls in the rect.
        document.setTextWidth(image.width());
        QPainter painter(&image);
        document.drawContents(&painter, QRectF(image.rect()));
        // Ended inside the timed span so that the painting counts.
        painter.end();
        paintTimes.append(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        {
            QPdfWriter writer(pdfPath);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                             QPageLayout::Millimeter));
            writer.setResolution(300);
            document.print(&writer);
        }
        pdfTimes.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // The byte count is that of the PDF from the last pass, since each pass writes the same path.
    std::printf("preview, %d runs: reading into a text document median %.3f ms; first screen painted %.3f ms; "
                "PDF export %.3f ms (%lld bytes)\n",
                PreviewRuns, median(loadTimes), median(paintTimes), median(pdfTimes), qlonglong(QFile(pdfPath).size()));
    return 0;
}

int runContract(int argc, char **argv)
{
    // The offscreen plugin lets QGuiApplication start without a display. A platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts, for painting the preview

    // Every file of the run lives here and is removed when runContract returns.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const Contract contract = buildContract();
    const QString templatePath = folder.filePath(u"婚礼庆典合同.docx"_s);
    const QString outputPath = folder.filePath(u"定单57-婚礼庆典合同.docx"_s);
    if (!DocxFixture::write(templatePath, contract.members)) {
        std::fprintf(stderr, "template not written\n");
        return 1;
    }

    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each fill reads the template and writes outputPath again, so every pass replaces the
        // last output.
        const Status status = DocxFiller::fill(templatePath, outputPath, contract.values);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!status) {
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(status.message()));
            return 1;
        }
        times.append(ms);
    }

    // Every placeholder must be gone, split or not: read the body's text back.
    QString text = QString::fromUtf8(DocxFixture::member(outputPath, u"word/document.xml"_s));
    // Removing every tag joins the text of split runs. "[服", "务年" and "]" read as "[服务年]" again,
    // so an unfilled split placeholder is still found. Only the body part is read, not the header
    // or footer.
    text.remove(QRegularExpression(u"<[^>]*>"_s));
    for (const auto &[placeholder, value] : contract.values) {
        if (text.contains(placeholder)) {
            std::fprintf(stderr, "left in the contract: %s\n", qPrintable(placeholder));
            return 1;
        }
    }

    // Sorted so that first() is the fastest fill and at(180) is the 90th percentile.
    std::sort(times.begin(), times.end());
    std::printf("template: %lld bytes (word/document.xml %lld bytes), %lld placeholders, %d occurrences "
                "(one in four split over runs)\n",
                qlonglong(QFile(templatePath).size()), qlonglong(contract.documentSize),
                qlonglong(contract.values.size()), contract.occurrences);
    std::printf("filled contract: %lld bytes\n", qlonglong(QFile(outputPath).size()));
    std::printf("%d fills: median %.3f ms per document (fastest %.3f, 90th percentile %.3f), reading and saving "
                "included; target <= 2 ms\n",
                Runs, median(times), times.first(), times.at(Runs * 9 / 10));
    // A nonzero result from the demo order ends the command with that value. Otherwise the preview
    // reads the output of the last fill.
    if (const int failed = measureDemoOrder(folder.path()))
        return failed;
    return measurePreview(outputPath, folder.filePath(u"定单57-婚礼庆典合同.pdf"_s));
}

} // namespace

// Registers runContract under the name contract through a static BenchRegistration object.
BENCH_COMMAND(contract,
              "the .docx contract filler: one ceremony contract filled and saved, 200 times; its preview and PDF",
              runContract);
