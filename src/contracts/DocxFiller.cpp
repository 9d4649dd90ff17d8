#include "DocxFiller.h"
#include "ZipHandles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <pugixml.hpp>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stand-ins for a line break and a tab inside a value while runs are rewritten. Both are
// noncharacters, which never occur in a document and are dropped from values.
constexpr char16_t BreakMark = 0xFDD0;
constexpr char16_t TabMark = 0xFDD1;
// Stands between texts a placeholder cannot run across (a tab, a break, a picture...).
constexpr char16_t Barrier = 0xFFFF;

Error templateMissing(const QString &path) { return Error{u"合同模板文件不存在："_s + path, {}, ErrorKind::Refused}; }

Error templateDamaged(const QString &path, const QString &detail)
{
    return Error{u"合同模板文件已损坏："_s + path, detail, ErrorKind::Refused};
}

Error notWritten(const QString &path, const QString &detail)
{
    return Error{u"无法保存合同文件："_s + path
                     + u"\n请检查文件夹是否存在、能否写入，以及该文件是否正被其他程序打开。"_s,
                 detail, ErrorKind::Refused};
}

QString zipErrorText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

// A value as it goes into a run: line ends and tabs as marks, nothing XML cannot hold.
QString prepareValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'\n' || c == u'\r') {
            out += QChar(BreakMark);
            // CR LF and LF CR are one line end each.
            const qsizetype next = i + 1;
            if (next < value.size() && (value.at(next) == u'\n' || value.at(next) == u'\r') && value.at(next) != c)
                ++i;
        } else if (c == u'\t') {
            out += QChar(TabMark);
        } else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || c == BreakMark || c == TabMark) {
            continue;
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// The placeholders to look for, indexed by their first character.
class Placeholders {
public:
    explicit Placeholders(const DocxFiller::Values &values)
    {
        for (const auto &[text, value] : values) {
            if (text.isEmpty() || text.contains(QChar(Barrier)) || m_seen.contains(text))
                continue;
            m_seen.insert(text);
            const char16_t first = text.front().unicode();
            if (!m_starts.test(first)) {
                m_starts.set(first);
                m_firstUtf8.push_back(QString(QChar(first)).toStdString());
            }
            m_texts.push_back(text);
            m_values.push_back(prepareValue(value));
        }
    }

    bool isEmpty() const { return m_texts.empty(); }
    bool canStart(QChar c) const { return m_starts.test(c.unicode()); }

    // False when the raw part cannot hold a placeholder, even one split over runs.
    bool mayOccurIn(const std::string &xml) const
    {
        for (const std::string &first : m_firstUtf8) {
            if (xml.find(first) != std::string::npos)
                return true;
        }
        return false;
    }

    // The placeholder starting at position `at` of the text, or -1; the first pair wins.
    int matchAt(QStringView text, qsizetype at) const
    {
        const QStringView rest = text.mid(at);
        for (size_t i = 0; i < m_texts.size(); ++i) {
            if (rest.startsWith(m_texts[i]))
                return int(i);
        }
        return -1;
    }
    qsizetype length(int index) const { return m_texts[size_t(index)].size(); }
    const QString &value(int index) const { return m_values[size_t(index)]; }

private:
    std::vector<QString> m_texts;
    std::vector<QString> m_values;
    QSet<QString> m_seen;
    std::bitset<0x10000> m_starts;
    std::vector<std::string> m_firstUtf8;
};

bool named(const pugi::xml_node &node, const char *name) { return std::strcmp(node.name(), name) == 0; }

// Run content that ends a stretch of text: a placeholder spread over it is not one.
bool isBarrier(const pugi::xml_node &node)
{
    static const char *const names[] = {"w:tab",
                                        "w:br",
                                        "w:cr",
                                        "w:sym",
                                        "w:drawing",
                                        "w:pict",
                                        "w:object",
                                        "w:fldChar",
                                        "w:noBreakHyphen",
                                        "w:footnoteReference",
                                        "w:endnoteReference"};
    for (const char *name : names) {
        if (named(node, name))
            return true;
    }
    return false;
}

void removeIfEmpty(pugi::xml_node run)
{
    for (const pugi::xml_node child : run.children()) {
        if (child.type() == pugi::node_element && !named(child, "w:rPr"))
            return;
    }
    if (named(run, "w:r"))
        run.parent().remove_child(run);
}

void setText(pugi::xml_node t, QStringView text)
{
    const std::string utf8 = text.toUtf8().toStdString();
    t.text().set(utf8.c_str());
    const bool blankAtEnds = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    if (blankAtEnds && !t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// Writes the new text of a w:t, turning the marks of a value into breaks and tabs of its run.
void rewrite(pugi::xml_node t, QStringView text)
{
    pugi::xml_node run = t.parent();
    pugi::xml_node last = t;
    bool textKept = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text.at(i) != QChar(BreakMark) && text.at(i) != QChar(TabMark))
            continue;
        if (i > start) {
            if (last == t && !textKept) {
                textKept = true;
            } else {
                last = run.insert_child_after("w:t", last);
            }
            setText(last, text.mid(start, i - start));
        }
        if (!end)
            last = run.insert_child_after(text.at(i) == QChar(BreakMark) ? "w:br" : "w:tab", last);
        start = i + 1;
    }
    if (!textKept) {
        run.remove_child(t);
        removeIfEmpty(run);
    }
}

// One paragraph's text as the reader sees it, made of the w:t elements it is stored in.
class Paragraph {
public:
    // Gathers the paragraph's texts in order; paragraphs nested in it (text boxes) are left in
    // `nested` to be filled on their own.
    Paragraph(const pugi::xml_node &paragraph, std::vector<pugi::xml_node> &nested) { gather(paragraph, nested); }

    // Replaces the placeholders; true when the paragraph changed.
    bool fill(const Placeholders &placeholders)
    {
        struct Match {
            qsizetype start, end;
            int index;
        };
        std::vector<Match> matches;
        for (qsizetype at = 0; at < m_text.size(); ++at) {
            if (!placeholders.canStart(m_text.at(at)))
                continue;
            const int index = placeholders.matchAt(m_text, at);
            if (index < 0)
                continue;
            matches.push_back({at, at + placeholders.length(index), index});
            at += placeholders.length(index) - 1;
        }
        if (matches.empty())
            return false;

        // Each w:t keeps its own characters outside the matches; a match's value goes into the
        // w:t the match starts in, so it takes that run's formatting.
        auto match = matches.cbegin();
        for (const Piece &piece : m_pieces) {
            const qsizetype pieceEnd = piece.start + piece.length;
            while (match != matches.cend() && match->end <= piece.start)
                ++match;
            if (match == matches.cend() || match->start >= pieceEnd)
                continue;
            QString text;
            qsizetype at = piece.start;
            for (auto m = match; m != matches.cend() && m->start < pieceEnd; ++m) {
                if (m->start > at)
                    text += QStringView(m_text).mid(at, m->start - at);
                if (m->start >= piece.start)
                    text += placeholders.value(m->index);
                at = std::max(at, m->end);
            }
            if (at < pieceEnd)
                text += QStringView(m_text).mid(at, pieceEnd - at);
            rewrite(piece.node, text);
        }
        return true;
    }

private:
    struct Piece {
        pugi::xml_node node; // a w:t
        qsizetype start;
        qsizetype length;
    };

    void gather(const pugi::xml_node &parent, std::vector<pugi::xml_node> &nested)
    {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (named(child, "w:t")) {
                const QString text = QString::fromUtf8(child.text().get());
                m_pieces.push_back({child, m_text.size(), text.size()});
                m_text += text;
            } else if (named(child, "w:p")) {
                nested.push_back(child);
                m_text += QChar(Barrier);
            } else {
                if (isBarrier(child))
                    m_text += QChar(Barrier);
                gather(child, nested);
            }
        }
    }

    QString m_text;
    std::vector<Piece> m_pieces;
};

