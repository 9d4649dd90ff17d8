/*
 * Builds each contract kind's blank .docx template from text parts compiled into the program's
 * resources. package reads the kind's body and the fixed package parts, inserts the body and
 * substitutes the company and title markers. It then zips the parts in memory with libzip, using
 * fixed member times. writeAll runs package for every kind and writes the results into a folder.
 * The resource must be registered before the first read, which package does once, on its first
 * call.
 */
#include "ContractTemplates.h"
#include "ZipHandles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

using namespace Qt::StringLiterals;

// The sources live in a static library's resources, which the linker keeps only when referenced.
static void initTemplateResource() { Q_INIT_RESOURCE(templates); }

namespace {

// Package parts in the order they are stored; [Content_Types].xml comes first, as readers that
// sniff the package expect.
struct Part {
    // A plain C string because libzip's zip_file_add takes it as the member name.
    const char *name;
    QString resource;
};

const QList<Part> &parts()
{
    static const QList<Part> list = {
        {"[Content_Types].xml", u":/templates/package/content-types.xml"_s},
        {"_rels/.rels", u":/templates/package/rels.xml"_s},
        {"word/document.xml", u":/templates/package/document.xml"_s},
        {"word/_rels/document.xml.rels", u":/templates/package/document-rels.xml"_s},
        {"word/styles.xml", u":/templates/package/styles.xml"_s},
        {"word/settings.xml", u":/templates/package/settings.xml"_s},
        {"word/fontTable.xml", u":/templates/package/fontTable.xml"_s},
        {"word/header1.xml", u":/templates/package/header.xml"_s},
        {"word/footer1.xml", u":/templates/package/footer.xml"_s},
        {"docProps/core.xml", u":/templates/package/core.xml"_s},
        {"docProps/app.xml", u":/templates/package/app.xml"_s},
    };
    return list;
}

// A fixed time for every member, so the same sources always give the same bytes.
constexpr time_t MemberTime = 1704067200; // 2024-01-01 00:00 UTC

QString readResource(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    // An unreadable resource gives an empty string with ok false.
    return ok ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces each %NAME% marker in one pass, so a value that itself holds a marker stays as it is.
QString substitute(const QString &text, const QHash<QString, QString> &values)
{
    static const QRegularExpression marker(u"%([A-Z_]+)%"_s);
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text)) {
        const auto value = values.constFind(match.captured(1));
        // An unknown marker is skipped without moving `from`, so it is copied unchanged with the
        // text that follows. For example, "%PARTY_B%-%X%" with only PARTY_B known becomes that
        // value followed by "-%X%".
        if (value == values.constEnd())
            continue;
        result += QStringView(text).sliced(from, match.capturedStart() - from) + *value;
        from = match.capturedEnd();
    }
    result += QStringView(text).sliced(from);
    return result;
}

QString zipMessage(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Reads back everything written into an in-memory source.
bool readSource(zip_source_t *source, QByteArray &bytes)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known before reading; a source that cannot be stated or opened counts as
    // failed.
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        return false;
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    // A short read counts as failure.
    return read == zip_int64_t(stat.size);
}

} // namespace

Result<QByteArray> ContractTemplates::package(const ContractKind &kind, const QString &company)
{
    // The static initialiser runs the registration exactly once, on the first call.
    static const bool registered = (initTemplateResource(), true);
    Q_UNUSED(registered);
    const auto failed = [&kind](const QString &detail) {
        return Error{u"无法生成合同模板：%1"_s.arg(kind.templateFileName()), detail};
    };

    bool ok = false;
    const QString body = readResource(u":/templates/%1.xml"_s.arg(kind.templateBaseName), ok);
    if (!ok)
        return failed(u"no body source for "_s + kind.templateBaseName);
    // Escaped because the value lands inside XML text; an empty or all-space company leaves
    // COMPANY empty.
    const QString escapedCompany = company.trimmed().toHtmlEscaped();
    // A blank long enough to write a company name on; ideographic spaces survive every reader.
    const QString partyB = escapedCompany.isEmpty() ? QString(14, QChar(0x3000)) : escapedCompany;

    const QHash<QString, QString> values = {
        {u"PARTY_B"_s, partyB}, {u"COMPANY"_s, escapedCompany}, {u"TITLE"_s, kind.templateBaseName.toHtmlEscaped()}};
    // All part contents are built and kept here before packing because zip_source_buffer does not
    // copy: the bytes must stay alive until zip_close has written the archive.
    QList<QByteArray> contents;
    contents.reserve(parts().size());
    for (const Part &part : parts()) {
        QString text = readResource(part.resource, ok);
        if (!ok)
            return failed(u"missing resource "_s + part.resource);
        // The body goes in before substitution, so markers inside the body are filled too.
        text.replace(u"%BODY%"_s, body);
        contents.append(substitute(text, values).toUtf8());
    }

    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory source that the archive, opened with ZIP_TRUNCATE, writes into.
    ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        const QString detail = zipMessage(&error);
        zip_error_fini(&error);
        return failed(detail);
    }
    ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        const QString detail = zipMessage(&error);
        zip_error_fini(&error);
        return failed(detail);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer.get()); // the archive releases its reference on close; the bytes are read after

    for (qsizetype i = 0; i < parts().size(); ++i) {
        const QByteArray &bytes = contents.at(i);
        zip_source_t *member = zip_source_buffer(archive.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!member)
            return failed(QString::fromUtf8(zip_strerror(archive.get())));
        const zip_int64_t index = zip_file_add(archive.get(), parts().at(i).name, member, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller, so it is freed here;
            // an added source is owned by the archive.
            zip_source_free(member);
            return failed(QString::fromUtf8(zip_strerror(archive.get())));
        }
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0
            || zip_file_set_mtime(archive.get(), zip_uint64_t(index), MemberTime, 0) != 0)
            return failed(QString::fromUtf8(zip_strerror(archive.get())));
    }
    // zip_close writes the compressed members into the buffer source; only after it succeeds are
    // the bytes complete.
    if (zip_close(archive.get()) != 0)
        return failed(QString::fromUtf8(zip_strerror(archive.get())));
    archive.release(); // closed: zip_close freed it

    QByteArray docx;
    if (!readSource(buffer.get(), docx))
        return failed(u"cannot read the packed archive back"_s);
    return docx;
}

Status ContractTemplates::writeAll(const QString &folder, const QString &company)
{
    const QDir dir(folder);
    // mkpath(".") creates the folder itself along with any missing parents, and succeeds when the
    // folder already exists.
    if (!dir.mkpath(u"."_s))
        return Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(dir.absolutePath())), u"mkpath"_s};
    for (const ContractKind &kind : ContractKinds::all()) {
        const Result<QByteArray> docx = package(kind, company);
        if (!docx)
            return docx.error();
        const QString path = dir.filePath(kind.templateFileName());
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier template intact. A failure stops the loop, keeping the kinds
        // already written.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*docx) != docx->size() || !file.commit())
            return Error{u"无法写入合同模板：%1"_s.arg(QDir::toNativeSeparators(path)), file.errorString()};
    }
    return {};
}
