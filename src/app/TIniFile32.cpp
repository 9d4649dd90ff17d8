/*
 * Reads a configuration file once into memory as raw byte lines and answers lookups and edits from
 * those lines. The constructor splits on line feeds and strips one trailing carriage return per
 * line. ReadString and WriteString both locate a section with findSection and scan its lines up to
 * the next section line, matching keys through keyOf. Each WriteString rewrites the whole file
 * through save; if saving fails, the lines held before the call are restored, so memory and disk
 * stay in step.
 */
#include "TIniFile32.h"

#include "data/Log.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

TIniFile32::TIniFile32(QString fileName)
    : m_fileName(std::move(fileName))
{
    QFile file(m_fileName);
    // A missing or unreadable file leaves no lines, so every read returns its default and the
    // first write creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    if (content.isEmpty())
        return;
    m_lines = content.split('\n');
    // A final line break ends the last line; it does not start an empty one.
    if (content.endsWith('\n'))
        m_lines.removeLast();
    for (QByteArray &line : m_lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
}

bool TIniFile32::isSectionLine(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

bool TIniFile32::keyOf(const QByteArray &line, QString &key)
{
    // Only the first "=" splits, so "k=a=b" has key "k" and value "a=b". Key matching is exact and
    // case-sensitive, unlike section matching.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    key = QString::fromUtf8(line.left(eq)).trimmed();
    return true;
}

qsizetype TIniFile32::findSection(const QString &section) const
{
    const QString wanted = u'[' + section + u']';
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (QString::fromUtf8(m_lines.at(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile32::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype start = findSection(section);
    if (start < 0)
        return defaultValue;
    // The scan ends at the next section line, so only this section's keys count, and the first of
    // any duplicate keys wins.
    for (qsizetype i = start + 1; i < m_lines.size() && !isSectionLine(m_lines.at(i)); ++i) {
        QString lineKey;
        if (!keyOf(m_lines.at(i), lineKey) || lineKey != key)
            continue;
        const QByteArray &line = m_lines.at(i);
        const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
        // A key that is present but has an empty value also reads as the default.
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}

bool TIniFile32::WriteString(const QString &section, const QString &key, const QString &value)
{
    // A copy of the lines taken before any edit, restored if saving fails.
    const QList<QByteArray> before = m_lines;
    const QByteArray entry = (key + u'=' + value).toUtf8();
    const qsizetype start = findSection(section);
    if (start < 0) {
        // A new section goes at the end of the file after a blank line; an empty key writes only
        // the section header.
        m_lines.append(QByteArray());
        m_lines.append((u'[' + section + u']').toUtf8());
        if (!key.isEmpty())
            m_lines.append(entry);
    } else if (!key.isEmpty()) {
        qsizetype i = start + 1;
        bool replaced = false;
        for (; i < m_lines.size() && !isSectionLine(m_lines.at(i)); ++i) {
            QString lineKey;
            if (keyOf(m_lines.at(i), lineKey) && lineKey == key) {
                m_lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_lines.insert(i, entry);
    }
    if (save())
        return true;
    m_lines = before;
    return false;
}

bool TIniFile32::save() const
{
    // Written to a temporary file and renamed into place: a full disk never leaves half a file.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "cannot write" << m_fileName << file.errorString();
        return false;
    }
    for (const QByteArray &line : m_lines) {
        file.write(line);
        // Reading drops one carriage return before each line feed; a line that still ends with
        // one (the file's lines ended in CR CR LF) gets it back, so the file reads as it did.
        file.write(line.endsWith('\r') ? "\r\n" : "\n");
    }
    if (!file.commit()) {
        qCWarning(lcApp) << "cannot save" << m_fileName << file.errorString();
        return false;
    }
    return true;
}

bool TIniFile32::writeAll(const QString &path, const QList<std::array<QString, 3>> &entries)
{
    TIniFile32 ini(path);
    for (const auto &[section, key, value] : entries) {
        // Each entry is saved on its own, so after a failure the entries before it stay written.
        if (!ini.WriteString(section, key, value))
            return false;
    }
    return true;
}
