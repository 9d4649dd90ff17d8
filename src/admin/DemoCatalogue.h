#pragma once

#include "data/Result.h"

#include <QImage>
#include <QList>
#include <QString>

// The demo's media folder: category folders with generated pictures and videos whose names
// carry price tags, and what the catalogue makes of each of them when it is ordered.
namespace DemoCatalogue {

// One orderable entry as an order line stores it.
struct Service {
    QString category; // 服务分类: the folder's parent, or the folder itself at the top
    QString detail;   // 详细分类: the folder
    QString name;     // 名称
    double price = 0; // 签单单价
    QString picture;  // 图片位置: "/" + path below the media folder; empty for a whole category
};

struct Folder {
    QString path;        // below the media folder, "/"-separated, e.g. "C场地布置/主舞台"
    QStringList files;   // pictures (.jpg) and videos (.mp4)
};

// Every folder of the demo catalogue, parents before children; one of them is left empty.
const QList<Folder> &folders();

// The line the catalogue writes for `file` of `folder` (an empty file orders the category itself).
// Returns an empty service when the folder or file is not part of the demo catalogue.
Service service(const QString &folder, const QString &file = QString());

// The number after a name's first "￥" (up to the next one), digits and point only; 0 when none.
double tagPrice(const QString &text);

// Writes every folder and file below `mediaFolder`; returns how many files were written.
Result<int> write(const QString &mediaFolder);

// An 800 × 600 picture: a coloured gradient with the title in large type.
QImage picture(const QString &title, const QString &subtitle, const QString &price, int hue);

// The main window's 1280 × 800 background with the company's name.
QImage background(const QString &companyName, const QString &motto);

} // namespace DemoCatalogue