// Fills every paragraph under `node`; true when any changed.
bool fillParagraphs(const pugi::xml_node &root, const Placeholders &placeholders)
{
    bool changed = false;
    std::vector<pugi::xml_node> pending;
    // The paragraphs outside any other paragraph first; those nested in them follow.
    std::vector<pugi::xml_node> stack{root};
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (named(child, "w:p"))
                pending.push_back(child);
            else
                stack.push_back(child);
        }
    }
    while (!pending.empty()) {
        const pugi::xml_node paragraph = pending.back();
        pending.pop_back();
        std::vector<pugi::xml_node> nested;
        Paragraph text(paragraph, nested);
        changed = text.fill(placeholders) || changed;
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    return changed;
}

// The parts a placeholder can stand in: the body, headers, footers, footnotes and endnotes.
bool holdsText(const QString &name)
{
    static const QRegularExpression pattern(u"^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$"_s);
    return pattern.match(name).hasMatch();
}

constexpr unsigned LoadOptions = pugi::parse_full | pugi::parse_ws_pcdata;

struct StringWriter : pugi::xml_writer {
    std::string bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), size); }
};

bool readEntry(zip_t *archive, zip_uint64_t index, std::string &bytes)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return false;
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    return file && readMember(file, stat.size, bytes);
}

// The whole content of a written in-memory archive.
bool readSource(zip_source_t *source, QByteArray &bytes)
{
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        return false;
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    return read == zip_int64_t(stat.size);
}

