// The .docx filler: every filled document is read back and its paragraphs compared run by run.

#include "DocxFixture.h"

#include "contracts/DocxFiller.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace {

// The keys include their square brackets; most rows use these six pairs, and values() uses its own
// list.
const DocxFiller::Values Standard{
    {u"[服务年]"_s, u"2025"_s}, {u"[服务月]"_s, u"5"_s},       {u"[客户姓名]"_s, u"张三"_s},
    {u"[合同编号]"_s, u"57"_s}, {u"[总计费用]"_s, u"12800"_s}, {u"[公司名称]"_s, u"喜洋洋婚庆"_s},
};

// A run as "{formatting}text": the names of its properties, then its text with a line break
// as ⏎ and a tab as →. A w:t with blanks at an end but no xml:space="preserve" shows as "!".
QString describeRun(const pugi::xml_node &run)
{
    // Only element names are kept, with "w:" stripped, so <w:sz w:val="32"/> shows as "sz" and
    // attribute values never affect the comparison.
    QStringList formatting;
    for (const pugi::xml_node property : run.child("w:rPr").children())
        formatting.append(QString::fromUtf8(property.name()).remove(u"w:"_s));
    QString text;
    for (const pugi::xml_node child : run.children()) {
        const QString name = QString::fromUtf8(child.name());
        if (name == u"w:t"_s) {
            const QString piece = QString::fromUtf8(child.text().get());
            // Marks a w:t whose text starts or ends with a blank but lacks xml:space="preserve",
            // so lost blanks show up in the description.
            if (!piece.isEmpty() && (piece.front().isSpace() || piece.back().isSpace())
                && QString::fromUtf8(child.attribute("xml:space").value()) != u"preserve"_s)
                text += u'!';
            text += piece;
        } else if (name == u"w:br"_s) {
            text += u'⏎';
        } else if (name == u"w:tab"_s) {
            text += u'→';
        } else if (name != u"w:rPr"_s) {
            // Any other run child, such as a drawing or mc:AlternateContent, shows as ◆; this is
            // how the text-box run appears as "◆" in the expected list.
            text += u'◆';
        }
    }
    return formatting.isEmpty() ? text : u'{' + formatting.join(u',') + u'}' + text;
}

// Descends through wrappers such as hyperlinks, fields and bookmarks, but stops at a nested w:p
// and never looks inside a w:r. A text box's paragraphs therefore stay out of the paragraph that
// anchors them.
void collectRuns(const pugi::xml_node &node, QStringList &runs)
{
    for (const pugi::xml_node child : node.children()) {
        const QString name = QString::fromUtf8(child.name());
        if (name == u"w:r"_s)
            runs.append(describeRun(child));
        else if (name != u"w:p"_s)
            collectRuns(child, runs);
    }
}

// Every paragraph of a part, in document order (those in text boxes where they stand), each
// as its runs joined by "|".
QStringList paragraphs(const QByteArray &xml)
{
    pugi::xml_document document;
    // parse_ws_pcdata keeps whitespace-only text, so a run holding just " " is still described; a
    // part that does not parse becomes one marker entry, so the comparison fails on it.
    if (!document.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata))
        return {u"(not well-formed)"_s};
    QStringList list;
    // "//w:p" also matches nested paragraphs, in document order. A text box held in both mc:Choice
    // and mc:Fallback thus adds two entries after its anchoring paragraph.
    for (const pugi::xpath_node &paragraph : document.select_nodes("//w:p")) {
        QStringList runs;
        collectRuns(paragraph.node(), runs);
        list.append(runs.join(u'|'));
    }
    return list;
}

// An attribute named twice in one tag makes the file unreadable for word processors.
QStringList duplicatedAttributes(const QByteArray &xml)
{
    QStringList found;
    static const QRegularExpression tag(u"<[^>!?/][^>]*>"_s);
    static const QRegularExpression attribute(u"\\s([\\w:.-]+)\\s*="_s);
    for (auto tags = tag.globalMatch(QString::fromUtf8(xml)); tags.hasNext();) {
        const QString text = tags.next().captured();
        QSet<QString> names;
        for (auto attributes = attribute.globalMatch(text); attributes.hasNext();) {
            const QString name = attributes.next().captured(1);
            if (names.contains(name))
                found.append(text);
            names.insert(name);
        }
    }
    return found;
}

