// Names and prices from catalogue names, and the order names are listed in. The input is
// texts separated by line feeds: a node's text, its path, a file name, the price box, a separator,
// then three names to order. Each function keeps what its header promises; both name orders are
// strict total orders (irreflexive, asymmetric, transitive, and any two different names ordered).

#include "FuzzCheck.h"

#include "catalogue/NameOrder.h"
#include "catalogue/PriceTag.h"
#include "data/Number.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The tag character PriceTag works with, as a QChar so the checks below can search QStrings for it
// and compare their characters with it.
const QChar Sign(PriceTag::Sign);

// Restates each splitter by hand. Writing | for Sign, "a|12|b" must give beforeTag "a" and tagText
// "12". Text with no Sign gives itself and a null tag, so a caller can tell "no tag" apart from an
// empty one.
void checkPieces(const QString &text)
{
    const QString before = PriceTag::beforeTag(text);
    const QString tag = PriceTag::tagText(text);
    if (!text.contains(Sign)) {
        FUZZ_CHECK(before == text, text);
        FUZZ_CHECK(tag.isNull(), text);
    } else {
        // The part before the tag holds no Sign and is followed by one, so it ends at the first
        // Sign.
        FUZZ_CHECK(!before.contains(Sign) && text.startsWith(before + Sign), text);
        FUZZ_CHECK(!tag.isNull() && !tag.contains(Sign), text);
        const QString after = text.mid(before.size() + 1);
        // After is everything past that first Sign. The tag must be its prefix and must stop at
        // the end or at the next Sign.
        FUZZ_CHECK(after.startsWith(tag) && (after.size() == tag.size() || after.at(tag.size()) == Sign), text);
    }

    // Only the ASCII digits and '.' are kept, in order. The range test is used instead of
    // QChar::isDigit, which would also let through other scripts' decimal digits.
    const QString digits = PriceTag::digitsAndPoints(text);
    QString expected;
    for (const QChar c : text) {
        if (c == u'.' || (c.unicode() >= u'0' && c.unicode() <= u'9'))
            expected += c;
    }
    FUZZ_CHECK(digits == expected, text);

    // The stem ends at the last '.' wherever that is, so "a.b.jpg" gives "a.b", and a text with no
    // dot stays whole.
    const QString stem = PriceTag::withoutExtension(text);
    const qsizetype dot = text.lastIndexOf(u'.');
    FUZZ_CHECK(stem == (dot < 0 ? text : text.left(dot)), text);
}

// Splitting must lose nothing and merge nothing. Joining the pieces with the separator gives back
// the text, and no piece still holds it. An empty separator leaves the text as the only piece.
void checkSplit(const QString &text, const QString &separator)
{
    const QStringList pieces = PriceTag::split(text, separator);
    if (separator.isEmpty()) {
        FUZZ_CHECK(pieces == QStringList{text}, text);
        return;
    }
    FUZZ_CHECK(pieces.join(separator) == text, text + u" / "_s + separator);
    for (const QString &piece : pieces)
        FUZZ_CHECK(!piece.contains(separator), piece);
}

// A price the box is given: a plain number of zero or more.
bool isPlainPrice(const QString &price)
{
    // A price the box is given must be readable, not negative, not written with '+', and not in
    // exponent form.
    const std::optional<double> number = parseNumber(price);
    return number && *number >= 0 && !price.startsWith(u'+') && !price.contains(u'e');
}

// A category node has three outcomes. With no tag, the current price stays and there is no note.
// With an accepted tag, the price is the trimmed tag and is plain. With a refused tag, the current
// price stays and the note quotes the node text.
void checkCategory(const QString &nodeText, const QString &current)
{
    const PriceTag::Pick pick = PriceTag::category(nodeText, current);
    FUZZ_CHECK(pick.name == PriceTag::beforeTag(nodeText), nodeText);
    const QString tag = PriceTag::tagText(nodeText);
    if (tag.isNull()) {
        FUZZ_CHECK(pick.price == current && pick.note.isEmpty(), nodeText);
    } else if (pick.note.isEmpty()) {
        FUZZ_CHECK(pick.price == tag.trimmed() && isPlainPrice(pick.price), nodeText + u" gives "_s + pick.price);
    } else {
        FUZZ_CHECK(pick.price == current && pick.note.contains(nodeText), nodeText);
    }
}

