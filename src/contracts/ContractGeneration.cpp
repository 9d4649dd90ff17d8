/*
 * Turns an order's contract values into a .docx file. The values come from ContractData, the
 * template path and output folder are built from the program folder, and the shared fill step
 * checks the template, creates the folder and hands both to DocxFiller. The ceremony contract
 * differs in three ways: where its values come from, being filed under today's folder rather than
 * a given date, and a file name built from the couple's names.
 */
#include "ContractGeneration.h"

#include "app/Clock.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ContractGeneration {

namespace {

// Code of the ceremony kind in ContractKinds::all(); that list holds a kind with this code, so the
// lookup in generateCeremony finds it.
const QString CeremonyKind = u"6"_s;

// Makes the folder (and pact/ above it) when missing.
Status makeFolder(const QString &folder)
{
    // mkpath also succeeds when the folder already exists; the isDir check makes success mean a
    // folder is really there.
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return {};
    return Error{u"无法创建合同文件夹：%1"_s.arg(QDir::toNativeSeparators(folder)), folder, ErrorKind::Refused};
}

// A name typed by the user made fit to stand in a file name: path separators and the characters
// file systems refuse become "_".
QString fileNamePart(QString text)
{
    static const QString refused = u"/\\:*?\"<>|"_s;
    // Works in place on the copy: "李/王?" becomes "李_王_", and an empty name stays empty.
    for (QChar &c : text) {
        if (refused.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return text;
}

Result<QString> fill(const QString &appFolder, const ContractKind &kind, const QString &folder, const QString &path,
                     const DocxFiller::Values &values, const DocxFiller::Progress &progress)
{
    const QString source = templatePath(appFolder, kind);
    // The template is checked before the folder is made, so a missing template leaves no empty
    // dated folder behind.
    if (!QFileInfo(source).isFile())
        return Error{u"找不到合同模板：%1"_s.arg(QDir::toNativeSeparators(source)), source, ErrorKind::Refused};
    if (const Status made = makeFolder(folder); !made)
        return made.error();
    if (const Status filled = DocxFiller::fill(source, path, values, progress); !filled)
        return filled.error();
    return path;
}

} // namespace

QString templatePath(const QString &appFolder, const ContractKind &kind)
{
    return appFolder + u"template/"_s + kind.templateFileName();
}

QString outputFolder(const QString &appFolder, const QDate &date)
{
    return appFolder + u"pact/"_s + date.toString(Qt::ISODate);
}

QString outputPath(const QString &appFolder, const QDate &date, qint64 orderNo, const ContractKind &kind)
{
    return outputFolder(appFolder, date) + u"/定单"_s + QString::number(orderNo) + kind.outputSuffix();
}

Result<QString> generate(TDataModule1 &db, const QString &appFolder, const ContractKind &kind, qint64 orderNo,
                         const QDate &folderDate, const Clock &clock, const DocxFiller::Progress &progress)
{
    // Values are read first, so a database failure creates no folder and writes no file.
    const Result<ContractData::Values> values = ContractData::values(db, kind, orderNo, clock);
    if (!values)
        return values.error();
    return fill(appFolder, kind, outputFolder(appFolder, folderDate), outputPath(appFolder, folderDate, orderNo, kind),
                *values, progress);
}

Result<QString> generateCeremony(TDataModule1 &db, const QString &appFolder, qint64 orderNo,
                                 const ContractData::Couple &couple, const Clock &clock,
                                 const DocxFiller::Progress &progress)
{
    const Result<ContractData::Values> values = ContractData::ceremonyValues(db, orderNo, couple, clock);
    if (!values)
        return values.error();
    const ContractKind &kind = *ContractKinds::byCode(CeremonyKind);
    const QString folder = outputFolder(appFolder, clock.today());
    const QString path = folder + u"/新郎-"_s + fileNamePart(couple.groom) + u" 新娘-"_s + fileNamePart(couple.bride)
                         + kind.outputSuffix();
    return fill(appFolder, kind, folder, path, *values, progress);
}

} // namespace ContractGeneration
