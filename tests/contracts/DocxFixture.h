/*
 * Builds small WordprocessingML packages as ordered lists of member names and bytes, writes them
 * to zip files through libzip, and reads members back for checks. The part builders wrap caller
 * XML in a root element that carries the shared declaration and namespaces. package adds the
 * content types, relationships and styles those parts rely on, and write stores the list in that
 * order. declareSize patches a written file's central directory to claim a different member size.
 * open, member and names read a file through an Archive, which discards rather than saves when
 * released.
 */
#pragma once

// Builds small Word packages for the filler's tests and benchmark, and reads packages back.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <memory>
#include <utility>

namespace DocxFixture {

using Members = QList<std::pair<QString, QByteArray>>;

// Every root element gets all of these prefixes whether it uses them or not; mc:Ignorable marks
// the wps prefix as one a reader may skip when it does not understand it.
inline const QByteArray Namespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" mc:Ignorable="wps")";

// Put in front of every generated part, including the ones built inside package; it ends in CRLF,
// so each root element starts on the second line.
inline const QByteArray Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                      "\r\n";

// The section properties point at rIdHeader and rIdFooter, which must match the Ids in the
// document relationships built by package; every body passed here ends with a default header and
// footer reference.
inline QByteArray document(const QByteArray &body)
{
    return Declaration + "<w:document" + Namespaces + "><w:body>" + body
           + R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdHeader"/>)"
             R"(<w:footerReference w:type="default" r:id="rIdFooter"/></w:sectPr></w:body></w:document>)";
}

// header, footer, footnotes and endnotes differ only in the root element name; the caller's
// content is concatenated unescaped, so it must already be well-formed XML.
inline QByteArray header(const QByteArray &content)
{
    return Declaration + "<w:hdr" + Namespaces + ">" + content + "</w:hdr>";
}
inline QByteArray footer(const QByteArray &content)
{
    return Declaration + "<w:ftr" + Namespaces + ">" + content + "</w:ftr>";
}
inline QByteArray footnotes(const QByteArray &content)
{
    return Declaration + "<w:footnotes" + Namespaces + ">" + content + "</w:footnotes>";
}
inline QByteArray endnotes(const QByteArray &content)
{
    return Declaration + "<w:endnotes" + Namespaces + ">" + content + "</w:endnotes>";
}

// A paragraph of one plain run.
inline QByteArray paragraph(const QByteArray &text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// The members a word processor needs besides the body: content types, relations, styles, a
// header and a footer. `extra` comes after them (footnotes, media...).
inline Members package(const QByteArray &documentXml, const QByteArray &headerXml, const QByteArray &footerXml,
                       const Members &extra = {})
{
    // Declares overrides for footnotes and endnotes even when `extra` supplies neither; png is the
    // only media extension given a default type.
    const QByteArray contentTypes =
        Declaration
        + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
          R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
          R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)"
          R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
          R"(<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>)"
          R"(<Override PartName="/word/endnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"/>)"
          R"(</Types>)";
    // The package-level relationship that tells a reader where the main document part lives.
    const QByteArray rootRels =
        Declaration
        + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
          R"(</Relationships>)";
    // These Ids are the ones document() refers to; footnotes.xml and endnotes.xml exist in the
    // package only if `extra` adds them.
    const QByteArray documentRels =
        Declaration
        + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
          R"(<Relationship Id="rIdHeader" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
          R"(<Relationship Id="rIdFooter" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"
          R"(<Relationship Id="rIdFootnotes" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes" Target="footnotes.xml"/>)"
          R"(<Relationship Id="rIdEndnotes" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes" Target="endnotes.xml"/>)"
          R"(</Relationships>)";
    // Sets the default run font and size (w:sz counts half-points, so 21 means 10.5 pt) and a
    // single Normal paragraph style.
    const QByteArray styles =
        Declaration + "<w:styles" + Namespaces
        + R"(><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="SimSun" w:eastAsia="SimSun"/><w:sz w:val="21"/>)"
          R"(</w:rPr></w:rPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">)"
          R"(<w:name w:val="Normal"/></w:style></w:styles>)";
    // Content types come first and the fixed members come before `extra`; write keeps exactly this
    // order in the archive.
    Members members{{QStringLiteral("[Content_Types].xml"), contentTypes},
                    {QStringLiteral("_rels/.rels"), rootRels},
                    {QStringLiteral("word/document.xml"), documentXml},
                    {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
                    {QStringLiteral("word/styles.xml"), styles},
                    {QStringLiteral("word/header1.xml"), headerXml},
                    {QStringLiteral("word/footer1.xml"), footerXml}};
    members += extra;
    return members;
}

