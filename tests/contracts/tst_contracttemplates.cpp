/*
 * Checks the six .docx templates that ContractTemplates builds, both as files written once by
 * writeAll into a temporary folder and as bytes returned by package. readPackage opens the bytes
 * in memory with libzip and keeps each member's name in stored order together with its contents.
 * parse loads members with pugixml, and texts, paragraphs and bracketed then pull out run text,
 * joined paragraph text and every [..] placeholder. The tests cover the ContractKinds table,
 * package structure, content types, relationships and placeholders, the company name filled into
 * each kind, byte-for-byte repeatable packing, and how writeAll overwrites files or fails.
 */
#include "contracts/ContractKinds.h"
#include "contracts/ContractTemplates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>
#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A .docx read back: its member names in stored order and the bytes of each.
struct Package {
    // Holds the last problem met while reading; empty means every member was read in full and
    // deflated.
    QString error;
    // Stored order matters: the test requires [Content_Types].xml to be the first member.
    QStringList names;
    QHash<QString, QByteArray> members;

    bool has(const QString &name) const { return members.contains(name); }
};

Package readPackage(const QByteArray &bytes)
{
    Package package;
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the buffer, which stays owned by bytes while the
    // archive is open inside this function.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS asks libzip to check the archive's consistency on open, so a malformed package
    // fails here.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        package.error = QString::fromUtf8(zip_error_strerror(&error));
        // A source that was never taken over by an archive is still the caller's to free.
        zip_source_free(source);
        zip_error_fini(&error);
        return package;
    }
    zip_error_fini(&error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        // The buffer is sized from the entry's stated size; a short or failed read leaves part of
        // it unset, and the check below flags it.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const zip_int64_t read = file ? zip_fread(file, data.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        // Later errors overwrite earlier ones, so error names only the last bad member; the member
        // is stored either way.
        if (read != zip_int64_t(stat.size))
            package.error = u"cannot read "_s + name;
        // Every member must be deflate-compressed; a stored entry sets the error even if it was
        // read correctly.
        if (stat.comp_method != ZIP_CM_DEFLATE)
            package.error = u"not deflated: "_s + name;
        package.names << name;
        package.members.insert(name, data);
    }
    zip_discard(archive); // also frees the source
    return package;
}

Package readPackageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Package{u"cannot open "_s + path, {}, {}};
    return readPackage(file.readAll());
}

QString parse(const QByteArray &bytes, pugi::xml_document &document)
{
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    // Success gives an empty string, failure pugixml's description of the parse error.
    return result ? QString() : QString::fromUtf8(result.description());
}

// The first element (in document order) that repeats an attribute name, or empty.
QString duplicatedAttribute(const pugi::xml_node &root)
{
    QString found;
    // for_each is called for each descendant node; returning false ends the traverse at the first
    // repeated name, e.g. w:rFonts@w:eastAsia for an element with two w:eastAsia attributes.
    struct Walker : pugi::xml_tree_walker {
        QString *found;
        bool for_each(pugi::xml_node &node) override
        {
            QSet<QByteArray> names;
            for (const pugi::xml_attribute &attribute : node.attributes()) {
                if (names.contains(QByteArray(attribute.name()))) {
                    *found = QString::fromUtf8(node.name()) + u'@' + QString::fromUtf8(attribute.name());
                    return false;
                }
                names.insert(QByteArray(attribute.name()));
            }
            return true;
        }
    } walker;
    walker.found = &found;
    pugi::xml_node node = root;
    node.traverse(walker);
    return found;
}

// The text of each w:t element, in document order.
QStringList texts(const pugi::xml_document &document)
{
    QStringList list;
    // pugixml's XPath matches the prefixed name w:t literally, without resolving namespaces.
    for (const pugi::xpath_node &node : document.select_nodes("//w:t"))
        list << QString::fromUtf8(node.node().text().get());
    return list;
}

// The text of each paragraph (its runs joined).
QStringList paragraphs(const pugi::xml_document &document)
{
    QStringList list;
    // Because the runs are joined, a placeholder split over two w:t elements shows up here but not
    // in texts.
    for (const pugi::xpath_node &paragraph : document.select_nodes("//w:p")) {
        QString text;
        for (const pugi::xpath_node &t : paragraph.node().select_nodes(".//w:t"))
            text += QString::fromUtf8(t.node().text().get());
        list << text;
    }
    return list;
}