// Wraps `runs` in exactly one paragraph of a body part, so `paragraphs` yields a single entry.
QByteArray oneParagraph(const QByteArray &runs) { return DocxFixture::document("<w:p>" + runs + "</w:p>"); }

// Puts the same box in both the Choice and the Fallback branches, followed by a plain run of "附注"
// plus `text`, so one placeholder appears three times in the part.
QByteArray textBoxParagraph(const QByteArray &text)
{
    const QByteArray box = "<w:txbxContent><w:p><w:r><w:rPr><w:color w:val=\"FF0000\"/></w:rPr><w:t>" + text
                           + "</w:t></w:r></w:p></w:txbxContent>";
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic>"
           "<a:graphicData><wps:wsp><wps:txbx>"
           + box
           + "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
             "<mc:Fallback><w:pict><v:shape><v:textbox>"
           + box + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>附注" + text
           + "</w:t></w:r></w:p>";
}

// Lists hidden entries too, so that a leftover temporary file starting with a dot is still seen.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// init and cleanup give every test function, and every data row, a fresh empty folder; the checks
// on folder entries rely on that.
class TestDocxFiller : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Resetting the pointer destroys the QTemporaryDir, which removes the folder and everything in
    // it.
    void cleanup() { m_dir.reset(); }

    void fillsEveryPartAndReplacesTheOutput();
    void placeholdersSplitOverRuns_data();
    void placeholdersSplitOverRuns();
    void values_data();
    void values();
    void untouchedPartsAreCopiedAsStored_data();
    void untouchedPartsAreCopiedAsStored();
    void badInput_data();
    void badInput();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Fills a package holding `documentXml` (and plain header and footer) with `values`.
    QByteArray fillDocument(const QByteArray &documentXml, const DocxFiller::Values &values);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Writes a template with empty header and footer, fills it, and returns the filled body. On
// failure it returns a text that is not XML, so the paragraph comparison that follows fails.
QByteArray TestDocxFiller::fillDocument(const QByteArray &documentXml, const DocxFiller::Values &values)
{
    const QString templatePath = path(u"模板.docx"_s);
    const QString outputPath = path(u"定单57-婚礼庆典合同.docx"_s);
    // Removed first so that the body read back can only come from this fill.
    QFile::remove(outputPath);
    if (!DocxFixture::write(templatePath,
                            DocxFixture::package(documentXml, DocxFixture::header({}), DocxFixture::footer({}))))
        return "(template not written)";
    const Status status = DocxFiller::fill(templatePath, outputPath, values);
    if (!status)
        return "(fill failed) " + status.message().toUtf8();
    return DocxFixture::member(outputPath, u"word/document.xml"_s);
}

