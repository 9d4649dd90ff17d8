// Reading .docx contracts into a text document: runs, paragraphs, tables, breaks, styles, and the
// six shipped templates.

#include "DocxFixture.h"

#include "contracts/ContractKinds.h"
#include "contracts/ContractTemplates.h"
#include "contracts/DocxDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace {

// Styles of the kind word processors write: defaults, a paragraph style based on another, a
// character style, a bordered table style.
const QByteArray Styles =
    DocxFixture::Declaration + "<w:styles" + DocxFixture::Namespaces
    + R"(><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:eastAsia="SimSun"/>)"
      R"(<w:sz w:val="21"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:jc w:val="both"/></w:pPr></w:pPrDefault>)"
      R"(</w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Heading"><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/>)"
      R"(</w:pPr><w:rPr><w:b/><w:sz w:val="36"/></w:rPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="SubHeading"><w:basedOn w:val="Heading"/><w:rPr><w:sz w:val="28"/>)"
      R"(</w:rPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Loop"><w:basedOn w:val="Loop"/></w:style>)"
      R"(<w:style w:type="character" w:styleId="Field"><w:rPr><w:u w:val="single"/></w:rPr></w:style>)"
      R"(<w:style w:type="table" w:styleId="Grid"><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/>)"
      R"(</w:tblBorders></w:tblPr></w:style></w:styles>)";

// Wraps `text` in one run whose w:rPr holds `properties`, with xml:space="preserve" on w:t so
// blanks at either end of the text survive.
QByteArray run(const QByteArray &properties, const QByteArray &text)
{
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Puts `properties` into w:tcPr ahead of one paragraph; an empty `text` with a bare w:vMerge gives
// the continuation cell of a vertical merge.
QByteArray cell(const QByteArray &text, const QByteArray &properties = {})
{
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + DocxFixture::paragraph(text) + "</w:tc>";
}

// Paragraphs follow styles both directly and through basedOn: sizes are in half-points, so
// Heading's 36 is 18 pt and SubHeading's 28 is 14 pt. Loop is based on itself, and the page break
// appears both as w:br and as w:pageBreakBefore. In the first table, row 2 spans the grid's last
// two columns, and rows 3 and 4 merge the first column. The second table has no style and so no
// border.
const QByteArray Body =
    R"(<w:p><w:pPr><w:pStyle w:val="Heading"/></w:pPr><w:r><w:t>婚礼庆典服务合同</w:t></w:r></w:p>)"
    R"(<w:p><w:pPr><w:pStyle w:val="SubHeading"/><w:jc w:val="right"/></w:pPr><w:r><w:t>编号57</w:t></w:r></w:p>)"
    "<w:p>"
    + run("<w:b/>", "粗体") + run("<w:i/><w:sz w:val=\"32\"/>", "斜体十六磅")
    + run(R"(<w:rStyle w:val="Field"/>)", "下划线") + run(R"(<w:rFonts w:ascii="Arial" w:eastAsia="黑体"/>)", "黑体字")
    + R"(<w:hyperlink r:id="x"><w:r><w:t>链接文字</w:t></w:r></w:hyperlink></w:p>)"
      R"(<w:p><w:pPr><w:pStyle w:val="Heading"/></w:pPr><w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t>不加粗</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:pStyle w:val="Loop"/></w:pPr><w:r><w:t>循环样式</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t>第一行</w:t><w:br/><w:t>第二行</w:t><w:tab/><w:t>制表后</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t>分页前</w:t><w:br w:type="page"/><w:t>分页后</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>新页开始</w:t></w:r></w:p>)"
      R"(<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/></w:tblPr><w:tblGrid><w:gridCol w:w="1000"/>)"
      R"(<w:gridCol w:w="3000"/><w:gridCol w:w="1000"/></w:tblGrid>)"
      "<w:tr>"
    + cell("项目") + cell("约定") + cell("金额") + "</w:tr>" + "<w:tr>" + cell("化妆")
    + cell("新娘造型两套", R"(<w:gridSpan w:val="2"/>)") + "</w:tr>" + "<w:tr>"
    + cell("摄像", R"(<w:vMerge w:val="restart"/>)") + cell("全程") + cell("3000") + "</w:tr>" + "<w:tr>"
    + cell("", "<w:vMerge/>") + cell("剪辑") + cell("500") + "</w:tr>"
    + "</w:tbl>"
      R"(<w:p><w:r><w:t>表后文字</w:t></w:r></w:p>)"
      R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/></w:tblGrid><w:tr>)"
    + cell("无框") + "</w:tr></w:tbl>";

