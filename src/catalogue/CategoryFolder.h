#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

// What one category folder offers: its pictures, shown as thumbnails, and its other files
// (videos and the like), shown in the file list.
namespace CategoryFolder {

// The media folder can serve as the catalogue: it exists and holds at least one entry.
bool isUsableMediaFolder(const QString &folder);

// ".jpg", ".jpeg", ".bmp", ".gif", ".emf", ".wmf", ".png", in any case. Pictures are shown as
// thumbnails (those no decoder reads get a placeholder) and never in the file list.
bool isPictureFile(const QString &fileName);

// An entry the file list shows: a file, not hidden, that is not a picture.
bool isListedFile(const QFileInfo &entry);

struct Content {
    QList<QFileInfo> pictures;  // in thumbnail order
    QList<QFileInfo> listed;    // the file list's entries, by name
    int fileCount = 0;          // every file of the folder (not its sub-folders)
};

// Reads one category folder (not its sub-folders); names beginning with "." are skipped.
Content read(const QString &folder);

// How the right-hand pane is shared between the thumbnails and the file list.
enum class Panes {
    None,           // no file at all: both hidden
    ThumbnailsOnly, // pictures, no other file
    Shared,         // pictures and other files: the file list takes FileListHeight at the bottom
    FileListOnly,   // other files only
};
inline constexpr int FileListHeight = 100;

Panes panes(const Content &content);

} // namespace CategoryFolder
