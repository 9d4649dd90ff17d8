/*
 * Backs the Prompter interface with modal Qt dialogs. Message and question boxes use the program's
 * name as caption when none is given. The file and folder calls go straight to QFileDialog, which
 * returns an empty string on cancel.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtPrompter::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    const QString caption = title.isEmpty() ? DefaultTitle : title;
    // Starts at Information, so a value the switch does not list still gets an icon.
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    QMessageBox box(boxIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtPrompter::question(QWidget *parent, const QString &text, const QString &title)
{
    const QString caption = title.isEmpty() ? DefaultTitle : title;
    // No is the default button, so pressing Enter answers no; any result other than Yes counts as
    // false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString QtPrompter::saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QString &filter)
{
    // `proposed` may hold a folder and a file name, and the dialog opens there.
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

QString QtPrompter::openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtPrompter::folder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}