// Builds a package with one-paragraph header and footer parts, then swaps the content of
// word/styles.xml for Styles; the loop only replaces an existing member of that name and never
// adds one.
DocxFixture::Members withStyles(const QByteArray &body)
{
    DocxFixture::Members members =
        DocxFixture::package(DocxFixture::document(body), DocxFixture::header(DocxFixture::paragraph("页眉")),
                             DocxFixture::footer(DocxFixture::paragraph("页脚")));
    // Binds by reference so that assigning `bytes` changes the member inside `members` itself.
    for (auto &[name, bytes] : members) {
        if (name == u"word/styles.xml"_s)
            bytes = Styles;
    }
    return members;
}

// The format of the last character of the first occurrence of `text`.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    // A null cursor means the text is absent; it yields a default format, which runFormatting
    // guards against separately because a default format can still match rows whose flags are all
    // false.
    const QTextCursor found = document.find(text);
    return found.isNull() ? QTextCharFormat() : found.charFormat();
}

QTextBlock blockOf(const QTextDocument &document, const QString &text) { return document.find(text).block(); }

// Walks only the direct children of the root frame, so tables nested inside cells are not listed;
// the order is document order.
QList<QTextTable *> tables(const QTextDocument &document)
{
    QList<QTextTable *> list;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            list.append(table);
    }
    return list;
}

// Selects from the cell's first to its last cursor position; for a cell covered by a span, cellAt
// returns the spanning cell, so its text is read.
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

