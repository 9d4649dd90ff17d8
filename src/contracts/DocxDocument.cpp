/*
 * Unpacks a Word package with libzip, parses word/document.xml and, when present, word/styles.xml
 * with pugixml, and rebuilds the body as blocks and tables in a QTextDocument. load opens the
 * archive, reads each member through member, then hands the styles tree to Builder, which indexes
 * the styles by id and reads the document defaults; build then walks the body. Formatting is
 * layered: document defaults, then each style in its chain from the base up, then direct
 * formatting. RunProps and ParaProps keep optional values, so a later layer overrides only what it
 * actually sets. A `fresh` flag passed by reference records whether the cursor's block is still
 * empty, so the first paragraph of the document or of a table cell reuses that block instead of
 * leaving a blank one.
 */
#include "DocxDocument.h"
#include "ZipHandles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Refused errors carry a message for the user with the path appended; fileDamaged also carries a
// technical detail.
Error fileMissing(const QString &path) { return Error{u"合同文件不存在："_s + path, {}, ErrorKind::Refused}; }

Error fileDamaged(const QString &path, const QString &detail)
{
    return Error{u"合同文件已损坏，无法打开："_s + path, detail, ErrorKind::Refused};
}

// One member, uncompressed; nullopt when missing or unreadable.
std::optional<std::string> member(zip_t *archive, const char *name)
{
    // The size comes from the stat and is passed to readMember, so an entry whose size libzip
    // cannot report is treated as unreadable.
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    std::string bytes;
    if (!readMember(file, stat.size, bytes))
        return std::nullopt;
    return bytes;
}

