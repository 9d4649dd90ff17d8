#pragma once

#include <QList>
#include <QString>

// A C++ source file read just far enough for source rules: its #include lines and its string
// literals, with comments skipped. Adjacent literals are joined as the compiler joins them, so
// a statement written over several lines is one text.
struct SourceFile {
    struct Include {
        int line = 0;
        QString name; // as written between <> or ""
        bool angled = false;
    };
    struct Literal {
        int line = 0; // of its first piece
        QString text; // escapes resolved
    };

    QString path; // relative to the folder that was read, with '/'
    QList<Include> includes;
    QList<Literal> literals;

    static SourceFile parse(const QString &path, const QString &text);
    // Every *.h and *.cpp under `root`; paths relative to it. A file that cannot be read ends
    // the run: a scan that silently skips files proves nothing.
    static QList<SourceFile> readTree(const QString &root);
};
