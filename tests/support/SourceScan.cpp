/*
 * Reads C++ source text one character at a time to collect its #include directives and its string
 * literals, skipping comments, numbers and character literals so that their contents are never
 * taken for either. SourceFile::parse runs one Lexer over a text, and readTree does that for each
 * header and source file under a folder, then sorts the results by path. The Lexer carries a
 * position, a line number and a flag that joins a literal to the one before it when only
 * whitespace or comments lie between them.
 */
#include "SourceScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Holds a reference to the text rather than a copy, so the text must outlive the Lexer; parse
// keeps it alive for the whole run.
class Lexer {
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {
    }

    void run(SourceFile &file)
    {
        // Matched against the rest of the line only: group 1 is the opening delimiter and group 2
        // the name, so "#include <QDir>" gives the name QDir with angled true.
        static const QRegularExpression include(u"^#\\s*include\\s*([<\"])([^>\"]*)[>\"]"_s);
        bool lineStart = true;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\n') {
                newline();
                lineStart = true;
                continue;
            }
            if (c.isSpace()) {
                ++m_pos;
                continue;
            }
            // Comments and whitespace leave m_pendingJoin as it is, so two literals separated only
            // by them become one.
            if (startsWith(u"//"_s)) {
                skipTo(u"\n"_s, false);
                continue;
            }
            if (startsWith(u"/*"_s)) {
                skipTo(u"*/"_s, true);
                continue;
            }
            // Any real token ends the line start, including one that turns out not to be a
            // directive.
            const bool atLineStart = std::exchange(lineStart, false);
            if (c == u'#' && atLineStart) {
                const qsizetype end = m_text.indexOf(u'\n', m_pos);
                const auto match = include.match(m_text.mid(m_pos, end < 0 ? -1 : end - m_pos));
                if (match.hasMatch()) {
                    file.includes << SourceFile::Include{m_line, match.captured(2), match.captured(1) == u"<"_s};
                    // Stops on the newline rather than past it, so the newline branch still counts
                    // the line.
                    m_pos = end < 0 ? m_text.size() : end;
                    continue;
                }
                // For a directive other than an include, only the # is skipped and the rest of the
                // line is lexed as code, so literals in a #define or #error are still collected.
                ++m_pos;
                continue;
            }
            if (c == u'"') {
                stringLiteral(file, QString());
                continue;
            }
            if (c == u'\'') {
                charLiteral();
                continue;
            }
            if (c.isDigit()) {
                // A number, with digit separators (1'000) that must not open a character literal.
                while (m_pos < m_text.size()
                       && (isIdentifierChar(m_text.at(m_pos)) || m_text.at(m_pos) == u'.' || m_text.at(m_pos) == u'\''))
                    ++m_pos;
                // A number between two literals keeps them apart.
                m_pendingJoin = false;
                continue;
            }
            if (isIdentifierChar(c)) {
                const qsizetype start = m_pos;
                while (m_pos < m_text.size() && isIdentifierChar(m_text.at(m_pos)))
                    ++m_pos;
                const QString word = m_text.mid(start, m_pos - start);
                static const QStringList prefixes{u"u"_s, u"U"_s, u"L"_s, u"u8"_s};
                // A prefix counts only when the quote follows the word directly: L"x", u8"x" and
                // R"(x)" are literals, while in return "x" the word return is not a prefix.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'"'
                    && (prefixes.contains(word) || isRawPrefix(word))) {
                    stringLiteral(file, word);
                    continue;
                }
                // Character literals take the same encoding prefixes but have no raw form.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'' && prefixes.contains(word)) {
                    charLiteral();
                    continue;
                }
                // Any other identifier ends a chain of literals.
                m_pendingJoin = false;
                continue;
            }
            // Punctuation also ends a chain and is stepped over one character at a time.
            m_pendingJoin = false;
            ++m_pos;
        }
    }

