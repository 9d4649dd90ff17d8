#pragma once

#include "data/Result.h"

#include <QString>

class QTextDocument;

// Reads a Word (.docx) contract into a QTextDocument for showing, printing and PDF export: the
// body's paragraphs and tables with their runs' bold, italic, underline, size and font, the
// paragraphs' alignment, spacing and first-line indent, line and page breaks and tabs. Formatting
// comes from the document's styles (defaults, paragraph, character and table styles, each with the
// styles it is based on) and then the direct formatting, as a word processor resolves it. Headers,
// footers, notes and pictures are not shown.
namespace DocxDocument {

// Replaces the content of `document` by the .docx at `path`. A missing file, a file that is not a
// Word package, or one whose body cannot be read fails with a message for the user and leaves
// `document` as it was.
Status load(const QString &path, QTextDocument &document);

} // namespace DocxDocument
