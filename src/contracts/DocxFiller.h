#pragma once

#include "data/Result.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Fills a Word (.docx) contract template: each placeholder text is replaced by its value wherever
// it stands - body, tables, headers, footers, footnotes, endnotes and text boxes - also where the
// word processor split it over several runs; the value keeps the formatting of the run the
// placeholder starts in. Placeholders are matched exactly (they are bracketed Chinese words).
// Every occurrence in the template is replaced by the first pair naming it; a value is written as
// it is and never searched again, so a value holding another placeholder's text stays as typed.
// In a value a line feed (or a carriage return, or the pair of both) becomes a line break and a
// tab a tab; other control characters cannot stand in a document and are dropped.
//
// Parts holding no placeholder are copied unchanged, compressed bytes and all. The result is
// written whole to a temporary file beside the output, then renamed to the output name, so no
// half-written file is ever left there. A file already under that name is removed only once the
// new one is complete: a failure before that leaves it as it was.
namespace DocxFiller {

using Values = QList<std::pair<QString, QString>>;
// Told the fraction of the work done (0 to 1) as the fill goes on.
using Progress = std::function<void(double fraction)>;

Status fill(const QString &templatePath, const QString &outputPath, const Values &values,
            const Progress &progress = {});

} // namespace DocxFiller
