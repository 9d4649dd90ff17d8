#pragma once

#include <QString>
#include <QStringList>

// Names and prices read from the catalogue's folder and file names. A price is written into a
// name after the full-width sign "￥" ("灯光￥1200", "玫瑰花门￥300.jpg"); the names themselves
// stay whole everywhere else.
namespace PriceTag {

inline constexpr char16_t Sign = u'\uFFE5'; // ￥
// What selecting a category, a picture or a listed file puts into the selection box.
struct Pick {
    QString name;  // the service name
    QString price; // the unit price text
    QString note;  // set when a price tag held no usable number and the price box kept its value
};

// The text before the first sign; the whole text when there is none.
QString beforeTag(const QString &text);
// The text after the first sign up to the next one (or to the end); a null string when there is no sign.
QString tagText(const QString &text);
// The ASCII digits and points of a text, in their order ("约1,200元" gives "1200").
QString digitsAndPoints(const QString &text);
// A file name without its extension: everything before the last ".", the whole name when it has none.
QString withoutExtension(const QString &fileName);
// A category whose node path holds "主持人" books a host: the service is the host, named by the folder.
bool isHostCategory(const QString &nodePath);
// The pieces of a text between separators, in order; the whole text as one piece when the
// separator is absent (empty pieces are kept, so "a\\\\b" gives "a", "", "b").
QStringList split(const QString &text, const QString &separator);

// A category was clicked: its name is the node's text before the tag; a tag holding a number
// becomes the price, otherwise the price box keeps `currentPrice`.
Pick category(const QString &nodeText, const QString &currentPrice);

// A thumbnail was clicked. A tag in the node path wins over the file's own tag; a node tag
// that is 0 or holds no number leaves `currentPrice`; a file tag of 0 gives "0". In a host
// category the name is the node's text before its tag.
Pick picture(const QString &nodeText, const QString &nodePath, const QString &fileName, const QString &currentPrice);

// A file of the file list was clicked: as a picture, with the price box first set to "0".
Pick listedFile(const QString &nodeText, const QString &nodePath, const QString &fileName);

} // namespace PriceTag
