/*
 * Reads an .xlsx package back for tests: libzip opens the archive, pugixml parses its XML parts,
 * and the constructor fills a cell table, a per-row style table and a list of styles. The workbook
 * part and its relationships give the sheet names and the path of the chosen sheet; shared strings
 * and styles are optional parts. Each cell is stored under a 64-bit key built from its row and
 * column, and the style queries look at the cell's own style first and then at its row's.
 */
#include "Workbook.h"

#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>
#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// zip_discard closes the archive without writing anything back, since it is only read.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// The bytes of one member of the archive; false when it is missing.
bool readMember(zip_t *archive, const char *name, QByteArray &bytes)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size from zip_stat sets the buffer length, and a short read counts as a failure.
    if (zip_stat(archive, name, 0, &stat) != 0)
        return false;
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return false;
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    return read == zip_int64_t(stat.size);
}

bool parse(zip_t *archive, const QString &name, pugi::xml_document &document)
{
    QByteArray bytes;
    if (!readMember(archive, name.toUtf8().constData(), bytes))
        return false;
    // parse_ws_pcdata keeps text made only of whitespace, so a cell holding spaces reads back as
    // spaces rather than as empty.
    return bool(document.load_buffer(bytes.constData(), size_t(bytes.size()),
                                     pugi::parse_default | pugi::parse_ws_pcdata));
}

QString textOf(const pugi::xml_node &node) { return QString::fromUtf8(node.text().get()); }

// Control characters are stored as _xHHHH_ escapes.
QString unescape(QString text)
{
    // Text with no "_x" skips the regular expression; otherwise "a_x000D_b" becomes a, the
    // character with code 0x000D, then b.
    static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        last = match.capturedEnd();
    }
    return out + text.mid(last);
}

// The text of a <si> or <is> element: plain <t> or the runs of rich text.
QString stringItem(const pugi::xml_node &item)
{
    // A plain <t> wins; otherwise the <r> runs are joined, and an item with neither gives an empty
    // string.
    if (const pugi::xml_node t = item.child("t"))
        return unescape(textOf(t));
    QString text;
    for (const pugi::xml_node &run : item.children("r"))
        text += unescape(textOf(run.child("t")));
    return text;
}

bool flagOn(const pugi::xml_node &node)
{
    if (!node)
        return false;
    const QString value = QString::fromUtf8(node.attribute("val").value());
    // A missing element is off; <b/> with no val is on; val="0" or val="false" is off, and any
    // other value is on.
    return value.isEmpty() || (value != u"0"_s && value != u"false"_s);
}

bool parseReference(const QString &reference, int &row, int &column)
{
    row = 0;
    column = 0;
    qsizetype i = 0;
    // Letters read as base 26 with A as 1, so "AB12" gives column 28 and row 12; lowercase letters
    // count too, and "12" or "A" fail because a column or a row number is missing.
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
    bool ok = false;
    row = reference.mid(i).toInt(&ok);
    return ok && column > 0 && row > 0;
}

} // namespace

