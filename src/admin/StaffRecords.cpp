/*
 * Keeps the staff table renyuanbiao behind the staff window. list() opens the shared dataset
 * qryworkerset, and memberAt and keyAt read a grid row back as box texts or as the name and
 * telephone pair. add and change pass validate first and then store. store and remove each run in
 * one write transaction that deletes by key and/or appends a row, commit, and only then list the
 * staff again, so the grid shows what was committed. Any failing step returns before the commit.
 */
#include "StaffRecords.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace {
// The six columns are the ones memberAt reads, sorted by position and then name as the grid shows
// them.
const QString ListSql = u"select 姓名,职务,联系方式,佣金,特征评价,地址 from renyuanbiao order by 职务,姓名"_s;
// Rows written elsewhere may hold nulls; they are found by the empty text the grid shows.
const QString DeleteSql = u"delete from renyuanbiao where coalesce(姓名,'')=:name and coalesce(联系方式,'')=:phone"_s;
} // namespace

const QString StaffRecords::NameMissing = u"请填写工作人员姓名"_s;
const QString StaffRecords::PhoneMissing = u"请填写工作人员的联系电话"_s;
const QString StaffRecords::FeeInvalid = u"佣金请填写正确的金额！"_s;
const QString StaffRecords::NothingClicked = u"请先在列表中点击要修改的工作人员。"_s;
const QString StaffRecords::NothingSelected = u"请先在列表中选择要删除的工作人员。"_s;
const QString StaffRecords::Added = u"该用户信息已经录入"_s;
const QString StaffRecords::Changed = u"该用户信息修改成功"_s;

StaffRecords::StaffRecords(TDataModule1 &db)
    : m_db(db)
{
}

// The dataset is looked up by name in the data module on every call rather than held here.
SharedDataset *StaffRecords::dataset() { return m_db.dataset(datasetName()); }

bool StaffRecords::list() { return dataset()->open(ListSql); }

StaffRecords::Member StaffRecords::memberAt(int row)
{
    const SharedDataset *staff = dataset();
    const auto text = [staff, row](const QString &column) { return Query::textOf(staff->value(row, column)); };
    // A null fee stays an empty box; any other stored value is shown in Money's own text form.
    const QVariant fee = staff->value(row, u"佣金"_s);
    return Member{text(u"姓名"_s),     text(u"职务"_s),
                  text(u"联系方式"_s), fee.isNull() ? QString() : Money::fromNumber(fee).toString(),
                  text(u"特征评价"_s), text(u"地址"_s)};
}

StaffRecords::Key StaffRecords::keyAt(int row)
{
    const SharedDataset *staff = dataset();
    return Key{Query::textOf(staff->value(row, u"姓名"_s)), Query::textOf(staff->value(row, u"联系方式"_s))};
}

Result<StaffRecords::Valid> StaffRecords::validate(const Member &member)
{
    // Only name and telephone are trimmed; position, assessment and address are kept as typed. The
    // fee starts as Money(), the same value a typed fee is compared against below, so an empty fee
    // box stores it.
    Valid valid{member.name.trimmed(), member.position, member.phone.trimmed(), Money(),
                member.assessment,     member.address};
    if (valid.name.isEmpty())
        return Error{NameMissing, u"no name"_s, ErrorKind::Input};
    if (valid.phone.isEmpty())
        return Error{PhoneMissing, u"no telephone"_s, ErrorKind::Input};
    // Checks run name, telephone, fee, so only the first fault is reported. A fee of blanks counts
    // as empty; any other text must parse and not be below Money(), so "-5" or "abc" is refused.
    if (!member.fee.trimmed().isEmpty()) {
        const std::optional<Money> fee = Money::parse(member.fee);
        if (!fee || *fee < Money())
            return Error{FeeInvalid, u"fee: "_s + member.fee, ErrorKind::Input};
        valid.fee = *fee;
    }
    return valid;
}

Status StaffRecords::deleteKey(const Key &key)
{
    // An empty text binds as '', never as null, so that it meets the empty text of a null column.
    const auto text = [](const QString &value) { return value.isNull() ? QString(u""_s) : value; };
    Query remove(m_db, DeleteSql);
    remove.bind(u"name"_s, text(key.name)).bind(u"phone"_s, text(key.phone));
    if (!remove.exec())
        return databaseFailure(remove.errorText());
    return {};
}

Status StaffRecords::store(const Valid &member, const Key *replaced)
{
    // Delete and append share this write transaction, and every failing step returns before the
    // commit below.
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    if (replaced) {
        // Deleting every row of the remembered pair before appending means an edit that changes
        // the telephone leaves one row, not the old one beside the new one.
        if (const Status removed = deleteKey(*replaced); !removed)
            return removed;
    }
    const Status appended = RowEditor::append(m_db, u"renyuanbiao"_s)
                                .set({{u"姓名"_s, member.name},
                                      {u"职务"_s, member.position},
                                      {u"联系方式"_s, member.phone},
                                      {u"佣金"_s, member.fee.sqlValue()},
                                      {u"特征评价"_s, member.assessment},
                                      {u"地址"_s, member.address}})
                                .post();
    // The append's error is kept, but the user is shown DataProcessingError as its message.
    if (!appended)
        return appended.error().withMessage(DataProcessingError);
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    // Refreshes the grid after the commit; its result is not checked, so the save is reported as
    // done either way.
    list();
    return {};
}

Status StaffRecords::add(const Member &member)
{
    const Result<Valid> valid = validate(member);
    if (!valid)
        return valid.error();
    return store(*valid, nullptr);
}

Status StaffRecords::change(const Key &remembered, const Member &member)
{
    const Result<Valid> valid = validate(member);
    if (!valid)
        return valid.error();
    // Validation runs before the clicked-row check, so a bad box is reported even when nothing was
    // clicked.
    if (remembered.isEmpty())
        return Error{NothingClicked, u"no member clicked"_s, ErrorKind::Refused};
    return store(*valid, &remembered);
}

Status StaffRecords::remove(const QList<Key> &keys)
{
    // An empty selection is refused before any transaction is opened.
    if (keys.isEmpty())
        return Error{NothingSelected, u"no member selected"_s, ErrorKind::Refused};
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // Stops at the first delete that fails, so nothing is committed.
    for (const Key &key : keys) {
        if (const Status removed = deleteKey(key); !removed)
            return removed;
    }
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    list();
    return {};
}