// Placeholders sit in the body, in table cells (one split over two runs), in a text box, and in
// the header, footer, footnotes and endnotes. A binary member holds placeholder bytes as well, and
// an earlier output already sits at the target path.
void TestDocxFiller::fillsEveryPartAndReplacesTheOutput()
{
    const QByteArray body =
        DocxFixture::paragraph("甲方：[客户姓名]")
        + "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>[服务年]年[服务月]月</w:t></w:r></w:p></w:tc>"
          "<w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>[总计</w:t></w:r><w:r><w:t>费用]</w:t></w:r></w:p></w:tc></w:tr>"
          "</w:tbl>"
        + textBoxParagraph("[合同编号]");
    // The explicit length keeps the bytes after the embedded NUL, which a length-less constructor
    // would cut off.
    const QByteArray picture("\x89PNG\r\n\x1a\n[合同编号]\0\x01", 20);
    const DocxFixture::Members extra{
        {u"word/footnotes.xml"_s, DocxFixture::footnotes("<w:footnote w:id=\"1\">"
                                                         + DocxFixture::paragraph("注：[公司名称]") + "</w:footnote>")},
        {u"word/endnotes.xml"_s,
         DocxFixture::endnotes("<w:endnote w:id=\"1\">" + DocxFixture::paragraph("[服务年]年") + "</w:endnote>")},
        {u"word/media/image1.png"_s, picture}};
    const QString templatePath = path(u"模板.docx"_s);
    QVERIFY(DocxFixture::write(
        templatePath,
        DocxFixture::package(DocxFixture::document(body), DocxFixture::header(DocxFixture::paragraph("编号[合同编号]")),
                             DocxFixture::footer("<w:p><w:r><w:t>[公司名称]</w:t></w:r><w:fldSimple w:instr=\" PAGE \">"
                                                 "<w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>"),
                             extra)));
    const QString outputPath = path(u"定单57-婚礼庆典合同.docx"_s);
    {
        QFile old(outputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier contract");
    }

    QList<double> fractions;
    const Status status = DocxFiller::fill(templatePath, outputPath, Standard,
                                           [&fractions](double fraction) { fractions.append(fraction); });
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const DocxFixture::Archive filled = DocxFixture::open(outputPath);
    QVERIFY(filled);
    const QByteArray document = DocxFixture::member(filled.get(), u"word/document.xml"_s);
    // "[总计" in a bold run plus "费用]" become a single run that keeps the first run's bold. The text
    // box shows as ◆ with its trailing run, then once for each of its two copies.
    QCOMPARE(paragraphs(document), (QStringList{u"甲方：张三"_s, u"2025年5月"_s, u"{b}12800"_s, u"◆|附注57"_s,
                                                u"{color}57"_s, u"{color}57"_s}));
    QCOMPARE(paragraphs(DocxFixture::member(filled.get(), u"word/header1.xml"_s)), QStringList{u"编号57"_s});
    // The run inside w:fldSimple is collected through the field, so the footer reads as two runs.
    QCOMPARE(paragraphs(DocxFixture::member(filled.get(), u"word/footer1.xml"_s)), QStringList{u"喜洋洋婚庆|1"_s});
    QCOMPARE(paragraphs(DocxFixture::member(filled.get(), u"word/footnotes.xml"_s)), QStringList{u"注：喜洋洋婚庆"_s});
    QCOMPARE(paragraphs(DocxFixture::member(filled.get(), u"word/endnotes.xml"_s)), QStringList{u"2025年"_s});
    // Only text parts are filled: a picture holding the same bytes is left alone.
    QCOMPARE(DocxFixture::member(filled.get(), u"word/media/image1.png"_s), picture);
    // The declaration keeps its encoding and standalone flag.
    QVERIFY2(document.startsWith(DocxFixture::Declaration.trimmed()), document.left(120).constData());
    // Filling must not add a second xml:space or any other attribute that a tag already has.
    QCOMPARE(duplicatedAttributes(document), QStringList());

    // The earlier file is replaced and no temporary file is left beside it.
    QCOMPARE(entries(m_dir->path()), (QStringList{u"定单57-婚礼庆典合同.docx"_s, u"模板.docx"_s}));
    QVERIFY(!fractions.isEmpty());
    QCOMPARE(fractions.first(), 0.0);
    QCOMPARE(fractions.last(), 1.0);
    // The progress callback must report from 0 to 1 and never go backwards.
    QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
}

// A placeholder split over runs takes the formatting of the run it starts in; any text left in
// later runs keeps that run's own formatting.
void TestDocxFiller::placeholdersSplitOverRuns_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two runs: the first run's formatting")
        << QByteArray("<w:r><w:rPr><w:b/></w:rPr><w:t>[服务</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>年]</w:t></w:r>")
        << u"{b}2025"_s;
    // proofErr and bookmark elements between runs do not stop the match; the middle run, left
    // empty, disappears, and the marks do not show because only runs are described.
    QTest::newRow("three runs between proofing and bookmark marks")
        << QByteArray("<w:r><w:rPr><w:b/></w:rPr><w:t>于[服</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                      "<w:bookmarkStart w:id=\"0\" w:name=\"a\"/><w:r><w:t>务</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
                      "<w:proofErr w:type=\"spellEnd\"/><w:r><w:rPr><w:i/></w:rPr><w:t>年]年举行</w:t></w:r>")
        << u"{b}于2025|{i}年举行"_s;
    // The five one-character runs collapse into a single run holding "5", while the trailing "月"
    // run is kept unchanged.
    QTest::newRow("one character per run")
        << QByteArray("<w:r><w:t>[</w:t></w:r><w:r><w:t>服</w:t></w:r><w:r><w:t>务</w:t></w:r><w:r><w:t>月</w:t></w:r>"
                      "<w:r><w:t>]</w:t></w:r><w:r><w:t>月</w:t></w:r>")
        << u"5|月"_s;
    // The placeholder starts inside a hyperlink, so the value lands in the hyperlink's underlined
    // run, and "先生" stays in the outer run.
    QTest::newRow("out of a hyperlink") << QByteArray(
        "<w:hyperlink r:id=\"rId9\"><w:r><w:rPr><w:u/></w:rPr><w:t>[客户</w:t></w:r></w:hyperlink>"
        "<w:r><w:t>姓名]先生</w:t></w:r>")
                                        << u"{u}张三|先生"_s;
    // The bold middle run holds the end of one placeholder and the start of the next, and keeps
    // only its plain text "年" between the two values.
    QTest::newRow("two split placeholders sharing a run")
        << QByteArray("<w:r><w:t>[服务</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>年]年[服务</w:t></w:r>"
                      "<w:r><w:t>月]月</w:t></w:r>")
        << u"2025|{b}年5|月"_s;
    // Unknown keys and brackets around other text stay as typed, and in "[[服务年]]" only the inner
    // key is replaced, which leaves "[2025]".
    QTest::newRow("several in one run, unknown and lone brackets kept")
        << QByteArray("<w:r><w:t>[服务年]年[服务月]月，[不存在]、[服务年、服务月]、[[服务年]]、[、]</w:t></w:r>")
        << u"2025年5月，[不存在]、[服务年、服务月]、[2025]、[、]"_s;
    // A tab, within one run or a break run between runs, interrupts the placeholder text, so
    // neither row replaces anything.
    QTest::newRow("a tab inside is not a placeholder")
        << QByteArray("<w:r><w:t>[服务</w:t><w:tab/><w:t>年]</w:t></w:r>") << u"[服务→年]"_s;
    QTest::newRow("a break between runs is not a placeholder")
        << QByteArray("<w:r><w:t>[服务</w:t></w:r><w:r><w:br/></w:r><w:r><w:t>年]</w:t></w:r>") << u"[服务|⏎|年]"_s;
    // The second run's trailing blank needs xml:space="preserve"; the absence of "!" shows it was
    // set, and the duplicate check shows it was set only once.
    QTest::newRow("blanks kept, xml:space set once")
        << QByteArray("<w:r><w:t xml:space=\"preserve\"> [服务</w:t></w:r><w:r><w:t>年] </w:t></w:r>") << u" 2025| "_s;
    QTest::newRow("no placeholder, nothing changes")
        << QByteArray("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">服务年 </w:t></w:r>") << u"{b}服务年 "_s;
}

void TestDocxFiller::placeholdersSplitOverRuns()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, expected);
    const QByteArray document = fillDocument(oneParagraph(runs), Standard);
    QCOMPARE(paragraphs(document), QStringList{expected});
    QCOMPARE(duplicatedAttributes(document), QStringList());
}

