/*
 * Builds the modal 关于 dialog: a heading with the system name, the application's version, a wrapped
 * line on what the system covers, and an OK button that accepts it.
 */
#include "TFrmAbout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFrmAbout"_s);
    setWindowTitle(u"关于"_s);
    auto *name = new QLabel(u"<h2>Zuva婚庆管理系统</h2>"_s, this);
    name->setObjectName(u"lblName"_s);
    // The version is read from QCoreApplication when the dialog is built, so it shows whatever
    // version the application set beforehand.
    auto *version = new QLabel(u"版本 %1"_s.arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(u"lblVersion"_s);
    auto *purpose = new QLabel(u"服务展示、定单、合同、收支、库存与统计，一套系统管理婚庆门店的日常工作。"_s, this);
    purpose->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(purpose);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}
