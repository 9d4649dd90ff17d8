/*
 * Loads and replaces the single company row in companyinfo through the data module given to the
 * constructor. load reads only the first row the select returns. save checks all four texts first,
 * then opens a write transaction that deletes every row and appends the new one. Any failed step
 * returns before commit.
 */
#include "CompanyRecord.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/Transaction.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

const QString CompanyRecord::FieldsMissing = u"公司名称，公司地址，联系人，电话四项全部为必填项！"_s;
const QString CompanyRecord::FieldTooLong = u"公司名称，公司地址，联系人，电话每项最多40个字！"_s;
const QString CompanyRecord::Saved = u"公司信息录入完毕！"_s;

CompanyRecord::CompanyRecord(TDataModule1 &db)
    : m_db(db)
{
}

Result<CompanyRecord::Company> CompanyRecord::load()
{
    Query query(m_db, u"select 公司名称,公司地址,联系人,电话 from companyinfo"_s);
    if (!query.exec())
        return databaseFailure(query.errorText());
    // No row yet is not an error: an all-empty Company comes back, so the form starts blank.
    if (!query.first())
        return Company{};
    return Company{query.text(u"公司名称"_s), query.text(u"公司地址"_s), query.text(u"联系人"_s),
                   query.text(u"电话"_s)};
}

Status CompanyRecord::save(const Company &company)
{
    // The list is walked twice, emptiness for every field before length for any. A form with both
    // faults therefore reports the missing fields.
    const std::initializer_list<QString> texts{company.name, company.address, company.contact, company.phone};
    for (const QString &text : texts) {
        if (text.trimmed().isEmpty())
            return Error{FieldsMissing, u"a company field is empty"_s, ErrorKind::Input};
    }
    for (const QString &text : texts) {
        // size() counts UTF-16 code units, so a character outside the basic plane counts as two
        // against MaxLength.
        if (text.size() > MaxLength)
            return Error{FieldTooLong, u"a company field is too long"_s, ErrorKind::Input};
    }
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // Deleting every row before the append keeps the table at one row, even if it held several.
    if (Query clear(m_db, u"delete from companyinfo"_s); !clear.exec())
        return databaseFailure(clear.errorText());
    const Status appended = RowEditor::append(m_db, u"companyinfo"_s)
                                .set({{u"公司名称"_s, company.name},
                                      {u"公司地址"_s, company.address},
                                      {u"联系人"_s, company.contact},
                                      {u"电话"_s, company.phone}})
                                .post();
    // The post's error is kept, but the message shown to the user becomes DataProcessingError.
    if (!appended)
        return appended.error().withMessage(DataProcessingError);
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return {};
}