// `middle` has the placeholder inside bold text; `alone` has it filling a whole bold run, followed
// by a plain run. The expected strings show how breaks, tabs and blanks come out.
void TestDocxFiller::values_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    const QByteArray middle("<w:r><w:rPr><w:b/></w:rPr><w:t>前[备注]后</w:t></w:r>");
    const QByteArray alone("<w:r><w:rPr><w:b/></w:rPr><w:t>[备注]</w:t></w:r><w:r><w:t>尾</w:t></w:r>");
    // Markup characters must be escaped once, so they read back exactly as typed, including the
    // literal "&amp;".
    QTest::newRow("markup characters") << middle << u"<a> & \"b\" 'c' ]]> &amp;"_s
                                       << u"{b}前<a> & \"b\" 'c' ]]> &amp;后"_s;
    QTest::newRow("line feeds become breaks")
        << middle << u"第一行\n第二行\n\n第四行"_s << u"{b}前第一行⏎第二行⏎⏎第四行后"_s;
    // "\r\n", "\n\r" and a lone "\r" each count as one break, so three separators give three ⏎
    // marks.
    QTest::newRow("CR LF, LF CR and CR are one break each")
        << middle << u"甲\r\n乙\n\r丙\r丁"_s << u"{b}前甲⏎乙⏎丙⏎丁后"_s;
    QTest::newRow("breaks at the ends") << alone << u"\n中间\n"_s << u"{b}⏎中间⏎|尾"_s;
    QTest::newRow("only a break") << alone << u"\n"_s << u"{b}⏎|尾"_s;
    QTest::newRow("tab") << middle << u"甲\t乙"_s << u"{b}前甲→乙后"_s;
    // U+0001, U+000B and U+FFFF are not allowed in XML 1.0 documents, and they are dropped from
    // the value.
    QTest::newRow("control characters dropped") << middle << u"甲\u0001乙\u000b丙\uffff"_s << u"{b}前甲乙丙后"_s;
    QTest::newRow("blanks at the ends kept") << alone << u"  两端空格  "_s << u"{b}  两端空格  |尾"_s;
    QTest::newRow("10,000 characters") << middle << QString(10000, u'字')
                                       << u"{b}前"_s + QString(10000, u'字') + u"后"_s;
    // A value is inserted as it stands and not scanned again, even though "[服务年]" is itself a key
    // in the same list.
    QTest::newRow("a value naming a placeholder stays as typed") << middle << u"[服务年]"_s << u"{b}前[服务年]后"_s;
    QTest::newRow("empty value in the middle") << middle << QString() << u"{b}前后"_s;
    // When the value is empty and the placeholder was the run's whole text, the run is removed
    // rather than left empty.
    QTest::newRow("empty value removes the run") << alone << QString() << u"尾"_s;
}

