#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

// The order of the thumbnails of a category: by a one-byte key taken from the start of each
// file name in code page 936 (GBK). A name beginning with a level-1 Chinese character gets the
// upper-case pinyin initial of that character (level 1 is ordered by pinyin); any other name
// gets its first byte, double-byte characters outside level 1 their lead byte (81 or above). Names beginning with a
// digit thus come first, then Chinese names by initial, then Latin names, then other characters.
namespace ThumbnailOrder {

// The key of a file name. The name is lower-cased first (only A to Z change). A first
// character that the code page lacks (an emoji, for one) is keyed by the first byte of its
// UTF-8 form, which places it after every Latin name; an empty name has the key 0.
unsigned char key(const QString &fileName);

// Sorts by key; names with equal keys follow the catalogue's name order.
void sort(QList<QFileInfo> &files);

} // namespace ThumbnailOrder
