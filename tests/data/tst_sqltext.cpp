#include "data/Query.h"

#include <QDirIterator>
#include <QFile>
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
        static const QRegularExpression literal(u"\"((?:[^\"\\\\]|\\\\.)*)\""_s);
        static const QRegularExpression sqlWord(u"\\b(select|insert|update|delete)\\b"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        QStringList offenders;
        int files = 0;
        QDirIterator it(sources, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            int lineNo = 0;
            for (const QByteArray &raw : file.readAll().split('\n')) {
                ++lineNo;
                const QString line = QString::fromUtf8(raw);
                for (auto match = literal.globalMatch(line); match.hasNext();) {
                    const QString text = match.next().captured(1);
                    if (sqlWord.match(text).hasMatch() && Query::hasNonAsciiPlaceholder(text))
                        offenders << u"%1:%2: %3"_s.arg(file.fileName()).arg(lineNo).arg(text);
                }
            }
        }
        QVERIFY(files > 20);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