void TestDocxFiller::values()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray document = fillDocument(
        oneParagraph(runs), {{u"[备注]"_s, value}, {u"[服务年]"_s, u"2025"_s}, {u"[备注]"_s, u"后来的"_s}});
    QCOMPARE(paragraphs(document), QStringList{expected});
    QCOMPARE(duplicatedAttributes(document), QStringList());
}

void TestDocxFiller::untouchedPartsAreCopiedAsStored_data()
{
    QTest::addColumn<QString>("filledPart");
    QTest::newRow("placeholder in the body") << u"word/document.xml"_s;
    // The package up to the changed part is kept as it stands: a part late in it must not cost
    // the memory the template was read into.
    QTest::newRow("placeholder only in the last part") << u"word/endnotes.xml"_s;
}

// Every member except the filled one must match the template both decompressed and as stored
// compressed bytes, so that untouched parts are copied, not compressed again.
void TestDocxFiller::untouchedPartsAreCopiedAsStored()
{
    QFETCH(QString, filledPart);
    // Puts the placeholder only into the part named by the row, leaving ordinary text everywhere
    // else.
    const auto text = [&](const QString &part, const QByteArray &otherwise) {
        return part == filledPart ? QByteArray("[合同编号]") : otherwise;
    };
    const QString templatePath = path(u"模板.docx"_s);
    const DocxFixture::Members members = DocxFixture::package(
        DocxFixture::document(DocxFixture::paragraph(text(u"word/document.xml"_s, "正文"))),
        DocxFixture::header(DocxFixture::paragraph("页眉")), DocxFixture::footer(DocxFixture::paragraph("[不存在]")),
        {{u"word/media/image1.png"_s, QByteArray(3000, 'x')},
         {u"word/endnotes.xml"_s,
          DocxFixture::endnotes("<w:endnote w:id=\"1\">" + DocxFixture::paragraph(text(u"word/endnotes.xml"_s, "尾注"))
                                + "</w:endnote>")}});
    QVERIFY(DocxFixture::write(templatePath, members));
    const QString outputPath = path(u"定单57.docx"_s);
    const Status status = DocxFiller::fill(templatePath, outputPath, Standard);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const DocxFixture::Archive original = DocxFixture::open(templatePath);
    const DocxFixture::Archive filled = DocxFixture::open(outputPath);
    QVERIFY(original && filled);
    QCOMPARE(DocxFixture::names(filled.get()), DocxFixture::names(original.get()));
    for (const auto &[name, bytes] : members) {
        if (name == filledPart)
            continue;
        QCOMPARE(DocxFixture::member(filled.get(), name), bytes);
        // ZIP_FL_COMPRESSED reads the raw stored bytes, so this compares compressed data rather
        // than content.
        QCOMPARE(DocxFixture::member(filled.get(), name, ZIP_FL_COMPRESSED),
                 DocxFixture::member(original.get(), name, ZIP_FL_COMPRESSED));
    }
    QCOMPARE(paragraphs(DocxFixture::member(filled.get(), filledPart)), QStringList{u"57"_s});

    // Nothing to replace: the package comes out as it went in.
    QVERIFY(DocxFiller::fill(templatePath, outputPath, {{u"[不在模板里]"_s, u"x"_s}}).ok());
    QFile in(templatePath), out(outputPath);
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), in.readAll());
}

