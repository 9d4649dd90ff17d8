#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every message box, question and file or folder dialog goes through this interface, so windows
// can be tested with scripted answers and never block on a modal box.
class Prompter {
public:
    enum class Icon { Information, Warning, Critical, Question };

    // The caption of a box whose caller names none: the program's full name.
    static inline const QString DefaultTitle = QStringLiteral("Zuva婚庆管理系统");

    virtual ~Prompter() = default;

    virtual void message(QWidget *parent, const QString &text, const QString &title = QString(),
                         Icon icon = Icon::Information) = 0;
    // Yes/no question with the application title and a question icon; true for yes.
    virtual bool question(QWidget *parent, const QString &text, const QString &title = QString()) = 0;
    // Empty text when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &proposed,
                                 const QString &filter) = 0;
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &title, const QString &start) = 0;
};