Workbook::Workbook(const QString &path, int sheetIndex)
{
    int zipError = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!archive) {
        m_error = u"cannot open %1 as a zip archive (libzip error %2)"_s.arg(path).arg(zipError);
        return;
    }

    pugi::xml_document workbook;
    pugi::xml_document relations;
    if (!parse(archive.get(), u"xl/workbook.xml"_s, workbook)
        || !parse(archive.get(), u"xl/_rels/workbook.xml.rels"_s, relations)) {
        m_error = u"xl/workbook.xml or its relations missing"_s;
        return;
    }
    QHash<QString, QString> targets;
    // Maps each relationship Id to its Target, so a sheet's r:id can be resolved to its part.
    for (const pugi::xml_node &relation : relations.child("Relationships").children("Relationship"))
        targets.insert(QString::fromUtf8(relation.attribute("Id").value()),
                       QString::fromUtf8(relation.attribute("Target").value()));
    QStringList sheetPaths;
    for (const pugi::xml_node &sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        m_sheetNames << QString::fromUtf8(sheet.attribute("name").value());
        QString target = targets.value(QString::fromUtf8(sheet.attribute("r:id").value()));
        // An absolute target "/xl/worksheets/sheet1.xml" loses its slash; a relative
        // "worksheets/sheet1.xml" is taken from xl/.
        sheetPaths << (target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target);
    }
    // The sheet names are already filled here, so sheetNames() still answers when the index is out
    // of range.
    if (sheetIndex < 0 || sheetIndex >= sheetPaths.size()) {
        m_error = u"no sheet %1 (the workbook has %2)"_s.arg(sheetIndex).arg(sheetPaths.size());
        return;
    }
    m_sheetName = m_sheetNames.at(sheetIndex);

    QStringList shared;
    pugi::xml_document strings;
    // A workbook with only inline strings has no shared string part, and its cells still read.
    if (parse(archive.get(), u"xl/sharedStrings.xml"_s, strings)) {
        for (const pugi::xml_node &item : strings.child("sst").children("si"))
            shared << stringItem(item);
    }

    pugi::xml_document styles;
    if (parse(archive.get(), u"xl/styles.xml"_s, styles)) {
        const pugi::xml_node sheet = styles.child("styleSheet");
        QHash<int, QString> formats;
        // Custom number formats keyed by their id, so an xf can be checked for the "@" code.
        for (const pugi::xml_node &format : sheet.child("numFmts").children("numFmt"))
            formats.insert(format.attribute("numFmtId").as_int(), QString::fromUtf8(format.attribute("formatCode").value()));
        QList<bool> boldFonts;
        for (const pugi::xml_node &font : sheet.child("fonts").children("font"))
            boldFonts << flagOn(font.child("b"));
        // The position of an xf in cellXfs is the style index that cells and rows refer to; a font
        // index with no font gives not bold.
        for (const pugi::xml_node &xf : sheet.child("cellXfs").children("xf")) {
            const int numFmt = xf.attribute("numFmtId").as_int();
            const int font = xf.attribute("fontId").as_int();
            // A style is text when its number format id is 49 or its custom format code is "@".
            m_styles << Style{boldFonts.value(font), numFmt == 49 || formats.value(numFmt) == u"@"_s};
        }
    }

    pugi::xml_document sheet;
    if (!parse(archive.get(), sheetPaths.at(sheetIndex), sheet)) {
        m_error = u"cannot read %1"_s.arg(sheetPaths.at(sheetIndex));
        return;
    }
    for (const pugi::xml_node &row : sheet.child("worksheet").child("sheetData").children("row")) {
        const int rowNumber = row.attribute("r").as_int();
        // A row style counts only when the row has customFormat set and names a style.
        if (row.attribute("customFormat").as_bool() && row.attribute("s"))
            m_rowStyles.insert(rowNumber, row.attribute("s").as_int());
        for (const pugi::xml_node &c : row.children("c")) {
            int r = 0;
            int column = 0;
            // A bad reference ends the read with an error; the cells read before it stay in the
            // table.
            if (!parseReference(QString::fromUtf8(c.attribute("r").value()), r, column)) {
                m_error = u"bad cell reference in row %1"_s.arg(rowNumber);
                return;
            }
            Cell cell;
            // -1 when the cell names no style, so the row's style applies.
            cell.style = c.attribute("s") ? c.attribute("s").as_int() : -1;
            const QString type = QString::fromUtf8(c.attribute("t").value());
            // t="s" is an index into the shared strings, and an index out of range gives empty
            // text; inline strings come from <is>; any other type is the text of <v>, escapes
            // resolved.
            if (type == u"s"_s)
                cell.text = shared.value(c.child("v").text().as_int());
            else if (type == u"inlineStr"_s)
                cell.text = stringItem(c.child("is"));
            else
                cell.text = unescape(textOf(c.child("v")));
            // Row 3, column 2 becomes (3 << 20) | 2 = 3145730; columns must stay below 1 << 20 or
            // they run into the row bits.
            m_cells.insert(key(r, column), cell);
            // A row counts once it has any <c> element, even one with empty text.
            m_lastRow = std::max(m_lastRow, r);
        }
    }
}

bool Workbook::isBold(int row, int column) const
{
    const auto cell = m_cells.constFind(key(row, column));
    // A cell's own style takes precedence over its row's, even when the row is bold and the cell's
    // style is not.
    if (cell != m_cells.cend() && cell->style >= 0)
        return styleOf(cell->style).bold;
    return isRowBold(row);
}

bool Workbook::isText(int row, int column) const
{
    const auto cell = m_cells.constFind(key(row, column));
    if (cell != m_cells.cend() && cell->style >= 0)
        return styleOf(cell->style).text;
    return m_rowStyles.contains(row) && styleOf(m_rowStyles.value(row)).text;
}

bool Workbook::isRowBold(int row) const { return m_rowStyles.contains(row) && styleOf(m_rowStyles.value(row)).bold; }

QStringList Workbook::rowTexts(int row, int column, int count) const
{
    QStringList texts;
    // A column with no cell gives an empty string, so the list always has `count` entries.
    for (int c = column; c < column + count; ++c)
        texts << text(row, c);
    return texts;
}

QList<QPoint> Workbook::cells() const
{
    QList<QPoint> points;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // Reverses key(): the low 20 bits are the column and the rest the row; cells with empty
        // text are left out.
        if (!it->text.isEmpty())
            points << QPoint(int(it.key() & 0xFFFFF), int(it.key() >> 20));
    }
    return points;
}

QString Workbook::cellName(int row, int column)
{
    QString letters;
    // Column 28: (27 % 26) gives B, then c becomes 1 and gives A, so the name is "AB" followed by
    // the row.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters + QString::number(row);
}
