#pragma once

#include "widgets/Prompter.h"

#include <QQueue>
#include <QStringList>

// Answers from queues and records every message, so no test ever blocks on a modal box.
// A question or file dialog with no scripted answer answers "no" / cancel and is recorded too.
class ScriptedPrompter : public Prompter {
public:
    QStringList messages;  // every message and question text, in order
    QQueue<bool> answers;  // for question()
    QQueue<QString> files; // for saveFileName(), openFileName() and folder()
    QStringList unanswered;

    void message(QWidget *, const QString &text, const QString &, Icon) override { messages << text; }
    bool question(QWidget *, const QString &text, const QString &) override
    {
        messages << text;
        if (answers.isEmpty()) {
            unanswered << text;
            return false;
        }
        return answers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &title, const QString &, const QString &) override
    {
        return nextFile(title);
    }
    QString openFileName(QWidget *, const QString &title, const QString &, const QString &) override
    {
        return nextFile(title);
    }
    QString folder(QWidget *, const QString &title, const QString &) override { return nextFile(title); }

private:
    QString nextFile(const QString &title)
    {
        if (files.isEmpty()) {
            unanswered << title;
            return {};
        }
        return files.dequeue();
    }
};
