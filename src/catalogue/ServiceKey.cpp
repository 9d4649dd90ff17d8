/*
 * Derives a service's stored 服务分类, 详细分类 and 名称 from the tree's node texts and the shown name; an
 * empty node list gives empty category and detail.
 */
#include "ServiceKey.h"

#include <algorithm>

ServiceKey ServiceKey::of(const QStringList &nodeTexts, const QString &shownName)
{
    ServiceKey key;
    key.detail = nodeTexts.value(nodeTexts.size() - 1);
    key.category = nodeTexts.size() > 1 ? nodeTexts.at(nodeTexts.size() - 2) : key.detail;
    key.name = serviceNameWithoutExtension(shownName);
    return key;
}

QString serviceNameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    const qsizetype separator = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    // A dot before the last slash or backslash is kept: "a.b/c" stays whole, while "花门.jpg" gives
    // "花门".
    return separator > dot ? name : name.left(dot);
}
