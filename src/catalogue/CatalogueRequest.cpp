/*
 * Picks the tree node to select for a line's 服务分类; when several nodes have that text, the last one
 * wins.
 */
#include "CatalogueRequest.h"

int preselectNodeIndex(const QStringList &nodeTextsInTreeOrder, const QString &category, int unchanged)
{
    const qsizetype index = nodeTextsInTreeOrder.lastIndexOf(category);
    return index < 0 ? unchanged : int(index);
}
