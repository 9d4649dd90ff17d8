/*
 * Tests CompanyRecord, which keeps the company's details in the companyinfo table. load reads the
 * stored row, or gives an empty Company when there is none. save checks the four typed fields,
 * then replaces every stored row with one row holding them as typed. init gives each test its own
 * TestDatabase and cleanup destroys it, so rows never carry over from one test to the next. Stored
 * rows are compared through companyRows, which gives each row as its four fields joined with '|'.
 */
#include "StaffRows.h"

#include "admin/CompanyRecord.h"
#include "data/Failure.h"
#include "data/RowEditor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Company = CompanyRecord::Company;

// The same four fields that addCompany writes in the refusal tests, so comparing against it shows
// the old row survived untouched.
const QString Stored = u"旧婚庆|旧地址|老王|010-1"_s;

// Writes through RowEditor instead of CompanyRecord, so setup skips save's checks and can leave
// several rows, which save itself never leaves.
void addCompany(TDataModule1 &db, const Company &company)
{
    const Status added = RowEditor::append(db, u"companyinfo"_s)
                             .set({{u"公司名称"_s, company.name},
                                   {u"公司地址"_s, company.address},
                                   {u"联系人"_s, company.contact},
                                   {u"电话"_s, company.phone}})
                             .post();
    // qFatal stops the whole run, so no test goes on without the row its expectations assume.
    if (!added)
        qFatal("cannot add the company row");
}

} // namespace

// Registration lets QTest carry Company in data columns and hand it back through QFETCH.
Q_DECLARE_METATYPE(CompanyRecord::Company)

class TestCompanyRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Dereferences m_fixture, so it may only be called between init and cleanup.
    TDataModule1 &db() { return m_fixture->db(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    // An empty table is not an error: load succeeds with a default Company. Columns that were
    // never set come back as empty texts beside the one that was.
    void loadReadsTheRowOrNothing()
    {
        CompanyRecord company(db());
        const Result<Company> none = company.load();
        QVERIFY(none);
        QCOMPARE(*none, Company{});

        QVERIFY(RowEditor::append(db(), u"companyinfo"_s).set(u"公司名称"_s, u"喜洋洋"_s).post());
        const Result<Company> partial = company.load();
        QVERIFY(partial);
        QCOMPARE(*partial, (Company{u"喜洋洋"_s, u""_s, u""_s, u""_s}));
    }

    // Every stored row (there may be several, written elsewhere) gives way to the one typed, kept
    // as typed: blanks around a text stay, 40 characters fit, quotes are only text.
    void saveReplacesTheRow_data()
    {
        QTest::addColumn<Company>("typed");
        QTest::addColumn<QString>("row");
        QTest::newRow("plain") << Company{u"喜洋洋婚庆"_s, u"北京市东城区"_s, u"王芳"_s, u"010-88886666"_s}
                               << u"喜洋洋婚庆|北京市东城区|王芳|010-88886666"_s;
        QTest::newRow("untrimmed") << Company{u" 喜洋洋 "_s, u"东城 "_s, u" 王芳"_s, u"010 "_s}
                                   << u" 喜洋洋 |东城 | 王芳|010 "_s;
        const QString forty(CompanyRecord::MaxLength, u'婚');
        QTest::newRow("40 characters") << Company{forty, forty, forty, forty}
                                       << QStringList{forty, forty, forty, forty}.join(u'|');
        QTest::newRow("quotes") << Company{u"O'Neil \"婚庆\""_s, u"50%"_s, u"a'b"_s, u"1_2"_s}
                                << u"O'Neil \"婚庆\"|50%|a'b|1_2"_s;
    }
    // Two rows are stored before the save, so the single-row result shows that save removes all of
    // them, not only the first.
    void saveReplacesTheRow()
    {
        QFETCH(Company, typed);
        QFETCH(QString, row);
        addCompany(db(), {u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s});
        addCompany(db(), {u"另一行"_s, u"地址"_s, u"某人"_s, u"2"_s});
        CompanyRecord company(db());
        const Status saved = company.save(typed);
        QVERIFY2(saved, qPrintable(saved.message()));
        QCOMPARE(companyRows(db()), QStringList{row});
        const Result<Company> loaded = company.load();
        QVERIFY(loaded);
        QCOMPARE(*loaded, typed);
    }

    // "name blank" and "contact blank" show that text made only of blanks counts as missing,
    // although save keeps the blanks around real text. 41 characters is one over MaxLength, whose
    // 40 characters save accepts, so the limit is inclusive.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<Company>("typed");
        QTest::addColumn<QString>("message");
        const Company full{u"喜洋洋"_s, u"东城"_s, u"王芳"_s, u"010"_s};
        QTest::newRow("all empty") << Company{} << CompanyRecord::FieldsMissing;
        QTest::newRow("name blank") << Company{u"  "_s, full.address, full.contact, full.phone}
                                    << CompanyRecord::FieldsMissing;
        QTest::newRow("address empty") << Company{full.name, u""_s, full.contact, full.phone}
                                       << CompanyRecord::FieldsMissing;
        QTest::newRow("contact blank") << Company{full.name, full.address, u"\t"_s, full.phone}
                                       << CompanyRecord::FieldsMissing;
        QTest::newRow("phone empty") << Company{full.name, full.address, full.contact, u""_s}
                                     << CompanyRecord::FieldsMissing;
        QTest::newRow("41 characters") << Company{QString(41, u'婚'), full.address, full.contact, full.phone}
                                       << CompanyRecord::FieldTooLong;
    }
    void badInputWritesNothing()
    {
        QFETCH(Company, typed);
        QFETCH(QString, message);
        addCompany(db(), {u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s});
        const Status saved = CompanyRecord(db()).save(typed);
        QVERIFY(!saved);
        QCOMPARE(saved.message(), message);
        // Kind Input separates refused typing from a database failure, which
        // aFailedAppendKeepsTheOldRow checks as a different message.
        QCOMPARE(saved.error().kind, ErrorKind::Input);
        QCOMPARE(companyRows(db()), QStringList{Stored});
    }

    // The old row is deleted and the new one appended together: a refused append keeps the old row.
    void aFailedAppendKeepsTheOldRow()
    {
        addCompany(db(), {u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s});
        QVERIFY(refuse(*m_fixture, u"insert"_s, u"companyinfo"_s));
        const Status saved = CompanyRecord(db()).save({u"喜洋洋"_s, u"东城"_s, u"王芳"_s, u"010"_s});
        QVERIFY(!saved);
        // The refused insert reaches the caller as DataProcessingError rather than as one of
        // CompanyRecord's own messages.
        QCOMPARE(saved.message(), DataProcessingError);
        QCOMPARE(companyRows(db()), QStringList{Stored});
    }
};

// Builds a main that runs every private slot in declaration order, with init and cleanup around
// each, without a GUI application.
QTEST_GUILESS_MAIN(TestCompanyRecord)
#include "tst_companyrecord.moc"