// Writes the bytes to a temporary file in the output's folder and renames it to the output, so
// the output name never holds half a file. The file is not forced to disk, and an earlier file
// is removed just before the rename rather than renamed over (where the file system would write
// the new file out first): either wait costs more than the whole fill, and a contract is made
// again in a moment.
Status writeInPlace(const QString &outputPath, const QByteArray &bytes)
{
    const QFileInfo output(outputPath);
    QTemporaryFile file(output.absolutePath() + u'/' + output.fileName() + u".XXXXXX"_s);
    if (!file.open())
        return notWritten(outputPath, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return notWritten(outputPath, file.errorString());
    file.close();
    const QString target = output.absoluteFilePath();
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return notWritten(outputPath, u"the earlier file cannot be removed"_s);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        return notWritten(outputPath, QString::fromStdString(error.message()));
    file.setAutoRemove(false);
    return {};
}

} // namespace

Status DocxFiller::fill(const QString &templatePath, const QString &outputPath, const Values &values,
                        const Progress &progress)
{
    const auto report = [&progress](double fraction) {
        if (progress)
            progress(fraction);
    };
    report(0);

    QFile templateFile(templatePath);
    if (!QFileInfo(templatePath).isFile())
        return templateMissing(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly))
        return Error{u"无法读取合同模板文件："_s + templatePath, templateFile.errorString(), ErrorKind::Refused};
    const QByteArray templateBytes = templateFile.readAll();
    templateFile.close();

    zip_error_t error;
    zip_error_init(&error);
    // The archive works on a copy it owns and frees. When the first changed part lies late in the
    // package, the library keeps the unchanged start of the buffer as the start of the written
    // archive and may free that memory with the result, so it must be its own.
    void *const copy = templateBytes.isEmpty() ? nullptr : std::malloc(size_t(templateBytes.size()));
    if (copy)
        std::memcpy(copy, templateBytes.constData(), size_t(templateBytes.size()));
    else if (!templateBytes.isEmpty())
        return templateDamaged(templatePath, u"out of memory"_s);
    ZipSource source(zip_source_buffer_create(copy, zip_uint64_t(templateBytes.size()), 1, &error));
    if (!source) {
        std::free(copy);
        const QString detail = zipErrorText(&error);
        zip_error_fini(&error);
        return templateDamaged(templatePath, detail);
    }
    ZipArchive archive(zip_open_from_source(source.get(), 0, &error));
    if (!archive) {
        const QString detail = zipErrorText(&error);
        zip_error_fini(&error);
        return templateDamaged(templatePath, detail);
    }
    zip_error_fini(&error);
    // The archive writes its result back into the source, which outlives it to be read.
    zip_source_keep(source.get());
    if (zip_name_locate(archive.get(), "word/document.xml", 0) < 0)
        return templateDamaged(templatePath, u"word/document.xml is missing"_s);

    const Placeholders placeholders(values);
    std::vector<zip_uint64_t> textParts;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (name && holdsText(QString::fromUtf8(name)))
            textParts.push_back(zip_uint64_t(index));
    }
    report(0.1);

    // The rewritten parts stay alive until the archive is written.
    std::deque<std::string> written;
    for (size_t i = 0; i < textParts.size(); ++i) {
        const zip_uint64_t index = textParts[i];
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS));
        std::string xml;
        if (!readEntry(archive.get(), index, xml))
            return templateDamaged(templatePath, name + u": "_s + QString::fromUtf8(zip_strerror(archive.get())));
        if (placeholders.isEmpty() || !placeholders.mayOccurIn(xml))
            continue;
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer_inplace(xml.data(), xml.size(), LoadOptions);
        if (!parsed)
            return templateDamaged(templatePath, name + u": "_s + QString::fromUtf8(parsed.description()));
        if (!fillParagraphs(document, placeholders))
            continue;
        StringWriter writer;
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        written.push_back(std::move(writer.bytes));
        zip_source_t *part = zip_source_buffer(archive.get(), written.back().data(), written.back().size(), 0);
        if (!part || zip_file_replace(archive.get(), index, part, 0) < 0) {
            zip_source_free(part);
            return templateDamaged(templatePath, name + u": "_s + QString::fromUtf8(zip_strerror(archive.get())));
        }
        report(0.1 + 0.7 * double(i + 1) / double(textParts.size()));
    }
    report(0.8);

    QByteArray output;
    if (written.empty()) {
        output = templateBytes;
    } else {
        if (zip_close(archive.get()) != 0)
            return templateDamaged(templatePath, QString::fromUtf8(zip_strerror(archive.get())));
        archive.release(); // closed
        if (!readSource(source.get(), output))
            return templateDamaged(templatePath, QString::fromUtf8(zip_error_strerror(zip_source_error(source.get()))));
    }
    report(0.9);

    if (const Status saved = writeInPlace(outputPath, output); !saved)
        return saved;
    report(1);
    return {};
}
