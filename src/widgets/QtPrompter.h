/*
 * Declares the Prompter that shows real modal Qt dialogs.
 */
#pragma once

#include "Prompter.h"

// The real dialogs.
class QtPrompter : public Prompter {
public:
    // The default arguments live only on Prompter's declarations, so a call through a QtPrompter
    // pointer must pass every argument.
    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &title) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter) override;
    QString folder(QWidget *parent, const QString &title, const QString &start) override;
};