QString attribute(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// A toggle such as <w:b/>, <w:b w:val="0"/>: whether it is switched on.
bool toggleOn(const pugi::xml_node &node)
{
    // A toggle without w:val is on. Only the four listed values turn it off, so w:val="1" or
    // "true" is on and w:val="0" is off.
    const pugi::xml_attribute value = node.attribute("w:val");
    if (!value)
        return true;
    const std::string text = value.value();
    return !(text == "0" || text == "false" || text == "off" || text == "none");
}

// Each field stays unset until some layer names it, so applying defaults, styles and direct
// formatting in that order lets each layer override only the properties it carries.
struct RunProps {
    std::optional<bool> bold, italic, underline;
    std::optional<double> points;
    QString latinFont, eastAsianFont;

    void apply(const pugi::xml_node &rPr)
    {
        if (!rPr)
            return;
        if (const pugi::xml_node b = rPr.child("w:b"))
            bold = toggleOn(b);
        if (const pugi::xml_node i = rPr.child("w:i"))
            italic = toggleOn(i);
        if (const pugi::xml_node u = rPr.child("w:u"))
            underline = toggleOn(u);
        if (const pugi::xml_node sz = rPr.child("w:sz")) {
            bool ok = false;
            // w:sz counts half-points, so w:val="24" gives 12 points. A value that does not parse,
            // or is zero or negative, keeps the earlier size.
            const double halfPoints = attribute(sz, "w:val").toDouble(&ok);
            if (ok && halfPoints > 0)
                points = halfPoints / 2;
        }
        // Only non-empty attributes replace, so a style naming only w:eastAsia keeps the Latin
        // font inherited from its base.
        if (const pugi::xml_node fonts = rPr.child("w:rFonts")) {
            if (const QString ascii = attribute(fonts, "w:ascii"); !ascii.isEmpty())
                latinFont = ascii;
            if (const QString eastAsia = attribute(fonts, "w:eastAsia"); !eastAsia.isEmpty())
                eastAsianFont = eastAsia;
        }
    }

    // Only the properties some layer set are written, so the document's default font supplies the
    // rest.
    QTextCharFormat format() const
    {
        QTextCharFormat format;
        if (bold)
            format.setFontWeight(*bold ? QFont::Bold : QFont::Normal);
        if (italic)
            format.setFontItalic(*italic);
        if (underline)
            format.setFontUnderline(*underline);
        if (points)
            format.setFontPointSize(*points);
        // Latin letters and digits in the Latin font, Chinese in the East Asian one.
        QStringList families;
        for (const QString &family : {latinFont, eastAsianFont}) {
            if (!family.isEmpty() && !families.contains(family))
                families.append(family);
        }
        if (!families.isEmpty())
            format.setFontFamilies(families);
        return format;
    }
};

struct ParaProps {
    std::optional<Qt::Alignment> alignment;
    bool pageBreakBefore = false;
    std::optional<double> before, after, firstLine, left; // points

    // Spacing and indents are in twentieths of a point, so w:before="240" gives 12 points. A
    // missing attribute fails to parse and yields nullopt, which leaves the earlier value in
    // place.
    static std::optional<double> twips(const pugi::xml_node &node, const char *name)
    {
        bool ok = false;
        const double value = attribute(node, name).toDouble(&ok);
        return ok ? std::optional<double>(value / 20) : std::nullopt;
    }

    void apply(const pugi::xml_node &pPr)
    {
        if (!pPr)
            return;
        // Any other w:jc value, such as "left", "start" or an empty one, falls back to left
        // alignment.
        if (const pugi::xml_node jc = pPr.child("w:jc")) {
            const std::string value = jc.attribute("w:val").value();
            if (value == "center")
                alignment = Qt::AlignHCenter;
            else if (value == "right" || value == "end")
                alignment = Qt::AlignRight;
            else if (value == "both" || value == "distribute")
                alignment = Qt::AlignJustify;
            else
                alignment = Qt::AlignLeft;
        }
        if (const pugi::xml_node pageBreak = pPr.child("w:pageBreakBefore"))
            pageBreakBefore = toggleOn(pageBreak);
        if (const pugi::xml_node spacing = pPr.child("w:spacing")) {
            if (const auto value = twips(spacing, "w:before"))
                before = value;
            if (const auto value = twips(spacing, "w:after"))
                after = value;
        }
        if (const pugi::xml_node ind = pPr.child("w:ind")) {
            if (const auto value = twips(ind, "w:firstLine"))
                firstLine = value;
            // w:hanging is read after w:firstLine, so it wins when both are given. It becomes a
            // negative indent: w:hanging="360" gives -18 points.
            if (const auto value = twips(ind, "w:hanging"))
                firstLine = -*value;
            // w:start is used only when w:left is absent.
            if (const auto value = twips(ind, "w:left"))
                left = value;
            else if (const auto start = twips(ind, "w:start"))
                left = start;
        }
    }

    // Every block property is written, with left alignment and zero spacing as fallbacks, so a new
    // block never keeps values from the block before it.
    QTextBlockFormat format() const
    {
        QTextBlockFormat format;
        format.setAlignment(alignment.value_or(Qt::AlignLeft));
        if (pageBreakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        format.setTopMargin(before.value_or(0));
        format.setBottomMargin(after.value_or(0));
        format.setTextIndent(firstLine.value_or(0));
        format.setLeftMargin(left.value_or(0));
        return format;
    }
};

class Builder {
public:
    // A later style with an already seen id replaces the earlier one in the index, and the last
    // default paragraph or table style wins. Without a styles tree the root is null, both loops do
    // nothing and every default stays unset.
    Builder(const pugi::xml_document &styles, QTextDocument &document)
        : m_document(document)
    {
        const pugi::xml_node root = styles.child("w:styles");
        for (const pugi::xml_node &style : root.children("w:style")) {
            m_styles.insert(QString::fromUtf8(style.attribute("w:styleId").value()), style);
            const std::string isDefault = style.attribute("w:default").value();
            if (isDefault == "1" || isDefault == "true" || isDefault == "on") {
                const std::string type = style.attribute("w:type").value();
                if (type == "paragraph")
                    m_defaultParagraphStyle = QString::fromUtf8(style.attribute("w:styleId").value());
                else if (type == "table")
                    m_defaultTableStyle = QString::fromUtf8(style.attribute("w:styleId").value());
            }
        }
        // These defaults are copied into every paragraph as the base layer before its style chain
        // is applied.
        const pugi::xml_node defaults = root.child("w:docDefaults");
        m_defaultRun.apply(defaults.child("w:rPrDefault").child("w:rPr"));
        m_defaultParagraph.apply(defaults.child("w:pPrDefault").child("w:pPr"));
    }

    // Only the default size is taken into the document font. Font families reach the text through
    // each run's character format.
    void build(const pugi::xml_node &body)
    {
        m_document.clear();
        QFont font = m_document.defaultFont();
        if (m_defaultRun.points)
            font.setPointSizeF(*m_defaultRun.points);
        m_document.setDefaultFont(font);
        // A cleared document holds one empty block, so the first paragraph starts out fresh and
        // reuses it.
        QTextCursor cursor(&m_document);
        bool fresh = true;
        content(body, cursor, fresh);
    }

private:
    // The style and the ones it is based on, the base first. A loop in the chain ends it.
    QList<pugi::xml_node> chain(QString id) const
    {
        // The walk stops at an id with no style, at an empty w:basedOn, or after 16 entries, which
        // bounds a chain whose styles refer back to each other.
        QList<pugi::xml_node> styles;
        while (!id.isEmpty() && styles.size() < 16) {
            const auto found = m_styles.constFind(id);
            if (found == m_styles.cend())
                break;
            styles.prepend(*found);
            id = attribute(found->child("w:basedOn"), "w:val");
        }
        return styles;
    }

    // Block-level content: paragraphs, tables and content controls holding them.
    void content(const pugi::xml_node &parent, QTextCursor &cursor, bool &fresh)
    {
        // Any other element, such as w:del, bookmarks or section properties, is skipped, so
        // deleted text is not shown.
        for (const pugi::xml_node &node : parent.children()) {
            const std::string name = node.name();
            if (name == "w:p")
                paragraph(node, cursor, fresh);
            else if (name == "w:tbl")
                table(node, cursor, fresh);
            else if (name == "w:sdt")
                content(node.child("w:sdtContent"), cursor, fresh);
            else if (name == "w:customXml" || name == "w:ins")
                content(node, cursor, fresh);
        }
    }

    // Starts a block: the cursor's own block while nothing has been written into it.
    void startBlock(QTextCursor &cursor, bool &fresh, const QTextBlockFormat &format, const QTextCharFormat &chars)
    {
        // Reusing the empty block avoids a blank paragraph at the start of the document and of
        // each table cell.
        if (fresh) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(chars);
        } else {
            cursor.insertBlock(format, chars);
        }
        fresh = false;
    }

    void paragraph(const pugi::xml_node &p, QTextCursor &cursor, bool &fresh)
    {
        const pugi::xml_node pPr = p.child("w:pPr");
        QString styleId = attribute(pPr.child("w:pStyle"), "w:val");
        if (styleId.isEmpty())
            styleId = m_defaultParagraphStyle;
        // Precedence runs from the document defaults, through the paragraph style chain with its
        // base first, to the paragraph's own w:pPr.
        ParaProps para = m_defaultParagraph;
        RunProps run = m_defaultRun;
        for (const pugi::xml_node &style : chain(styleId)) {
            para.apply(style.child("w:pPr"));
            run.apply(style.child("w:rPr"));
        }
        para.apply(pPr);
        startBlock(cursor, fresh, para.format(), run.format());
        // Text after a page break inside the paragraph goes into a new block that keeps this
        // paragraph's alignment and spacing but starts a new page.
        ParaProps continued = para; // after a page break inside the paragraph
        continued.pageBreakBefore = true;
        inlineContent(p, cursor, run, continued.format());
    }

    // Runs, also inside hyperlinks, insertions, fields and content controls.
    void inlineContent(const pugi::xml_node &parent, QTextCursor &cursor, const RunProps &paragraphRun,
                       const QTextBlockFormat &afterPageBreak)
    {
        for (const pugi::xml_node &node : parent.children()) {
            const std::string name = node.name();
            if (name == "w:r")
                this->run(node, cursor, paragraphRun, afterPageBreak);
            else if (name == "w:hyperlink" || name == "w:ins" || name == "w:smartTag" || name == "w:fldSimple"
                     || name == "w:customXml")
                inlineContent(node, cursor, paragraphRun, afterPageBreak);
            else if (name == "w:sdt")
                inlineContent(node.child("w:sdtContent"), cursor, paragraphRun, afterPageBreak);
        }
    }

    void run(const pugi::xml_node &r, QTextCursor &cursor, const RunProps &paragraphRun,
             const QTextBlockFormat &afterPageBreak)
    {
        const pugi::xml_node rPr = r.child("w:rPr");
        // A run starts from the paragraph's resolved run properties, then applies its character
        // style chain, then its own w:rPr.
        RunProps props = paragraphRun;
        for (const pugi::xml_node &style : chain(attribute(rPr.child("w:rStyle"), "w:val")))
            props.apply(style.child("w:rPr"));
        props.apply(rPr);
        const QTextCharFormat format = props.format();
        QString text;
        // Text and tabs collect here so that adjacent pieces go in with one insertText. It has to
        // be flushed before a page break so the earlier text stays in the block before the break.
        const auto flush = [&] {
            if (!text.isEmpty())
                cursor.insertText(text, format);
            text.clear();
        };
        for (const pugi::xml_node &node : r.children()) {
            const std::string name = node.name();
            if (name == "w:t") {
                text += QString::fromUtf8(node.text().get());
            } else if (name == "w:tab" || name == "w:ptab") {
                text += u'\t';
            } else if (name == "w:br" || name == "w:cr") {
                // Only w:type="page" starts a new block. Every other break, and w:cr (which has no
                // type), becomes a line separator inside the same block.
                if (std::strcmp(node.attribute("w:type").value(), "page") == 0) {
                    flush();
                    cursor.insertBlock(afterPageBreak, format);
                } else {
                    text += QChar(QChar::LineSeparator);
                }
            } else if (name == "w:noBreakHyphen") {
                text += u'-';
            }
        }
        flush();
    }

    // Whether the table draws lines: its own borders, else those of its style chain.
    bool hasBorders(const pugi::xml_node &tblPr) const
    {
        // The table's own w:tblBorders wins. Otherwise the chain is walked from its base, so the
        // most derived style that defines borders decides.
        pugi::xml_node borders = tblPr.child("w:tblBorders");
        if (!borders) {
            QString styleId = attribute(tblPr.child("w:tblStyle"), "w:val");
            if (styleId.isEmpty())
                styleId = m_defaultTableStyle;
            for (const pugi::xml_node &style : chain(styleId)) {
                if (const pugi::xml_node own = style.child("w:tblPr").child("w:tblBorders"))
                    borders = own;
            }
        }
        // A null borders node has no children and gives false. A single side with any value other
        // than none or nil counts, for example only insideH="single".
        for (const pugi::xml_node &border : borders.children()) {
            const std::string value = border.attribute("w:val").value();
            if (!value.empty() && value != "none" && value != "nil")
                return true;
        }
        return false;
    }

    void table(const pugi::xml_node &tbl, QTextCursor &cursor, bool &fresh)
    {
        // The grid: its columns, and per row its cells with the columns each spans.
        QList<double> widths;
        // The grid widths are in twips and are used only as ratios between columns.
        for (const pugi::xml_node &column : tbl.child("w:tblGrid").children("w:gridCol"))
            widths.append(attribute(column, "w:w").toDouble());
        QList<pugi::xml_node> rows;
        // The column count is the larger of the grid's count and each row's sum of spans, where a
        // missing or zero w:gridSpan counts as 1. A grid of 3 with one row spanning 2+2 gives 4
        // columns.
        int columns = int(widths.size());
        for (const pugi::xml_node &tr : tbl.children("w:tr")) {
            rows.append(tr);
            int span = 0;
            for (const pugi::xml_node &tc : tr.children("w:tc"))
                span += qMax(1, attribute(tc.child("w:tcPr").child("w:gridSpan"), "w:val").toInt());
            columns = qMax(columns, span);
        }
        // An empty table inserts nothing and leaves `fresh` as it was.
        if (rows.isEmpty() || columns == 0)
            return;

        const pugi::xml_node tblPr = tbl.child("w:tblPr");
        QTextTableFormat format;
        format.setCellSpacing(0);
        format.setCellPadding(3);
        if (hasBorders(tblPr)) {
            // Separate borders with no spacing draw a line round every cell, as the word processor
            // does; a collapsed table would draw only cell borders set one by one.
            format.setBorderCollapse(false);
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(Qt::black);
        } else {
            format.setBorderCollapse(true);
            format.setBorder(0);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        }
        double total = 0;
        for (double width : widths)
            total += width;
        // Widths are applied only when the grid matches the column count. Grid columns of 2000,
        // 1000 and 1000 give 50%, 25% and 25%.
        if (widths.size() == columns && total > 0) {
            QList<QTextLength> lengths;
            for (double width : widths)
                lengths.append(QTextLength(QTextLength::PercentageLength, 100 * width / total));
            format.setColumnWidthConstraints(lengths);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        }
        if (const QString jc = attribute(tblPr.child("w:jc"), "w:val"); jc == u"center"_s)
            format.setAlignment(Qt::AlignHCenter);
        // Only the leading run of rows marked w:tblHeader counts; the first unmarked row ends it.
        int headerRows = 0;
        for (const pugi::xml_node &tr : rows) {
            if (!tr.child("w:trPr").child("w:tblHeader"))
                break;
            ++headerRows;
        }
        format.setHeaderRowCount(headerRows);

        QTextTable *table = cursor.insertTable(int(rows.size()), columns, format);
        struct Merge {
            int row = 0, span = 1, rows = 1;
        };
        // A vertical merge stays open in its starting column. A cell that continues it only adds a
        // row, and its content is not filled.
        QHash<int, Merge> vertical; // by first column: the cell a vertical merge started in
        QList<std::pair<int, Merge>> merges;
        // Merges are collected and applied after every cell is filled, so each cellAt call while
        // filling addresses an unmerged cell. Trace for column 0: row 0 has vMerge="restart",
        // opening {0,1,1}; row 1 has a bare vMerge, giving rows=2; row 2 has none, so the merge
        // closes and later becomes mergeCells(0,0,2,1).
        for (int row = 0; row < rows.size(); ++row) {
            int column = 0;
            for (const pugi::xml_node &tc : rows[row].children("w:tc")) {
                // Cells past the table's column count are dropped.
                if (column >= columns)
                    break;
                const pugi::xml_node tcPr = tc.child("w:tcPr");
                // The span is clamped to the columns that are left: with 4 columns, a cell at
                // column 3 with gridSpan 3 spans 1.
                const int span = qBound(1, attribute(tcPr.child("w:gridSpan"), "w:val").toInt(), columns - column);
                const pugi::xml_node vMerge = tcPr.child("w:vMerge");
                const bool continues = vMerge && attribute(vMerge, "w:val") != u"restart"_s;
                if (continues && vertical.contains(column)) {
                    ++vertical[column].rows;
                } else {
                    if (vertical.contains(column))
                        merges.append({column, vertical.take(column)});
                    if (vMerge)
                        vertical.insert(column, Merge{row, span, 1});
                    else if (span > 1)
                        merges.append({column, Merge{row, span, 1}});
                    QTextTableCell cell = table->cellAt(row, column);
                    const QString vAlign = attribute(tcPr.child("w:vAlign"), "w:val");
                    if (vAlign == u"center"_s || vAlign == u"bottom"_s) {
                        QTextCharFormat cellFormat = cell.format();
                        cellFormat.setVerticalAlignment(vAlign == u"center"_s ? QTextCharFormat::AlignMiddle
                                                                              : QTextCharFormat::AlignBottom);
                        cell.setFormat(cellFormat);
                    }
                    QTextCursor inCell = cell.firstCursorPosition();
                    bool cellFresh = true;
                    content(tc, inCell, cellFresh);
                }
                column += span;
            }
        }
        // Vertical merges still open after the last row are closed here.
        for (auto it = vertical.cbegin(); it != vertical.cend(); ++it)
            merges.append({it.key(), it.value()});
        for (const auto &[column, merge] : merges) {
            // A restart cell that nothing continued, and that spans one column, stays a single
            // cell.
            if (merge.span > 1 || merge.rows > 1)
                table->mergeCells(merge.row, column, merge.rows, merge.span);
        }
        // What follows the table goes into the empty block after it.
        cursor.setPosition(table->lastPosition() + 1);
        // The block after the table is empty, so the next paragraph reuses it instead of adding a
        // blank line.
        fresh = true;
    }

    QTextDocument &m_document;
    QHash<QString, pugi::xml_node> m_styles;
    QString m_defaultParagraphStyle, m_defaultTableStyle;
    RunProps m_defaultRun;
    ParaProps m_defaultParagraph;
};

} // namespace

