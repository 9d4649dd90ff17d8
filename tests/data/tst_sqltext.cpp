#include "SourceScan.h"

#include "data/Query.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt takes only [A-Za-z0-9_] as placeholder characters: ":定单号" binds nothing and the statement
// fails at run time. This scan keeps such placeholders out of every SQL text in the sources.
class TestSqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noNonAsciiPlaceholders()
    {
        const QString sources = qEnvironmentVariable("ZUVA_SOURCE_DIR") + u"/src"_s;
        QVERIFY2(QFileInfo(sources).isDir(), qPrintable(sources));
        static const QRegularExpression sqlWord(u"\\b(select|insert|update|delete)\\b"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        QStringList offenders;
        const QList<SourceFile> files = SourceFile::readTree(sources);
        for (const SourceFile &file : files) {
            for (const SourceFile::Literal &literal : file.literals) {
                if (sqlWord.match(literal.text).hasMatch() && Query::hasNonAsciiPlaceholder(literal.text))
                    offenders << u"%1:%2: %3"_s.arg(file.path).arg(literal.line).arg(literal.text);
            }
        }
        QVERIFY(files.size() > 20);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
