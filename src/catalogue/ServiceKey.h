#pragma once

#include <QString>
#include <QStringList>

// The three values that name a catalogue service in the database: an order line and the goods
// records of its service carry the same 服务分类, 详细分类 and 名称, so the processing window finds
// a line's goods by them. Both are derived here and nowhere else.
struct ServiceKey {
    QString category; // 服务分类: the parent category's name (the category's own at the top), tag included
    QString detail;   // 详细分类: the category's name, tag included
    QString name;     // 名称: the service's name with any final extension-like part removed

    // `nodeTexts` runs from the top category down to the selected one; `shownName` is the name
    // the selection box shows (a picture's or file's name without extension, or the category's
    // name before its price tag).
    static ServiceKey of(const QStringList &nodeTexts, const QString &shownName);
};

// The service name as stored: a final extension-like part (from its last ".") is removed.
QString serviceNameWithoutExtension(const QString &name);