// initTestCase loads m_document once, and every slot that reads the sample uses it; the slots for
// bad files and the shipped templates load into their own local documents instead.
class TestDocxDocument : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QTextDocument m_document;

    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    // A failed QVERIFY here stops the whole run, since every later slot that reads m_document
    // depends on this load.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(DocxFixture::write(path(u"sample.docx"_s), withStyles(Body)));
        const Status loaded = DocxDocument::load(path(u"sample.docx"_s), m_document);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    }

    // Each piece is searched from the end of the previous match, so the pieces must appear in this
    // order. The third paragraph's four runs and its hyperlink run join with no separator, and the
    // header's text must not appear in the body.
    void textInOrder()
    {
        const QString text = m_document.toPlainText();
        QStringList order{u"婚礼庆典服务合同"_s,
                          u"编号57"_s,
                          u"粗体斜体十六磅下划线黑体字链接文字"_s,
                          u"不加粗"_s,
                          u"循环样式"_s,
                          u"分页前"_s,
                          u"分页后"_s,
                          u"新页开始"_s,
                          u"项目"_s,
                          u"新娘造型两套"_s,
                          u"剪辑"_s,
                          u"表后文字"_s,
                          u"无框"_s};
        qsizetype at = 0;
        for (const QString &piece : order) {
            const qsizetype found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            // Each search starts after the previous match: for example, finding "编号57" at index 9
            // moves `at` to 14, so a later piece cannot match text that came before it.
            at = found + piece.size();
        }
        QVERIFY(!text.contains(u"页眉"_s));
    }

    // Point sizes are half of w:sz: the default 21 gives 10.5, 32 gives 16, 36 gives 18 and 28
    // gives 14. The families list the w:rFonts ascii value first and eastAsia second.
    void runFormatting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<double>("points");
        QTest::addColumn<QStringList>("families");
        const QStringList standard{u"Times New Roman"_s, u"SimSun"_s};
        QTest::newRow("bold") << u"粗体"_s << true << false << false << 10.5 << standard;
        QTest::newRow("italic, size") << u"斜体十六磅"_s << false << true << false << 16.0 << standard;
        // The underline comes only from the character style Field named in w:rStyle; size and
        // fonts still come from the document defaults.
        QTest::newRow("character style") << u"下划线"_s << false << false << true << 10.5 << standard;
        QTest::newRow("fonts") << u"黑体字"_s << false << false << false << 10.5 << QStringList{u"Arial"_s, u"黑体"_s};
        QTest::newRow("hyperlink") << u"链接文字"_s << false << false << false << 10.5 << standard;
        QTest::newRow("paragraph style") << u"婚礼庆典服务合同"_s << true << false << false << 18.0 << standard;
        // SubHeading inherits bold from Heading through basedOn but overrides its size, so the
        // result is 14 pt, not 18.
        QTest::newRow("based on a style") << u"编号57"_s << true << false << false << 14.0 << standard;
        // w:b w:val="0" on the run turns off the bold inherited from Heading, while the 18 pt size
        // from the same style stays.
        QTest::newRow("switched off") << u"不加粗"_s << false << false << false << 18.0 << standard;
    }
    void runFormatting()
    {
        QFETCH(QString, text);
        const QTextCharFormat format = formatOf(m_document, text);
        // Checked because formatOf gives a default format for missing text, and that alone could
        // satisfy the "switched off" row.
        QVERIFY2(!m_document.find(text).isNull(), qPrintable(text));
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(double, points);
        QFETCH(QStringList, families);
        // Compares against Bold as a lower bound, so any heavier weight also counts as bold.
        QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontUnderline(), underline);
        QCOMPARE(format.fontPointSize(), points);
        QCOMPARE(format.fontFamilies().toStringList(), families);
    }

    // Direct w:jc beats the style's center, and a paragraph without a style gets the w:pPrDefault
    // "both" as justify. The self-based Loop style must still load and fall back to that default.
    void paragraphs()
    {
        QCOMPARE(blockOf(m_document, u"婚礼庆典服务合同"_s).blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(blockOf(m_document, u"编号57"_s).blockFormat().alignment(), Qt::AlignRight); // direct over style
        QCOMPARE(blockOf(m_document, u"粗体"_s).blockFormat().alignment(), Qt::AlignJustify); // document default
        QCOMPARE(blockOf(m_document, u"循环样式"_s).blockFormat().alignment(), Qt::AlignJustify);
        // A line break stays inside the paragraph, a tab is a tab.
        const QTextBlock lines = blockOf(m_document, u"第一行"_s);
        // w:br without a type becomes a line separator inside the same block, and w:tab a tab
        // character, so both stay in one paragraph.
        QCOMPARE(lines.text(), u"第一行"_s + QChar(QChar::LineSeparator) + u"第二行\t制表后"_s);
    }

    // A w:br of type page splits its paragraph into two blocks, and only the second one carries
    // the break before it. The paragraph after a table must not inherit a break.
    void pageBreaks()
    {
        const QTextBlock before = blockOf(m_document, u"分页前"_s);
        const QTextBlock after = blockOf(m_document, u"分页后"_s);
        QVERIFY(before != after);
        QCOMPARE(before.text(), u"分页前"_s);
        QCOMPARE(after.text(), u"分页后"_s);
        QCOMPARE(before.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        QCOMPARE(after.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(blockOf(m_document, u"新页开始"_s).blockFormat().pageBreakPolicy(),
                 QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(blockOf(m_document, u"表后文字"_s).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    }

    void tablesWithCells()
    {
        const QList<QTextTable *> found = tables(m_document);
        QCOMPARE(found.size(), 2);
        QTextTable *table = found.first();
        QCOMPARE(table->rows(), 4);
        QCOMPARE(table->columns(), 3);
        QCOMPARE(cellText(table, 0, 0), u"项目"_s);
        QCOMPARE(cellText(table, 0, 2), u"金额"_s);
        QCOMPARE(cellText(table, 2, 2), u"3000"_s);
        QCOMPARE(cellText(table, 3, 1), u"剪辑"_s);
        // A cell spanning two grid columns, and one merged over two rows.
        QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
        QCOMPARE(cellText(table, 1, 2), u"新娘造型两套"_s);
        QCOMPARE(table->cellAt(2, 0).rowSpan(), 2);
        // Row 3's first column is covered by the merge that starts in row 2, so its cell reports
        // row 2.
        QCOMPARE(table->cellAt(3, 0).row(), 2);
        QVERIFY(table->format().border() > 0);
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        // Grid widths 1000, 3000 and 1000 become percentages of their 5000 total: the middle one
        // is 3000/5000 = 60.
        QCOMPARE(widths[1].rawValue(), 60.0);
        // The second table names no table style, so it gets no border.
        QCOMPARE(found.last()->format().border(), 0.0);
        QCOMPARE(cellText(found.last(), 0, 0), u"无框"_s);
        // The paragraph after the table is not inside it.
        QVERIFY(!QTextCursor(blockOf(m_document, u"表后文字"_s)).currentTable());
    }

    // An empty `content` is only a marker for the "missing" row. The "empty file" row's content is
    // also empty, but it is still written, which gives a zero-byte file.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << u"合同文件不存在"_s;
        QTest::newRow("not a package") << QByteArray("plain text, not a zip") << u"合同文件已损坏"_s;
        QTest::newRow("empty file") << QByteArray("\0", 0) << u"合同文件已损坏"_s;
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString file = path(QString::fromLatin1(QTest::currentDataTag()) + u".docx"_s);
        // Keyed on the tag rather than on empty content, so that the "empty file" row still
        // creates its file.
        if (QTest::currentDataTag() != QByteArray("missing")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QTextDocument document;
        // Pre-filled so that a failed load can be seen to leave the target document as it was.
        document.setPlainText(u"原有内容"_s);
        const Status loaded = DocxDocument::load(file, document);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.message().startsWith(message), qPrintable(loaded.message()));
        QVERIFY(loaded.message().contains(file));
        QCOMPARE(document.toPlainText(), u"原有内容"_s);
    }

    // `drop` names a member to remove, and a non-empty `documentXml` replaces the body. In
    // `declaredSize`, 0 keeps the real size, 1 stands for the real size plus one, and any other
    // value is written as it stands.
    void damagedPackages_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QByteArray>("documentXml");
        QTest::addColumn<quint64>("declaredSize"); // of the body, in the package's directory; 0: as written
        QTest::newRow("no body part") << u"word/document.xml"_s << QByteArray() << quint64(0);
        QTest::newRow("broken xml") << QString() << QByteArray("<w:document><w:body><w:p>") << quint64(0);
        QTest::newRow("not a document") << QString() << QByteArray("<other/>") << quint64(0);
        QTest::newRow("body declares a terabyte") << QString() << QByteArray() << (quint64(1) << 40);
        QTest::newRow("body declares a byte more") << QString() << QByteArray() << quint64(1);
    }
    void damagedPackages()
    {
        QFETCH(QString, drop);
        QFETCH(QByteArray, documentXml);
        QFETCH(quint64, declaredSize);
        DocxFixture::Members members = withStyles(DocxFixture::paragraph("正文"));
        // With an empty `drop` no member matches, so nothing is removed.
        members.removeIf([&](const auto &member) { return member.first == drop; });
        for (auto &[name, bytes] : members) {
            if (name == u"word/document.xml"_s && !documentXml.isEmpty())
                bytes = documentXml;
        }
        const QString file = path(u"damaged.docx"_s);
        QVERIFY(DocxFixture::write(file, members));
        // Resolved after writing, because only then is the stored body known: a 400-byte body is
        // declared as 401.
        if (declaredSize == 1) // the real size plus one
            declaredSize = quint64(DocxFixture::member(file, u"word/document.xml"_s).size()) + 1;
        if (declaredSize != 0)
            QVERIFY(DocxFixture::declareSize(file, "word/document.xml", declaredSize));
        QTextDocument document;
        const Status loaded = DocxDocument::load(file, document);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.message().startsWith(u"合同文件已损坏"_s), qPrintable(loaded.message()));
    }

    // A package without word/styles.xml must still load; its text then comes only from the body.
    void withoutStyles()
    {
        DocxFixture::Members members = withStyles(DocxFixture::paragraph("无样式正文"));
        members.removeIf([](const auto &member) { return member.first == u"word/styles.xml"_s; });
        const QString file = path(u"nostyles.docx"_s);
        QVERIFY(DocxFixture::write(file, members));
        QTextDocument document;
        QVERIFY(DocxDocument::load(file, document).ok());
        QCOMPARE(document.toPlainText(), u"无样式正文"_s);
    }

    // The shipped templates read in full: their title, every placeholder, their tables.
    void shippedTemplates()
    {
        const QString folder = path(u"template"_s);
        QVERIFY(ContractTemplates::writeAll(folder, u"喜洋洋婚庆"_s).ok());
        for (const ContractKind &kind : ContractKinds::all()) {
            QTextDocument document;
            const QString file = folder + u'/' + kind.templateFileName();
            const Status loaded = DocxDocument::load(file, document);
            QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
            const QString text = document.toPlainText();
            for (const QString &placeholder : kind.placeholders)
                QVERIFY2(text.contains(placeholder), qPrintable(kind.templateBaseName + u' ' + placeholder));
            QVERIFY2(text.contains(u"喜洋洋婚庆"_s), qPrintable(kind.templateBaseName));
            const QTextBlock title = document.begin();
            QCOMPARE(title.blockFormat().alignment(), Qt::AlignHCenter);
            // formatOf reads the last character of the title, so only that character's weight is
            // checked.
            QVERIFY(formatOf(document, title.text()).fontWeight() >= QFont::Bold);
            const QList<QTextTable *> found = tables(document);
            QVERIFY2(!found.isEmpty(), qPrintable(kind.templateBaseName));
            QVERIFY(found.first()->format().border() > 0);                          // the bordered table style
            QVERIFY(formatOf(document, kind.placeholders.first()).fontUnderline()); // a blank to fill in
        }
    }
};

// QTEST_MAIN is used here, unlike the GUI-less main of the filler test, so that the text document
// and font work run under a GUI application object.
QTEST_MAIN(TestDocxDocument)
#include "tst_docxdocument.moc"