// The name comes from the node text when the path is a host category, otherwise from the file name
// without its extension.
void checkPicture(const QString &nodeText, const QString &nodePath, const QString &fileName, const QString &current)
{
    const PriceTag::Pick pick = PriceTag::picture(nodeText, nodePath, fileName, current);
    const QString detail = nodeText + u" | "_s + nodePath + u" | "_s + fileName + u" gives "_s + pick.price;
    FUZZ_CHECK(pick.name
                   == (PriceTag::isHostCategory(nodePath) ? PriceTag::beforeTag(nodeText)
                                                          : PriceTag::withoutExtension(fileName)),
               detail);
    // A note means the tag was refused, so the current price must stand. Any price that did change
    // must be plain.
    if (!pick.note.isEmpty())
        FUZZ_CHECK(pick.price == current, detail);
    else if (pick.price != current)
        FUZZ_CHECK(isPlainPrice(pick.price), detail);
    // The price comes from the node's tag when the path has one, else from the file's.
    const QString tag =
        nodePath.contains(Sign) ? PriceTag::tagText(nodePath) : PriceTag::tagText(PriceTag::withoutExtension(fileName));
    // A changed price is the tag's digits and points, read and written again by formatNumber.
    // Anything that reads as zero or less is written "0", so digits "0.00" give "0".
    if (pick.price != current) {
        const std::optional<double> number = parseNumber(PriceTag::digitsAndPoints(tag));
        FUZZ_CHECK(number && pick.price == (*number > 0 ? formatNumber(*number) : u"0"_s), detail);
    }

    // listedFile must agree with picture started from a current price of "0", in name, price and
    // note alike.
    const PriceTag::Pick listed = PriceTag::listedFile(nodeText, nodePath, fileName);
    const PriceTag::Pick asPicture = PriceTag::picture(nodeText, nodePath, fileName, u"0"_s);
    FUZZ_CHECK(listed.name == asPicture.name && listed.price == asPicture.price && listed.note == asPicture.note,
               detail);
}

// Checks every pair and triple of the given names: nothing is below itself, no two names are below
// each other, two different names are always ordered, and a < b < c gives a < c. Three names make
// 27 triples.
void checkOrder(bool (*lessThan)(const QString &, const QString &), const QStringList &names)
{
    for (const QString &a : names) {
        FUZZ_CHECK(!lessThan(a, a), a);
        for (const QString &b : names) {
            const bool ab = lessThan(a, b);
            const bool ba = lessThan(b, a);
            FUZZ_CHECK(!(ab && ba), a + u" / "_s + b);
            FUZZ_CHECK(a == b || ab || ba, u"unordered: "_s + a + u" / "_s + b);
            for (const QString &c : names) {
                if (ab && lessThan(b, c))
                    FUZZ_CHECK(lessThan(a, c), a + u" < "_s + b + u" < "_s + c);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString nodeText = input.text();
    const QString nodePath = input.text();
    const QString fileName = input.text();
    const QString current = input.text();
    const QString separator = input.text();
    // Elements of a braced list are evaluated left to right, so the three names take the next
    // three texts in input order.
    const QStringList names{input.text(), input.text(), input.text()};

    for (const QString &text : {nodeText, nodePath, fileName})
        checkPieces(text);
    checkSplit(nodePath, separator);
    // A fixed one-character separator is checked as well, alongside the fuzzed one, which is often
    // empty or long.
    checkSplit(nodePath, u"\\"_s);
    checkCategory(nodeText, current);
    checkPicture(nodeText, nodePath, fileName, current);
    // Both name orders must pass the same checks, since either may be used to sort a list.
    checkOrder(NameOrder::lessThan, names);
    checkOrder(NameOrder::alphabetical, names);
    return 0;
}
