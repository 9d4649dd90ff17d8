#pragma once

#include "ContractData.h"
#include "ContractKinds.h"
#include "DocxFiller.h"

#include "data/Result.h"

#include <QDate>
#include <QString>

class Clock;
class TDataModule1;

// Produces the contracts of an order: reads the kind's values, fills the kind's template from
// template/ under the program folder and writes the result into pact/<wedding date>/ there, as
// 定单<order number><kind's suffix>. Folders are named yyyy-MM-dd and created when missing, pact/
// included. A file of the same name is replaced.
namespace ContractGeneration {

QString templatePath(const QString &appFolder, const ContractKind &kind);
// pact/yyyy-MM-dd under the program folder (which ends with "/").
QString outputFolder(const QString &appFolder, const QDate &date);
QString outputPath(const QString &appFolder, const QDate &date, qint64 orderNo, const ContractKind &kind);

// Generates one contract of the order, filed under `folderDate` (the wedding date the processing
// window shows). Returns the path of the written document, or the message for the user.
Result<QString> generate(TDataModule1 &db, const QString &appFolder, const ContractKind &kind, qint64 orderNo,
                         const QDate &folderDate, const Clock &clock, const DocxFiller::Progress &progress = {});

// The one-shot ceremony contract, filed under today's folder and named after the couple:
// "新郎-<groom> 新娘-<bride>-婚礼庆典合同.docx". Returns the written document's path.
Result<QString> generateCeremony(TDataModule1 &db, const QString &appFolder, qint64 orderNo,
                                 const ContractData::Couple &couple, const Clock &clock,
                                 const DocxFiller::Progress &progress = {});

} // namespace ContractGeneration
