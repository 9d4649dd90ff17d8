#include "DocxFixture.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "contracts/ContractGeneration.h"
#include "contracts/ContractKinds.h"
#include "contracts/ContractTemplates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order number shared by the row made in init and every generate call; it shows up in the
// expected folder name as 定单57.
const qint64 OrderNo = 57;
// Wedding date of the order; generate files its output under pact/ followed by this date in ISO
// form, 2026-10-03.
const QDate Wedding(2026, 10, 3);
const QDate Today(2026, 5, 1);

// The text of every XML part of the package, tags removed.
QString documentText(const QString &path)
{
    // An archive that fails to open yields an empty string, which the callers' isEmpty and
    // contains checks then reject.
    const DocxFixture::Archive archive = DocxFixture::open(path);
    if (!archive)
        return {};
    QString text;
    // Only parts under word/ that end in .xml are read, so content types and .rels relationship
    // parts are left out of the text.
    for (const QString &name : DocxFixture::names(archive.get())) {
        // The regular expression drops every tag but leaves entities such as &amp; as written.
        if (name.startsWith(u"word/"_s) && name.endsWith(u".xml"_s))
            text +=
                QString::fromUtf8(DocxFixture::member(archive.get(), name)).remove(QRegularExpression(u"<[^>]*>"_s));
    }
    return text;
}

} // namespace