namespace DocxDocument {

Status load(const QString &path, QTextDocument &document)
{
    // A path that is missing, or is a folder, is reported as missing rather than damaged.
    if (!QFileInfo(path).isFile())
        return fileMissing(path);
    int error = 0;
    ZipArchive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        // libzip reports an open failure as a bare code, which is turned into text through a
        // zip_error_t that is then released.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const QString detail = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return fileDamaged(path, detail);
    }
    const std::optional<std::string> body = member(archive.get(), "word/document.xml");
    if (!body)
        return fileDamaged(path, u"word/document.xml is missing or unreadable"_s);
    // parse_ws_pcdata keeps text nodes made only of whitespace, so a w:t holding just spaces keeps
    // them.
    constexpr unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    pugi::xml_document xml;
    if (const pugi::xml_parse_result parsed = xml.load_buffer(body->data(), body->size(), options); !parsed)
        return fileDamaged(path, u"word/document.xml: "_s + QString::fromUtf8(parsed.description()));
    // All checks come before build, which is the first step to clear the document, so any failure
    // leaves the document untouched.
    const pugi::xml_node bodyNode = xml.child("w:document").child("w:body");
    if (!bodyNode)
        return fileDamaged(path, u"word/document.xml has no body"_s);
    // Styles are optional: without them the document shows in the default font.
    pugi::xml_document styles;
    // A missing or unreadable styles part leaves `styles` without a w:styles root, and the body is
    // then built from Qt's defaults alone.
    if (const std::optional<std::string> stylesXml = member(archive.get(), "word/styles.xml"))
        styles.load_buffer(stylesXml->data(), stylesXml->size(), options);
    // The Builder keeps nodes of `styles` in its index, so `styles` must outlive it; here both
    // last only to the end of this function.
    Builder(styles, document).build(bodyNode);
    return {};
}

} // namespace DocxDocument
