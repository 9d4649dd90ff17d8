#pragma once

#include "data/Result.h"

#include <QString>

class TDataModule1;

// The company's own data (companyinfo): one row, which a save replaces whole.
class CompanyRecord {
public:
    explicit CompanyRecord(TDataModule1 &db);

    struct Company {
        QString name;
        QString address;
        QString contact;
        QString phone;
        friend bool operator==(const Company &, const Company &) = default;
    };

    // The stored row (nulls read as empty texts); all empty when there is none.
    Result<Company> load();
    // Replaces the stored row by `company`, in one transaction, with the texts as typed. Each of
    // the four is required (blanks only count as empty) and holds at most MaxLength characters.
    Status save(const Company &company);

    static constexpr int MaxLength = 40;
    static const QString FieldsMissing;
    static const QString FieldTooLong;
    static const QString Saved;

private:
    TDataModule1 &m_db;
};