class TestContractGeneration : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Each test gets its own temporary folder, so pact files from one test are never seen by the
    // next.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_appFolder;
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        m_home = std::make_unique<QTemporaryDir>();
        // The trailing slash lets paths be formed by plain concatenation, as in m_appFolder +
        // "pact/...".
        m_appFolder = m_home->path() + u'/';
        // Templates must exist before generate runs; missingTemplateIsRefused deletes one of them
        // afterwards.
        const Status written = ContractTemplates::writeAll(m_appFolder + u"template"_s);
        QVERIFY2(written.ok(), qPrintable(written.message()));
        // The signed amount 10001 and the two lines (800 and 400) are the values the tests later
        // look for in the generated text.
        addOrder(db(), {.orderNo = OrderNo,
                        .shop = u"01"_s,
                        .state = u"生效"_s,
                        .groom = u"张三"_s,
                        .bride = u"李四"_s,
                        .wedding = Wedding.toString(Qt::ISODate),
                        .time = u"10:30:00"_s,
                        .signedAmount = 10001});
        const LineRow line{.orderNo = OrderNo, .quantity = 1};
        addLine(db(), {.lineNo = 1, .category = u"化妆"_s, .name = u"新娘妆"_s, .total = 800}, line);
        addLine(db(), {.lineNo = 2, .category = u"车队"_s, .detail = u"随车"_s, .name = u"奥迪A6黑"_s, .total = 400},
                line);
    }
    void cleanup()
    {
        m_fixture.reset();
        m_home.reset();
    }

    void everyKindIsFilledCompletely_data()
    {
        QTest::addColumn<QString>("code");
        // One data row per kind, named after its template base name, so a failure names the
        // contract.
        for (const ContractKind &kind : ContractKinds::all())
            QTest::newRow(qPrintable(kind.templateBaseName)) << kind.code;
    }
    void everyKindIsFilledCompletely()
    {
        QFETCH(QString, code);
        const ContractKind &kind = *ContractKinds::byCode(code);
        QList<double> progress;
        // The callback records each progress fraction; the test needs at least one, and the last
        // must be exactly 1.0.
        const Result<QString> path = ContractGeneration::generate(db(), m_appFolder, kind, OrderNo, Wedding, m_clock,
                                                                  [&progress](double done) { progress << done; });
        QVERIFY2(path.ok(), qPrintable(path.message()));
        // The path is the app folder, pact, the wedding date, 定单 with the order number and the
        // kind's output suffix, e.g. pact/2026-10-03/定单57-婚礼庆典合同.docx for kind 6.
        QCOMPARE(*path, m_appFolder + u"pact/2026-10-03/定单57"_s + kind.outputSuffix());
        QVERIFY(QFileInfo(*path).isFile());
        const QString text = documentText(*path);
        QVERIFY(!text.isEmpty());
        // Any bracketed run of one to twelve non-bracket characters, such as [abc], counts as a
        // placeholder left unfilled; the match is printed on failure.
        const QRegularExpressionMatch left = QRegularExpression(u"\\[[^\\]\\[]{1,12}\\]"_s).match(text);
        QVERIFY2(!left.hasMatch(), qPrintable(left.captured()));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
    }

    void valuesReachTheDocument()
    {
        const Result<QString> path =
            ContractGeneration::generate(db(), m_appFolder, *ContractKinds::byCode(u"6"_s), OrderNo, Wedding, m_clock);
        QVERIFY(path.ok());
        const QString text = documentText(*path);
        // 5000.5 equals 10001 / 2, and 壹万零壹元 is 10001 written in Chinese capital numerals, so both
        // figures tie back to the order made in init.
        QVERIFY(text.contains(u"5000.5"_s));
        QVERIFY(text.contains(u"壹万零壹元"_s));
    }

    void regeneratingReplacesTheFile()
    {
        const ContractKind &kind = *ContractKinds::byCode(u"1"_s);
        // outputPath is asked first so that the stale file sits exactly where generate will write.
        const QString path = ContractGeneration::outputPath(m_appFolder, Wedding, OrderNo, kind);
        QDir().mkpath(QFileInfo(path).path());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Three plain bytes are not a zip, so documentText on them would be empty; finding line
        // text afterwards shows the file was replaced.
        old.write("old");
        old.close();
        const Result<QString> generated =
            ContractGeneration::generate(db(), m_appFolder, kind, OrderNo, Wedding, m_clock);
        QVERIFY(generated.ok());
        QVERIFY(documentText(path).contains(u"新娘妆"_s) || documentText(path).contains(u"800"_s));
        // A single file in the date folder shows that generate left no temporary file or second
        // copy beside the result.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 1);
    }

    void missingTemplateIsRefused()
    {
        const ContractKind &kind = *ContractKinds::byCode(u"2"_s);
        // The removal must succeed for the check to mean anything; generate then has to fail
        // before creating any output file.
        QVERIFY(QFile::remove(ContractGeneration::templatePath(m_appFolder, kind)));
        const Result<QString> path = ContractGeneration::generate(db(), m_appFolder, kind, OrderNo, Wedding, m_clock);
        QVERIFY(!path.ok());
        QVERIFY2(path.message().startsWith(u"找不到合同模板"_s), qPrintable(path.message()));
        QVERIFY(!QFileInfo::exists(ContractGeneration::outputPath(m_appFolder, Wedding, OrderNo, kind)));
    }

    void unwritablePactIsRefused()
    {
        // pact is a file here, so no folder can be made beneath it.
        QFile blocker(m_appFolder + u"pact"_s);
        // Opening for writing creates an empty file named pact where the folder would go.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Result<QString> path =
            ContractGeneration::generate(db(), m_appFolder, *ContractKinds::byCode(u"3"_s), OrderNo, Wedding, m_clock);
        QVERIFY(!path.ok());
        QVERIFY2(path.message().startsWith(u"无法创建合同文件夹"_s), qPrintable(path.message()));
    }

    void oneShotCeremonyIsNamedAfterTheCouple()
    {
        // generateCeremony takes the couple's names directly instead of a kind and a wedding date.
        const Result<QString> path = ContractGeneration::generateCeremony(
            db(), m_appFolder, OrderNo, {.groom = u"张/三"_s, .bride = u"李四"_s}, m_clock);
        QVERIFY2(path.ok(), qPrintable(path.message()));
        // The folder date is the clock's 2026-05-01, and the slash in the groom's name becomes an
        // underscore so the name stays a single file name.
        QCOMPARE(*path, m_appFolder + u"pact/2026-05-01/新郎-张_三 新娘-李四-婚礼庆典合同.docx"_s);
        QVERIFY(documentText(*path).contains(u"5000.5"_s));
    }
};

QTEST_GUILESS_MAIN(TestContractGeneration)
#include "tst_contractgeneration.moc"