// zip_discard frees the handle without writing pending changes, which suits archives opened only
// for reading.
struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

// Writes the members, compressed, in the given order; false on any failure.
inline bool write(const QString &path, const Members &members)
{
    int error = 0;
    // ZIP_TRUNCATE empties an existing file, so no member from an earlier run survives.
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : members) {
        // With freep 0, libzip reads from bytes without taking ownership, so each buffer must live
        // until zip_close, where the data is compressed and written; the caller holds members for
        // that whole time.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // When the add fails, the source still belongs to the caller, so it is freed here before
        // the archive is dropped unsaved.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // Nothing reaches the disk before this call; if writing fails here, the result is false.
    return zip_close(archive) == 0;
}

// Rewrites the package at `path` so that its directory declares `size` bytes for the member
// `name` (through a Zip64 extra field), as a damaged file may; false when it cannot.
inline bool declareSize(const QString &path, const QByteArray &name, quint64 size)
{
    // The whole file is read into memory, patched, and written back from offset 0; the patch only
    // makes the file 12 bytes longer, so no truncation is needed.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Little-endian reader and writer over the in-memory copy, matching the ZIP format's byte
    // order.
    const auto u16 = [&](qsizetype at) { return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
    const auto put = [&](qsizetype at, quint64 value, int length) {
        for (int i = 0; i < length; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    // The end-of-central-directory record is found from the back. Central directory headers are
    // then walked from the front until one's file name (length at offset 28, bytes from offset 46)
    // equals name.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    qsizetype entry = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    while (entry >= 0 && entry < end && bytes.mid(entry + 46, u16(entry + 28)) != name)
        entry = bytes.indexOf(QByteArray("PK\x01\x02", 4), entry + 4);
    // Returns false when there is no end record, no header matches, or the walk went past the end
    // record.
    if (end < 0 || entry < 0 || entry > end)
        return false;
    QByteArray extra(12, '\0');
    // The new field goes after the header's name and its existing extra fields. Example: a 17-byte
    // name with no extra fields puts it at entry + 63.
    const qsizetype at = entry + 46 + u16(entry + 28) + u16(entry + 30);
    bytes.insert(at, extra);
    put(at, 0x0001, 2); // the Zip64 extra field
    put(at + 2, 8, 2);  // holding the size alone
    put(at + 4, size, 8);
    // An uncompressed size of 0xffffffff tells readers to take the size from the Zip64 field; the
    // header's extra-field length then grows by the 12 inserted bytes.
    put(entry + 24, 0xffffffff, 4);
    put(entry + 30, u16(entry + 30) + 12, 2);
    // The insert moved the end record 12 bytes later, and its directory-size field sits at offset
    // 12 within it, so that size is raised by 12. The directory's start offset stays valid because
    // the insert lies inside the directory.
    const qsizetype directorySize = end + 12 + 12;
    put(directorySize,
        quint32(uchar(bytes[directorySize]) | uchar(bytes[directorySize + 1]) << 8
                | uchar(bytes[directorySize + 2]) << 16 | quint32(uchar(bytes[directorySize + 3])) << 24)
            + 12,
        4);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

inline Archive open(const QString &path)
{
    int error = 0;
    // Returns a null Archive when the file cannot be opened; the libzip error code is dropped.
    return Archive(zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error));
}

// One member's bytes, uncompressed, or with `flags` = ZIP_FL_COMPRESSED as stored; null when
// missing.
inline QByteArray member(zip_t *archive, const QString &name, zip_flags_t flags = 0)
{
    // zip_stat gives both the stored and the uncompressed size, so the buffer can be sized before
    // the read.
    zip_stat_t stat;
    if (!archive || zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0)
        return {};
    zip_file_t *file = zip_fopen(archive, name.toUtf8().constData(), flags);
    if (!file)
        return {};
    QByteArray bytes(qsizetype((flags & ZIP_FL_COMPRESSED) ? stat.comp_size : stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), zip_uint64_t(bytes.size()));
    zip_fclose(file);
    // A short read gives a null array, so a caller cannot mistake truncated data for the member.
    return read == bytes.size() ? bytes : QByteArray();
}

// The temporary Archive lives until the end of the full expression, so the archive stays open
// through the read and is discarded afterwards.
inline QByteArray member(const QString &path, const QString &name) { return member(open(path).get(), name); }

// The members' names in stored order.
inline QStringList names(zip_t *archive)
{
    QStringList list;
    // A null archive gives an empty list instead of a call into libzip.
    const zip_int64_t count = archive ? zip_get_num_entries(archive, 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i)
        list.append(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)));
    return list;
}

} // namespace DocxFixture