QSet<QString> bracketed(const QStringList &texts)
{
    // Matches bracketed spans with no bracket inside, empty [] included; "a[x]b[y]" yields [x] and
    // [y].
    static const QRegularExpression pattern(u"\\[[^\\[\\]]*\\]"_s);
    QSet<QString> found;
    for (const QString &text : texts) {
        for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
            found.insert(match.captured());
    }
    return found;
}

QStringList sorted(const QSet<QString> &set)
{
    // A QSet has no fixed order, so sets are compared as sorted lists, which also print readably
    // on failure.
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace

class TestContractTemplates : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_folder;

private Q_SLOTS:
    // Templates are written once for the whole test case; m_work keeps the folder alive as long as
    // the test object lives.
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_folder = m_work.filePath(u"template"_s);
        const Status written = ContractTemplates::writeAll(m_folder);
        QVERIFY2(written.ok(), qPrintable(written.error().detail));
    }

    void kindsTable()
    {
        const QList<ContractKind> &kinds = ContractKinds::all();
        // Kinds come in code order 1 to 6, and each row of expected gives the button, column,
        // template base name and placeholder count.
        QCOMPARE(kinds.size(), 6);
        const struct {
            const char *button, *column, *base;
            int placeholders;
        } expected[] = {
            {"btnhzht", "化妆合同", "附件二-化妆服务约定", 11},     {"btnsxht", "摄像合同", "附件三-摄像服务约定", 10},
            {"btnsyht", "摄影合同", "附件三-摄影服务约定", 8},      {"btnhcht", "婚车合同", "附件一-婚车使用约定", 16},
            {"btnqtht", "其他合同", "附件四-其他服务项目约定", 40}, {"btnqdht", "婚庆合同", "婚礼庆典合同", 24},
        };
        for (int i = 0; i < 6; ++i) {
            const ContractKind &kind = kinds.at(i);
            QCOMPARE(kind.code, QString::number(i + 1));
            // byCode must return the very object held in all(), compared by address.
            QCOMPARE(ContractKinds::byCode(kind.code), &kind);
            QCOMPARE(kind.button, QString::fromUtf8(expected[i].button));
            QCOMPARE(kind.column, QString::fromUtf8(expected[i].column));
            QCOMPARE(kind.templateFileName(), QString::fromUtf8(expected[i].base) + u".docx"_s);
            // The output suffix is the base name with a leading dash, e.g. -婚礼庆典合同.docx for kind
            // 6.
            QCOMPARE(kind.outputSuffix(), u"-"_s + QString::fromUtf8(expected[i].base) + u".docx"_s);
            QCOMPARE(kind.placeholders.size(), expected[i].placeholders);
            // Placeholder names are distinct: the set has as many members as the list.
            QCOMPARE(QSet<QString>(kind.placeholders.begin(), kind.placeholders.end()).size(),
                     kind.placeholders.size());
        }
        QCOMPARE(ContractKinds::byCode(u"7"_s), nullptr);
        QCOMPARE(ContractKinds::byCode(QString()), nullptr);
        // writeAll leaves exactly one file per kind and nothing else.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 6);
    }

    void packageIsValid_data()
    {
        QTest::addColumn<QString>("code");
        for (const ContractKind &kind : ContractKinds::all())
            QTest::newRow(qPrintable(kind.templateBaseName)) << kind.code;
    }
    void packageIsValid()
    {
        QFETCH(QString, code);
        const ContractKind &kind = *ContractKinds::byCode(code);
        const Package package = readPackageFile(QDir(m_folder).filePath(kind.templateFileName()));
        QVERIFY2(package.error.isEmpty(), qPrintable(package.error));
        QCOMPARE(package.names.value(0), u"[Content_Types].xml"_s);
        for (const QString &name : {u"_rels/.rels"_s, u"word/document.xml"_s, u"word/_rels/document.xml.rels"_s,
                                    u"word/styles.xml"_s, u"word/header1.xml"_s, u"word/footer1.xml"_s})
            QVERIFY2(package.has(name), qPrintable(name));

        // Every member is well-formed XML without a repeated attribute.
        QHash<QString, std::shared_ptr<pugi::xml_document>> xml;
        for (const QString &name : package.names) {
            // Documents are kept as shared pointers so the later checks can look up any parsed
            // member by name.
            auto document = std::make_shared<pugi::xml_document>();
            const QString error = parse(package.members.value(name), *document);
            QVERIFY2(error.isEmpty(), qPrintable(name + u": "_s + error));
            const QString duplicate = duplicatedAttribute(*document);
            QVERIFY2(duplicate.isEmpty(), qPrintable(name + u": "_s + duplicate));
            xml.insert(name, document);
        }

        // Content types cover every part, and name no part that is missing.
        const pugi::xml_node types = xml.value(u"[Content_Types].xml"_s)->child("Types");
        QSet<QString> defaults, overrides;
        for (const pugi::xml_node &entry : types.children("Default"))
            defaults.insert(QString::fromUtf8(entry.attribute("Extension").value()));
        for (const pugi::xml_node &entry : types.children("Override")) {
            const QString part = QString::fromUtf8(entry.attribute("PartName").value());
            // PartName begins with a slash, which mid(1) removes to match the stored member name.
            QVERIFY2(package.has(part.mid(1)), qPrintable(part));
            overrides.insert(part.mid(1));
        }
        QVERIFY(defaults.contains(u"rels"_s));
        QVERIFY(overrides.contains(u"word/document.xml"_s));
        for (const QString &name : package.names) {
            if (name != "[Content_Types].xml"_L1)
                QVERIFY2(overrides.contains(name) || defaults.contains(name.section(u'.', -1)), qPrintable(name));
        }

        // Every relationship points at a stored part, and every id the document uses is declared.
        const auto targets = [&](const QString &rels, const QString &base) {
            QHash<QString, QString> byId;
            for (const pugi::xml_node &rel : xml.value(rels)->child("Relationships").children("Relationship")) {
                // Targets are relative to the part that owns the relationships: the package root
                // for _rels/.rels and word/ for the document's, so header1.xml resolves to
                // word/header1.xml.
                const QString target = QDir::cleanPath(base + QString::fromUtf8(rel.attribute("Target").value()));
                byId.insert(QString::fromUtf8(rel.attribute("Id").value()), target);
            }
            return byId;
        };
        const QHash<QString, QString> root = targets(u"_rels/.rels"_s, QString());
        QVERIFY(root.values().contains(u"word/document.xml"_s));
        const QHash<QString, QString> documentRels = targets(u"word/_rels/document.xml.rels"_s, u"word/"_s);
        for (const QString &target : root.values() + documentRels.values())
            QVERIFY2(package.has(target), qPrintable(target));
        const pugi::xml_document &document = *xml.value(u"word/document.xml"_s);
        int references = 0;
        // Any element carrying r:id must name a relationship declared in
        // word/_rels/document.xml.rels.
        for (const pugi::xpath_node &node : document.select_nodes("//*[@r:id]")) {
            QVERIFY(documentRels.contains(QString::fromUtf8(node.node().attribute("r:id").value())));
            ++references;
        }
        QCOMPARE(references, 2); // header and footer

        // Exactly the kind's placeholders, each whole within one run's text.
        const QSet<QString> wanted(kind.placeholders.begin(), kind.placeholders.end());
        // Comparing run texts and joined paragraphs with the kind's list proves every placeholder
        // is present, none is extra, and none is split across runs.
        QCOMPARE(sorted(bracketed(texts(document))), sorted(wanted));
        QCOMPARE(sorted(bracketed(paragraphs(document))), sorted(wanted));
        for (const QString &name : {u"word/header1.xml"_s, u"word/footer1.xml"_s})
            QVERIFY(bracketed(texts(*xml.value(name))).isEmpty());

        // The Chinese font is declared for East Asian text, so no reader falls back to a Latin one.
        const pugi::xml_node fonts =
            xml.value(u"word/styles.xml"_s)->select_node("/w:styles/w:docDefaults/w:rPrDefault/w:rPr/w:rFonts").node();
        QCOMPARE(QString::fromUtf8(fonts.attribute("w:eastAsia").value()), u"宋体"_s);

        // The page numbers come from fields.
        const QString footer = QString::fromUtf8(package.members.value(u"word/footer1.xml"_s));
        // The footer is searched as raw XML for the PAGE and NUMPAGES field instructions.
        QVERIFY(footer.contains(u"w:instr=\" PAGE \""_s));
        QVERIFY(footer.contains(u"w:instr=\" NUMPAGES \""_s));
    }

    void companyNamesTheServiceParty_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("shown");
        // With no company, the party line ends in fourteen ideographic spaces (U+3000) as a blank.
        QTest::newRow("none: a blank to fill in") << QString() << QString(14, QChar(0x3000));
        QTest::newRow("plain") << u"喜洋洋婚庆服务有限公司"_s << u"喜洋洋婚庆服务有限公司"_s;
        // Surrounding spaces are trimmed, XML special characters come back intact after parsing,
        // and %TITLE% stays literal instead of being taken as a marker.
        QTest::newRow("markup characters")
            << u"  A&B \"婚礼\" <工作室> %TITLE% "_s << u"A&B \"婚礼\" <工作室> %TITLE%"_s;
    }
    void companyNamesTheServiceParty()
    {
        QFETCH(QString, company);
        QFETCH(QString, shown);
        for (const ContractKind &kind : ContractKinds::all()) {
            // package builds each kind's bytes in memory with the given company and writes no
            // file.
            const Result<QByteArray> docx = ContractTemplates::package(kind, company);
            QVERIFY2(docx.ok(), qPrintable(docx.error().detail));
            const Package package = readPackage(*docx);
            QVERIFY2(package.error.isEmpty(), qPrintable(package.error));
            pugi::xml_document document, header;
            QVERIFY(parse(package.members.value(u"word/document.xml"_s), document).isEmpty());
            QVERIFY(parse(package.members.value(u"word/header1.xml"_s), header).isEmpty());

            const QStringList lines = paragraphs(document);
            // Exactly one paragraph contains the party line followed by the shown name, and no
            // %PARTY_B% marker is left anywhere.
            QVERIFY2(lines.filter(u"乙方（服务方）："_s + shown).size() == 1, qPrintable(kind.templateBaseName));
            QVERIFY(!lines.join(u'\n').contains(u"%PARTY_B%"_s));
            const QStringList headerLines = paragraphs(header);
            QCOMPARE(headerLines.size(), 1);
            // The header is one paragraph: the trimmed company followed by the kind's base name,
            // or only the base name when the company is empty.
            QCOMPARE(headerLines.first(), company.trimmed() + kind.templateBaseName);
            // Placeholders are untouched by the company's text.
            const QSet<QString> wanted(kind.placeholders.begin(), kind.placeholders.end());
            // Markup characters in the company must not create or hide bracketed placeholders.
            QCOMPARE(sorted(bracketed(texts(document))), sorted(wanted));
        }
    }

    void packingIsRepeatable()
    {
        const ContractKind &kind = ContractKinds::all().constFirst();
        const Result<QByteArray> first = ContractTemplates::package(kind);
        const Result<QByteArray> second = ContractTemplates::package(kind);
        QVERIFY(first.ok() && second.ok());
        // Packing the same kind twice gives identical bytes, and the file writeAll wrote equals a
        // package made without a company argument.
        QCOMPARE(*first, *second);
        QFile file(QDir(m_folder).filePath(kind.templateFileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), *first);
    }

    void writeAllReplacesOldFiles()
    {
        // A separate folder keeps the templates shared by the other tests untouched.
        const QString folder = m_work.filePath(u"again/template"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString ceremony = QDir(folder).filePath(u"婚礼庆典合同.docx"_s);
        {
            QFile old(ceremony);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // A non-zip file with a template's name must be overwritten, not read or kept.
            old.write("an old template, not a zip");
        }
        const Status written = ContractTemplates::writeAll(folder);
        QVERIFY(written.ok());
        const Package package = readPackageFile(ceremony);
        QVERIFY2(package.error.isEmpty(), qPrintable(package.error));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 6); // no temporary file left over
    }

    void writeAllRefusesAFileInTheWay()
    {
        const QString blocker = m_work.filePath(u"blocker"_s);
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // blocker is a plain file, so no folder can be created beneath it and writeAll must report
        // failure.
        const Status written = ContractTemplates::writeAll(blocker + u"/template"_s);
        QVERIFY(!written.ok());
        QVERIFY2(written.message().startsWith(u"无法建立文件夹"_s), qPrintable(written.message()));
    }
};

QTEST_GUILESS_MAIN(TestContractTemplates)
#include "tst_contracttemplates.moc"
