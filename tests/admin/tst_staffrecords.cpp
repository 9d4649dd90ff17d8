/*
 * Tests StaffRecords, which writes members to the renyuanbiao table and shows them in a grid. add,
 * change and remove write the rows; dataset, memberAt and keyAt read back what the grid shows. A
 * member is found only by a Key of name and telephone, so change and remove take Keys, and several
 * rows can share one Key. The fee is typed as text and stored as a number, so the text read back
 * is the number's formatting, not the typed text. init seeds 张伟 and 李娜, whose stored forms are
 * Zhang and Li, so every test starts from exactly those two rows.
 */
#include "RowBuilders.h"
#include "StaffRows.h"

#include "admin/StaffRecords.h"
#include "data/Failure.h"
#include "data/SharedDataset.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Member = StaffRecords::Member;
using Key = StaffRecords::Key;

// Zhang and Li are the rows init writes, as staffRows joins them with '|'; Li's appraisal and
// address were never set and show up empty.
const QString Zhang = u"张伟|摄影师|13800000001|300|细心|东城区"_s;
const QString Li = u"李娜|化妆师|13900000002|200||"_s;

// Position, appraisal and address are fixed, so rows built this way differ only in name, phone and
// fee, the fields that are checked.
Member member(const QString &name, const QString &phone, const QString &fee = u"300"_s)
{
    return Member{name, u"摄影师"_s, phone, fee, u"细心"_s, u"东城区"_s};
}

} // namespace

Q_DECLARE_METATYPE(StaffRecords::Member)
Q_DECLARE_METATYPE(StaffRecords::Key)

class TestStaffRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    TDataModule1 &db() { return m_fixture->db(); }
    // Each call builds a new StaffRecords, so tests that read the grid after a write keep one
    // instance in a local and read from the object that wrote.
    StaffRecords staff() { return StaffRecords(db()); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Fee is given to addStaff as a number, unlike the text a Member carries.
        addStaff(db(), {.name = u"张伟"_s,
                        .position = u"摄影师"_s,
                        .contact = u"13800000001"_s,
                        .fee = 300,
                        .appraisal = u"细心"_s,
                        .address = u"东城区"_s});
        addStaff(db(), {.name = u"李娜"_s, .position = u"化妆师"_s, .contact = u"13900000002"_s, .fee = 200});
    }
    void cleanup() { m_fixture.reset(); }

    // What is stored, and what the grid then shows of it.
    void addStoresTheMember_data()
    {
        QTest::addColumn<Member>("typed");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("fee"); // as a grid row gives it back to the boxes

        QTest::newRow("plain") << Member{u"王强"_s, u"司仪"_s, u"13700000003"_s, u"500"_s, u"幽默"_s, u"西城区"_s}
                               << u"王强|司仪|13700000003|500|幽默|西城区"_s << u"500"_s;
        // An empty fee and a fee of only blanks are both stored as 0 rather than refused.
        QTest::newRow("empty fee is 0") << Member{u"王强"_s, u"司仪"_s, u"137"_s, u""_s, u""_s, u""_s}
                                        << u"王强|司仪|137|0||"_s << u"0"_s;
        QTest::newRow("blank fee is 0") << Member{u"王强"_s, u"司仪"_s, u"137"_s, u"  "_s, u""_s, u""_s}
                                        << u"王强|司仪|137|0||"_s << u"0"_s;
        // 12.35 comes back exactly; with 0.10, which is stored and shown as 0.1, this shows the
        // fee is kept to the cent and trailing zeros of the fraction are dropped.
        QTest::newRow("fee in exact cents") << Member{u"王强"_s, u"司仪"_s, u"137"_s, u"12.35"_s, u""_s, u""_s}
                                            << u"王强|司仪|137|12.35||"_s << u"12.35"_s;
        QTest::newRow("fee 0.1") << Member{u"王强"_s, u"司仪"_s, u"137"_s, u"0.10"_s, u""_s, u""_s}
                                 << u"王强|司仪|137|0.1||"_s << u"0.1"_s;
        // Quotes, % and _ in every field are stored as plain text.
        QTest::newRow("quotes and percent kept")
            << Member{u"O'Neil \"小王\" 100%"_s, u"司'仪"_s, u"137_%"_s, u"1"_s, u"a'b"_s, u"50%"_s}
            << u"O'Neil \"小王\" 100%|司'仪|137_%|1|a'b|50%"_s << u"1"_s;
        // Name, phone and fee lose their outer blanks; compare CompanyRecord, which keeps them.
        QTest::newRow("name and phone trimmed")
            << Member{u"  王强 "_s, u"司仪"_s, u" 0571-88000000 "_s, u" 8 "_s, u""_s, u""_s}
            << u"王强|司仪|0571-88000000|8||"_s << u"8"_s;
    }
    void addStoresTheMember()
    {
        QFETCH(Member, typed);
        QFETCH(QString, row);
        QFETCH(QString, fee);
        StaffRecords records = staff();
        const Status added = records.add(typed);
        QVERIFY2(added, qPrintable(added.message()));
        // The new row sits between Li and Zhang in every data row, because each new position is
        // expected to sort between 化妆师 and 摄影师.
        QCOMPARE(staffRows(db()), (QStringList{Li, row, Zhang}));
        // The grid lists everyone by position, then name, and gives the row back as stored.
        QCOMPARE(texts(records.dataset(), u"职务"_s), (QStringList{u"化妆师"_s, row.section(u'|', 1, 1), u"摄影师"_s}));
        // Grid row 1 is the new member, read back from the grid rather than from the database.
        const Member shown = records.memberAt(1);
        QCOMPARE(shown.name, row.section(u'|', 0, 0));
        QCOMPARE(shown.phone, row.section(u'|', 2, 2));
        QCOMPARE(shown.fee, fee);
        // keyAt gives the shown name and phone, the same pair that change and remove look rows up
        // by.
        QCOMPARE(records.keyAt(1), (Key{shown.name, shown.phone}));
    }

    // Refused input writes nothing, on adding and on changing alike.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<Member>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << member(u""_s, u"137"_s) << StaffRecords::NameMissing;
        QTest::newRow("blank name") << member(u"   "_s, u"137"_s) << StaffRecords::NameMissing;
        QTest::newRow("no phone") << member(u"王强"_s, u""_s) << StaffRecords::PhoneMissing;
        QTest::newRow("blank phone") << member(u"王强"_s, u" \t"_s) << StaffRecords::PhoneMissing;
        // With both missing only NameMissing is reported, so the name is checked before the phone.
        QTest::newRow("no name, no phone") << member(u""_s, u""_s) << StaffRecords::NameMissing;
        // Fees with two points, a sign, letters or nothing but a point are refused. Twenty digits
        // are refused as invalid too, not stored as some overflowed number.
        QTest::newRow("fee 1.2.3") << member(u"王强"_s, u"137"_s, u"1.2.3"_s) << StaffRecords::FeeInvalid;
        QTest::newRow("fee negative") << member(u"王强"_s, u"137"_s, u"-5"_s) << StaffRecords::FeeInvalid;
        QTest::newRow("fee letters") << member(u"王强"_s, u"137"_s, u"abc"_s) << StaffRecords::FeeInvalid;
        QTest::newRow("fee only a point") << member(u"王强"_s, u"137"_s, u"."_s) << StaffRecords::FeeInvalid;
        QTest::newRow("fee too large") << member(u"王强"_s, u"137"_s, u"99999999999999999999"_s)
                                       << StaffRecords::FeeInvalid;
    }
    // The same bad member goes through add and through change of 张伟's row, so change must check
    // its input before it deletes anything.
    void badInputWritesNothing()
    {
        QFETCH(Member, typed);
        QFETCH(QString, message);
        const QStringList before = staffRows(db());
        const Status added = staff().add(typed);
        QVERIFY(!added);
        QCOMPARE(added.message(), message);
        QCOMPARE(added.error().kind, ErrorKind::Input);
        const Status changed = staff().change(Key{u"张伟"_s, u"13800000001"_s}, typed);
        QVERIFY(!changed);
        QCOMPARE(changed.message(), message);
        QCOMPARE(staffRows(db()), before);
    }

    // The remembered pair is replaced: a new telephone leaves one row; a namesake with another
    // telephone is someone else and stays; twin rows of the pair become one.
    void changeReplacesTheRememberedRows()
    {
        // This gives two rows with 张伟's seeded Key, which differ only in appraisal and address,
        // and a namesake with another phone, which must survive the change.
        addStaff(db(), {.name = u"张伟"_s, .position = u"摄影师"_s, .contact = u"13800000001"_s, .fee = 300});
        addStaff(db(), {.name = u"张伟"_s, .position = u"摄像师"_s, .contact = u"13600000009"_s, .fee = 100});
        StaffRecords records = staff();
        const Status changed =
            records.change(Key{u"张伟"_s, u"13800000001"_s},
                           Member{u"张伟"_s, u"摄影师"_s, u"13800000099"_s, u"350.5"_s, u"细心"_s, u"东城区"_s});
        QVERIFY2(changed, qPrintable(changed.message()));
        // Only one row now has the new phone, so both rows that matched the Key were replaced. The
        // namesake keeps its position 摄像师 and fee 100, and 350.5 is stored as typed.
        QCOMPARE(staffRows(db()),
                 (QStringList{Li, u"张伟|摄像师|13600000009|100||"_s, u"张伟|摄影师|13800000099|350.5|细心|东城区"_s}));
        // dataset already shows the new phone without a call to list, so change refreshes the grid
        // itself.
        QCOMPARE(texts(records.dataset(), u"联系方式"_s),
                 (QStringList{u"13900000002"_s, u"13600000009"_s, u"13800000099"_s}));
    }

    void changeWithNothingRememberedIsRefused_data()
    {
        QTest::addColumn<Key>("remembered");
        // A Key missing either half, or made only of blanks, counts as nothing clicked.
        QTest::newRow("nothing") << Key{};
        QTest::newRow("name only") << Key{u"张伟"_s, u""_s};
        QTest::newRow("phone only") << Key{u""_s, u"13800000001"_s};
        QTest::newRow("blanks") << Key{u" "_s, u" "_s};
    }
    void changeWithNothingRememberedIsRefused()
    {
        QFETCH(Key, remembered);
        const Status changed = staff().change(remembered, member(u"张伟"_s, u"13800000001"_s));
        QVERIFY(!changed);
        QCOMPARE(changed.message(), StaffRecords::NothingClicked);
        // The seeded rows are untouched, so the refusal comes before any write.
        QCOMPARE(staffRows(db()), (QStringList{Li, Zhang}));
    }

    // The selected rows go, found by name and telephone exactly (also a row whose telephone is null).
    void removeDeletesTheSelectedRows()
    {
        // No contact is given, so this row's telephone is null. The names contain % and _ so that
        // matching by name must be literal: removing O'Neil% leaves O'Neil_.
        addStaff(db(), {.name = u"O'Neil%"_s, .position = u"司仪"_s});
        addStaff(db(), {.name = u"O'Neil_"_s, .position = u"司仪"_s, .contact = u"1"_s});
        StaffRecords records = staff();
        // list loads the grid, ordered by position then name, so keyAt(1) is O'Neil%, the first 司仪
        // row.
        QVERIFY(records.list());
        const QList<Key> selected{records.keyAt(1), Key{u"张伟"_s, u"13800000001"_s}};
        // The null telephone reaches the Key as empty text, yet remove must still find that row.
        QCOMPARE(selected.first(), (Key{u"O'Neil%"_s, u""_s}));
        const Status removed = records.remove(selected);
        QVERIFY2(removed, qPrintable(removed.message()));
        QCOMPARE(staffRows(db()), (QStringList{Li, u"O'Neil_|司仪|1|||"_s}));
        QCOMPARE(texts(records.dataset(), u"姓名"_s), (QStringList{u"李娜"_s, u"O'Neil_"_s}));

        // An empty selection is refused with NothingSelected, and the two remaining rows stay.
        const Status none = records.remove({});
        QVERIFY(!none);
        QCOMPARE(none.message(), StaffRecords::NothingSelected);
        QCOMPARE(staffRows(db()).size(), 2);
    }

    // A refused write leaves every row as it was: the delete of a change is undone with it, and
    // a removal of several rows takes none of them.
    void aFailedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("operation");
        QTest::newRow("add") << u"insert"_s << u"add"_s;
        QTest::newRow("change") << u"insert"_s << u"change"_s;
        QTest::newRow("remove") << u"delete"_s << u"remove"_s;
    }
    void aFailedWriteChangesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, operation);
        // The delete trigger refuses only the row of 李娜, so a removal of 张伟 and 李娜 fails part way.
        // The unchanged rows show that 张伟's delete is undone too. The insert trigger refuses every
        // insert, which also covers the insert half of a change.
        QVERIFY(refuse(*m_fixture, event, u"renyuanbiao"_s, event == u"delete"_s ? u"old.姓名 = '李娜'"_s : u"true"_s));
        const Key zhang{u"张伟"_s, u"13800000001"_s};
        const Member edited = member(u"张伟"_s, u"13800000099"_s);
        StaffRecords records = staff();
        const Status done = operation == u"add"_s      ? records.add(edited)
                            : operation == u"change"_s ? records.change(zhang, edited)
                                                       : records.remove({zhang, Key{u"李娜"_s, u"13900000002"_s}});
        QVERIFY(!done);
        QCOMPARE(done.message(), DataProcessingError);
        // Kind Database, where bad typing gives kind Input.
        QCOMPARE(done.error().kind, ErrorKind::Database);
        QCOMPARE(staffRows(db()), (QStringList{Li, Zhang}));
    }
};

QTEST_GUILESS_MAIN(TestStaffRecords)
#include "tst_staffrecords.moc"
