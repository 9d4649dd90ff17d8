#include "PriceTag.h"

#include "data/Number.h"
#include "data/OrderVocabulary.h"

using namespace Qt::StringLiterals;

namespace PriceTag {

namespace {

QString noNumberNote(const QString &name) { return u"“%1”的价格标签中没有可用的价格，单价未改动"_s.arg(name); }

// The number a tag stands for, read from its digits and points; nothing when there is none.
std::optional<double> tagNumber(const QString &tag)
{
    const QString digits = digitsAndPoints(tag);
    if (digits.isEmpty())
        return std::nullopt;
    return parseNumber(digits);
}

} // namespace

QString beforeTag(const QString &text)
{
    const qsizetype at = text.indexOf(Sign);
    return at < 0 ? text : text.left(at);
}

QString tagText(const QString &text)
{
    const qsizetype at = text.indexOf(Sign);
    if (at < 0)
        return QString();
    const qsizetype next = text.indexOf(Sign, at + 1);
    const QString tag = next < 0 ? text.mid(at + 1) : text.mid(at + 1, next - at - 1);
    return tag.isNull() ? u""_s : tag; // a sign at the very end still has a (empty) tag
}

QString digitsAndPoints(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            result += c;
    }
    return result;
}

QString withoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isHostCategory(const QString &nodePath) { return ::isHostCategory(nodePath); }

QStringList split(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

Pick category(const QString &nodeText, const QString &currentPrice)
{
    Pick pick{beforeTag(nodeText), currentPrice, {}};
    const QString tag = tagText(nodeText);
    if (tag.isNull())
        return pick;
    // The folder's tag is taken as written; text that is no plain number would only make the
    // order step fail later, so the price box keeps its value and the user is told why.
    const QString trimmed = tag.trimmed();
    const std::optional<double> number = parseNumber(trimmed);
    if (number && *number >= 0 && !trimmed.startsWith(u'+'))
        pick.price = trimmed;
    else
        pick.note = noNumberNote(nodeText);
    return pick;
}

Pick picture(const QString &nodeText, const QString &nodePath, const QString &fileName, const QString &currentPrice)
{
    const QString baseName = withoutExtension(fileName);
    Pick pick{baseName, currentPrice, {}};

    if (nodePath.contains(Sign)) {
        const std::optional<double> number = tagNumber(tagText(nodePath));
        if (number && *number > 0)
            pick.price = formatNumber(*number);
        else if (!number)
            pick.note = noNumberNote(nodePath);
    } else if (baseName.contains(Sign)) {
        const std::optional<double> number = tagNumber(tagText(baseName));
        if (number)
            pick.price = *number > 0 ? formatNumber(*number) : u"0"_s;
        else
            pick.note = noNumberNote(baseName);
    }

    if (::isHostCategory(nodePath))
        pick.name = beforeTag(nodeText);
    return pick;
}

Pick listedFile(const QString &nodeText, const QString &nodePath, const QString &fileName)
{
    return picture(nodeText, nodePath, fileName, u"0"_s);
}

} // namespace PriceTag
