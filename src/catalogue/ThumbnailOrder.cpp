#include "ThumbnailOrder.h"

#include "CatalogueLog.h"
#include "NameOrder.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>

#include <iconv.h>

namespace ThumbnailOrder {

namespace {

struct Range {
    unsigned first; // first code of the letter's characters
    char letter;
};

// GB2312 level 1 runs from B0A1 to D7F9 in pinyin order; I, U and V begin no syllable.
constexpr std::array<Range, 23> Initials{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
constexpr unsigned LastLevel1 = 0xD7F9;

// Names are keyed in code page 936 (GBK), the superset of GB2312 that also codes the characters
// GB2312 lacks (囍 87D6, 愛 90DB). One conversion handle per thread: iconv handles keep state and
// may not be shared.
class CodePage936 {
public:
    CodePage936() : m_handle(iconv_open("GBK", "UTF-8"))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            qCWarning(lcCatalogue) << "iconv has no GBK table; thumbnails keep their name order";
    }
    ~CodePage936()
    {
        if (valid())
            iconv_close(m_handle);
    }
    CodePage936(const CodePage936 &) = delete;
    CodePage936 &operator=(const CodePage936 &) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // The code of one character; empty when the code page lacks it.
    QByteArray convert(QStringView character)
    {
        if (!valid())
            return {};
        QByteArray in = character.toUtf8();
        char out[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = out;
        size_t outLeft = sizeof out;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_handle, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return {};
        return QByteArray(out, outPtr - out);
    }

private:
    iconv_t m_handle;
};

QStringView firstCharacter(const QString &name)
{
    if (name.size() >= 2 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate())
        return QStringView(name).left(2);
    return QStringView(name).left(1);
}

} // namespace

unsigned char key(const QString &fileName)
{
    if (fileName.isEmpty())
        return 0;
    const QChar first = fileName.front();
    if (first.unicode() < 0x80) {
        const char16_t c = first.unicode();
        return static_cast<unsigned char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    }
    thread_local CodePage936 codePage;
    const QStringView character = firstCharacter(fileName);
    const QByteArray code = codePage.convert(character);
    if (code.isEmpty())
        return static_cast<unsigned char>(character.toUtf8().at(0));
    const unsigned char lead = static_cast<unsigned char>(code.at(0));
    if (code.size() == 2) {
        const unsigned value = (unsigned(lead) << 8) | static_cast<unsigned char>(code.at(1));
        if (value >= Initials.front().first && value <= LastLevel1) {
            const auto after = std::upper_bound(Initials.begin(), Initials.end(), value,
                                                [](unsigned v, const Range &range) { return v < range.first; });
            return static_cast<unsigned char>(std::prev(after)->letter);
        }
    }
    return lead;
}

void sort(QList<QFileInfo> &files)
{
    QList<std::pair<unsigned char, QFileInfo>> keyed;
    keyed.reserve(files.size());
    for (const QFileInfo &file : files)
        keyed.append({key(file.fileName()), file});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return NameOrder::lessThan(a.second.fileName(), b.second.fileName());
    });
    files.clear();
    for (const auto &entry : keyed)
        files.append(entry.second);
}

} // namespace ThumbnailOrder