// `templateKind` chooses how the template is broken and `outputKind` how the target is set up;
// `message` is the prefix that comes right before the named path.
void TestDocxFiller::badInput_data()
{
    QTest::addColumn<QString>("templateKind");
    QTest::addColumn<QString>("outputKind");
    QTest::addColumn<QString>("message"); // followed by the path named

    const QString damaged = u"合同模板文件已损坏："_s;
    QTest::newRow("template missing") << u"missing"_s << u"new"_s << u"合同模板文件不存在："_s;
    // A folder at the template path counts as a missing template, not a damaged one.
    QTest::newRow("template is a folder") << u"folder"_s << u"new"_s << u"合同模板文件不存在："_s;
    QTest::newRow("not a zip") << u"text"_s << u"new"_s << damaged;
    QTest::newRow("empty file") << u"empty"_s << u"new"_s << damaged;
    QTest::newRow("zip without the body") << u"noBody"_s << u"new"_s << damaged;
    QTest::newRow("body not well-formed") << u"brokenBody"_s << u"new"_s << damaged;
    QTest::newRow("damaged template, earlier output kept") << u"brokenBody"_s << u"existing"_s << damaged;
    // The body's directory entry claims 2^40 bytes, and the template must be reported as damaged
    // while the earlier output is left in place.
    QTest::newRow("body declares a terabyte") << u"hugeBody"_s << u"existing"_s << damaged;
    QTest::newRow("output folder missing") << u"good"_s << u"noFolder"_s << u"无法保存合同文件："_s;
    QTest::newRow("output name is a folder") << u"good"_s << u"folder"_s << u"无法保存合同文件："_s;
}

void TestDocxFiller::badInput()
{
    QFETCH(QString, templateKind);
    QFETCH(QString, outputKind);
    QFETCH(QString, message);

    const QString templatePath = path(u"模板.docx"_s);
    const QByteArray goodBody = DocxFixture::document(DocxFixture::paragraph("[合同编号]"));
    if (templateKind == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"模板.docx"_s));
    } else if (templateKind != u"missing"_s) {
        DocxFixture::Members members = DocxFixture::package(goodBody, DocxFixture::header({}), DocxFixture::footer({}));
        // Index 2 is taken to be the body part here and in the brokenBody case, so both rows
        // depend on that position in `package`.
        if (templateKind == u"noBody"_s)
            members.removeAt(2);
        if (templateKind == u"brokenBody"_s)
            members[2].second = goodBody.left(goodBody.size() - 20);
        // For "empty" the file is only opened and closed, which leaves a zero-byte file.
        if (templateKind == u"text"_s || templateKind == u"empty"_s) {
            QFile file(templatePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (templateKind == u"text"_s)
                file.write("这不是合同模板，只是一段文字。[合同编号]");
        } else {
            QVERIFY(DocxFixture::write(templatePath, members));
        }
        if (templateKind == u"hugeBody"_s)
            QVERIFY(DocxFixture::declareSize(templatePath, "word/document.xml", quint64(1) << 40));
    }

    QString outputPath = path(u"定单57-婚礼庆典合同.docx"_s);
    QString outputFolder = m_dir->path();
    if (outputKind == u"noFolder"_s) {
        outputPath = path(u"不存在的文件夹/定单57.docx"_s);
    } else if (outputKind == u"folder"_s) {
        // Makes a folder with the output's name, so saving there must fail; its parent is the
        // folder whose entries are compared.
        QVERIFY(QDir(m_dir->path()).mkpath(u"输出/定单57.docx"_s));
        outputFolder = path(u"输出"_s);
        outputPath = path(u"输出/定单57.docx"_s);
    } else if (outputKind == u"existing"_s) {
        QFile old(outputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier contract");
    }
    // Taken before filling, so that any file the failed fill adds or removes shows up in the
    // comparison.
    const QStringList before = entries(outputFolder);

    const Status status = DocxFiller::fill(templatePath, outputPath, Standard);
    QVERIFY(!status.ok());
    // Template messages begin with "合同模板" and name the template path; the save messages name the
    // output path.
    QVERIFY2(status.message().startsWith(message + (message.startsWith(u"合同模板"_s) ? templatePath : outputPath)),
             qPrintable(status.message()));
    // Nothing is written or left behind; an earlier file stays as it was.
    QCOMPARE(entries(outputFolder), before);
    if (outputKind == u"existing"_s) {
        QFile old(outputPath);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an earlier contract"));
    } else if (outputKind != u"folder"_s) {
        QVERIFY(!QFileInfo::exists(outputPath));
    }
}

// Filling needs no GUI, so the GUI-less main is enough here.
QTEST_GUILESS_MAIN(TestDocxFiller)
#include "tst_docxfiller.moc"
