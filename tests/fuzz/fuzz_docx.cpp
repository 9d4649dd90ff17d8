// Word contracts from damaged files: the reader and the filler. The first input byte chooses the
// form of the rest: even, the file's own bytes (a package, truncated or garbled); odd, the XML of
// the body, the styles and a header, separated by NUL bytes, stored in a well-formed package so
// that the parts themselves are exercised. Reading keeps the document as it was on failure;
// filling keeps an earlier output file on failure, writes a package with the body on success
// (one the reader shows when it showed the template), and never leaves a temporary file behind.

#include "FuzzCheck.h"

#include "DocxFixture.h"

#include "contracts/DocxDocument.h"
#include "contracts/DocxFiller.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

QString folder()
{
    static const QTemporaryDir dir(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/zuva-fuzz-XXXXXX"_s
                                                                : QDir::tempPath() + u"/zuva-fuzz-XXXXXX"_s);
    return dir.path();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const DocxFiller::Values Values{
    {u"【甲方】"_s, u"张三\r\n李四\t（乙）"_s},
    {u"【金额】"_s, u"【甲方】壹万元\u0001"_s},
    {u"[编号]"_s, u" 57 "_s},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;qt.*=false");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString templatePath = folder() + u"/template.docx"_s;
    const QString outputPath = folder() + u"/output.docx"_s;
    QFile::remove(templatePath);
    if (input.byte() % 2 == 0) {
        FUZZ_CHECK(writeFile(templatePath, input.rest()), templatePath);
    } else {
        const QList<QByteArray> parts = input.rest().split('\0');
        DocxFixture::Members members = DocxFixture::package(parts.value(0), parts.value(2), QByteArray());
        for (auto &[name, bytes] : members) {
            if (name == u"word/styles.xml"_s)
                bytes = parts.value(1);
        }
        FUZZ_CHECK(DocxFixture::write(templatePath, members), templatePath);
    }

    QTextDocument document;
    document.setPlainText(u"原有内容"_s);
    const Status loaded = DocxDocument::load(templatePath, document);
    if (!loaded.ok()) {
        FUZZ_CHECK(document.toPlainText() == u"原有内容"_s, loaded.message());
        FUZZ_CHECK(loaded.message().startsWith(u"合同文件已损坏"_s), loaded.message());
    }

    const QByteArray earlier = "earlier contract";
    FUZZ_CHECK(writeFile(outputPath, earlier), outputPath);
    const Status filled = DocxFiller::fill(templatePath, outputPath, Values);
    if (filled.ok()) {
        const DocxFixture::Archive archive = DocxFixture::open(outputPath);
        FUZZ_CHECK(archive && zip_name_locate(archive.get(), "word/document.xml", 0) >= 0, u"unreadable output"_s);
        // A template that could be shown gives a contract that can be shown.
        if (loaded.ok()) {
            const Status shown = DocxDocument::load(outputPath, document);
            FUZZ_CHECK(shown.ok(), shown.error().detail);
        }
    } else {
        FUZZ_CHECK(fileBytes(outputPath) == earlier, filled.message());
        FUZZ_CHECK(filled.message().startsWith(u"合同模板文件已损坏"_s), filled.message());
    }
    const QStringList left = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    FUZZ_CHECK(left == (QStringList{u"output.docx"_s, u"template.docx"_s}), left.join(u", "_s));
    return 0;
}
