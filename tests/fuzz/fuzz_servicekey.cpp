// The values that name a catalogue service, and the name of a picture's thumbnail entry. The
// input is texts separated by line feeds: the shown name, then the node texts from the top
// category down. The path of a picture is the node texts joined by "/".

#include "FuzzCheck.h"

#include "catalogue/ServiceKey.h"
#include "catalogue/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

void checkKey(const QStringList &nodeTexts, const QString &shownName)
{
    const ServiceKey key = ServiceKey::of(nodeTexts, shownName);
    FUZZ_CHECK(key.detail == (nodeTexts.isEmpty() ? QString() : nodeTexts.last()), shownName);
    FUZZ_CHECK(key.category == (nodeTexts.size() > 1 ? nodeTexts.at(nodeTexts.size() - 2) : key.detail), shownName);
    FUZZ_CHECK(key.name == serviceNameWithoutExtension(shownName), shownName);

    // Only a final extension-like part goes: from the last ".", when no folder separator follows it.
    const QString &name = key.name;
    FUZZ_CHECK(shownName.startsWith(name), shownName);
    if (name.size() < shownName.size()) {
        const QString removed = shownName.mid(name.size());
        FUZZ_CHECK(removed.startsWith(u'.') && removed.lastIndexOf(u'.') == 0, shownName);
        FUZZ_CHECK(!removed.contains(u'/') && !removed.contains(u'\\'), shownName);
    } else {
        const qsizetype dot = shownName.lastIndexOf(u'.');
        FUZZ_CHECK(dot < 0 || shownName.indexOf(u'/', dot) > dot || shownName.indexOf(u'\\', dot) > dot, shownName);
    }
}

bool holdsNonCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::isNonCharacter(c))
            return true;
    }
    return false;
}

void checkThumbnailName(const QString &path)
{
    const QByteArray uri = ThumbnailCache::uri(path);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    FUZZ_CHECK(uri.startsWith("file://"), path);
    for (const char c : uri)
        FUZZ_CHECK(c > ' ' && c < 0x7f, path + u" gives "_s + QString::fromLatin1(uri));
    // The URI names the picture's own absolute path: its UTF-8 bytes, percent-encoded where a
    // URI may not hold them as they are, as other desktop programs name the same file.
    // (Qt's URLs write a noncharacter such as U+7FFFF otherwise; no file manager names one.)
    const QByteArray bytes = QByteArray::fromPercentEncoding(uri.mid(7));
    FUZZ_CHECK(bytes == absolute.toUtf8() || holdsNonCharacter(absolute),
               path + u" gives "_s + QString::fromLatin1(uri));

    static const QRegularExpression entry(u"^[0-9a-f]{32}\\.png$"_s);
    const QString name = ThumbnailCache::entryName(path);
    FUZZ_CHECK(entry.match(name).hasMatch(), name);
    FUZZ_CHECK(ThumbnailCache::entryName(absolute) == name, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString shownName = input.text();
    QStringList nodeTexts;
    while (!input.atEnd() && nodeTexts.size() < 8)
        nodeTexts.append(input.text());

    checkKey(nodeTexts, shownName);
    // A file name never holds a NUL character.
    const QString relative = (nodeTexts + QStringList{shownName}).join(u'/').remove(QChar(u'\0'));
    // Pictures are named as a folder listing names them: clean paths. A relative one counts from
    // the working folder (one beginning with ":" would name a resource).
    const QString clean = QDir::cleanPath(relative);
    if (!clean.isEmpty() && !clean.startsWith(u':'))
        checkThumbnailName(clean);
    checkThumbnailName(QDir::cleanPath(u'/' + relative));
    return 0;
}
