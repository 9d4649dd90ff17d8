#pragma once

#include "widgets/Prompter.h"

#include <QQueue>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Answers from queues and records every message, so no test ever blocks on a modal box.
// The script is strict: a question or file dialog with no scripted answer is recorded in
// `unanswered` (and answers "no" / cancel so the window can go on), and the test's cleanup()
// fails on it and on scripted answers nobody asked for (ZUVA_VERIFY_SCRIPT). A test that
// expects "no" or a cancelled dialog scripts false or an empty name.
class ScriptedPrompter : public Prompter {
public:
    QStringList messages;  // every message and question text, in order
    QStringList dialogs;   // every file or folder dialog's title, in order
    QStringList proposed;  // every save dialog's proposed file name, in order
    QQueue<bool> answers;  // for question()
    QQueue<QString> files; // for saveFileName(), openFileName() and folder(); "" cancels
    QStringList unanswered;

    void message(QWidget *, const QString &text, const QString &, Icon) override { messages << text; }
    bool question(QWidget *, const QString &text, const QString &) override
    {
        messages << text;
        if (answers.isEmpty()) {
            unanswered << u"question: "_s + text;
            return false;
        }
        return answers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &title, const QString &proposedName, const QString &) override
    {
        proposed << proposedName;
        return nextFile(title);
    }
    QString openFileName(QWidget *, const QString &title, const QString &, const QString &) override
    {
        return nextFile(title);
    }
    QString folder(QWidget *, const QString &title, const QString &) override { return nextFile(title); }

    // What went off the script, one line each; empty when every question and dialog met its
    // scripted answer and every answer was used.
    QString scriptProblems() const
    {
        QStringList problems;
        for (const QString &what : unanswered)
            problems << u"not scripted: "_s + what;
        for (bool answer : answers)
            problems << u"unused answer: "_s + (answer ? u"yes"_s : u"no"_s);
        for (const QString &file : files)
            problems << u"unused file name: \""_s + file + u'"';
        return problems.join(u'\n');
    }

private:
    QString nextFile(const QString &title)
    {
        dialogs << title;
        if (files.isEmpty()) {
            unanswered << u"dialog: "_s + title;
            return {};
        }
        return files.dequeue();
    }
};

// In a window test's cleanup(), with the text of scriptProblems() taken before the window and
// its context are torn down: fails the test that went off its script (unless it failed already).
#define ZUVA_VERIFY_SCRIPT(problems)                                                                                   \
    QVERIFY2(QTest::currentTestFailed() || (problems).isEmpty(), qPrintable(u"the prompter's script: "_s + (problems)))