private:
    static bool isRawPrefix(const QString &word)
    {
        return word == u"R"_s || word == u"uR"_s || word == u"UR"_s || word == u"LR"_s || word == u"u8R"_s;
    }

    bool startsWith(const QString &token) const { return QStringView(m_text).mid(m_pos).startsWith(token); }

    void newline()
    {
        ++m_line;
        ++m_pos;
    }

    // Moves past `end` (or to it, for a line comment), counting lines.
    void skipTo(const QString &end, bool pastEnd)
    {
        m_pos += 2;
        const qsizetype found = m_text.indexOf(end, m_pos);
        // An unterminated block comment runs to the end of the text; a line comment stops at its
        // newline so that the main loop counts it.
        const qsizetype stop = found < 0 ? m_text.size() : found + (pastEnd ? end.size() : 0);
        m_line += int(QStringView(m_text).mid(m_pos, stop - m_pos).count(u'\n'));
        m_pos = stop;
    }

    void charLiteral()
    {
        // Steps over the opening quote; a backslash consumes two characters so \' does not end the
        // literal, and an unterminated literal stops at the end of its line.
        ++m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != u'\'' && m_text.at(m_pos) != u'\n')
            m_pos += m_text.at(m_pos) == u'\\' ? 2 : 1;
        ++m_pos;
        m_pendingJoin = false;
    }

    void stringLiteral(SourceFile &file, const QString &prefix)
    {
        // A joined literal keeps the line number of its first piece, so this is read before any
        // newline inside a raw string is counted.
        const int line = m_line;
        QString text;
        ++m_pos; // the opening quote
        // For a raw string the delimiter is whatever lies between the quote and '(': R"x(a)b)x"
        // has delimiter x, closes at )x" and gives the text a)b, with its newlines added to the
        // line count.
        if (prefix.endsWith(u'R')) {
            const qsizetype open = m_text.indexOf(u'(', m_pos);
            const QString close = u')' + m_text.mid(m_pos, open - m_pos) + u'"';
            const qsizetype end = m_text.indexOf(close, open);
            const qsizetype stop = end < 0 ? m_text.size() : end;
            text = m_text.mid(open + 1, stop - open - 1);
            m_line += int(text.count(u'\n'));
            m_pos = end < 0 ? m_text.size() : end + close.size();
        } else {
            // An ordinary literal ends at its closing quote or, when unterminated, at the end of
            // its line.
            while (m_pos < m_text.size() && m_text.at(m_pos) != u'"' && m_text.at(m_pos) != u'\n') {
                QChar c = m_text.at(m_pos++);
                if (c == u'\\' && m_pos < m_text.size()) {
                    c = m_text.at(m_pos++);
                    if (c == u'n')
                        c = u'\n';
                    else if (c == u't')
                        c = u'\t';
                }
                text += c;
            }
            ++m_pos; // the closing quote
        }
        while (m_pos < m_text.size() && isIdentifierChar(m_text.at(m_pos))) // a suffix such as _s or _L1
            ++m_pos;
        // With "ab" on one line and "cd" on the next, the second piece is appended, giving one
        // Literal "abcd" with the first line's number.
        if (m_pendingJoin && !file.literals.isEmpty())
            file.literals.last().text += text;
        else
            file.literals << SourceFile::Literal{line, text};
        m_pendingJoin = true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_pendingJoin = false; // the last token was a literal: a following one continues it
};

} // namespace

SourceFile SourceFile::parse(const QString &path, const QString &text)
{
    SourceFile file;
    file.path = path;
    Lexer(text).run(file);
    return file;
}

QList<SourceFile> SourceFile::readTree(const QString &root)
{
    QList<SourceFile> files;
    const QDir base(root);
    // Walks subfolders too and takes only files whose names end in .h or .cpp.
    QDirIterator it(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        // Each path is made relative to root and the bytes are decoded as UTF-8.
        files << parse(base.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
    }
    // Sorting by path gives the same order whatever order the folders are walked in.
    std::sort(files.begin(), files.end(), [](const SourceFile &a, const SourceFile &b) { return a.path < b.path; });
    return files;
}
