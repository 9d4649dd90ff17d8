/*
 * Pins down TIniFile32's rules for reading and writing, byte for byte, together with AppConfig's
 * default flag.ini and its empty-folder test. Each table row writes raw bytes to test.ini in a
 * temporary folder that lives as long as the test object, then reads one value or writes one value
 * and compares the whole file. Section names match in any case, keys only in their exact case.
 * Empty or blank values read as the default, and a line that is not understood is kept byte for
 * byte when the file is written.
 */
#include "app/AppConfig.h"
#include "app/TIniFile32.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray &content)
    {
        // Every row reuses the same file name; Truncate makes sure only this row's bytes are in
        // it.
        const QString path = m_dir.filePath(u"test.ini"_s);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private Q_SLOTS:
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QByteArray skin = "[data]\nskinfile=3\n";
        // Used with sizeof minus one, so the embedded zero byte stays in the content instead of
        // ending it as a C string would.
        static constexpr char binaryLines[] = "\x01\xff\xfe junk\n[a]\nnoise\n\x00\x02\nk=v\n";
        QTest::newRow("plain") << skin << u"data"_s << u"skinfile"_s << u"3"_s;
        QTest::newRow("section in any case") << skin << u"DATA"_s << u"skinfile"_s << u"3"_s;
        // Key names match only in their exact case, so SKINFILE misses and the default comes back.
        QTest::newRow("key case matters") << skin << u"data"_s << u"SKINFILE"_s << u"dflt"_s;
        QTest::newRow("empty value reads as default")
            << QByteArray("[data]\nskinfile=\n") << u"data"_s << u"skinfile"_s << u"dflt"_s;
        QTest::newRow("blank value reads as default")
            << QByteArray("[data]\nskinfile=   \n") << u"data"_s << u"skinfile"_s << u"dflt"_s;
        QTest::newRow("value keeps later =") << QByteArray("[a]\nurl=x=1;y=2\n") << u"a"_s << u"url"_s << u"x=1;y=2"_s;
        QTest::newRow("blanks around key and value")
            << QByteArray("[a]\n  k  =  v w  \n") << u"a"_s << u"k"_s << u"v w"_s;
        // A line with blanks around its brackets is not a section header, so k belongs to no
        // section [a].
        QTest::newRow("blanks around brackets defeat section")
            << QByteArray(" [a] \nk=v\n") << u"a"_s << u"k"_s << u"dflt"_s;
        QTest::newRow("missing section") << skin << u"other"_s << u"skinfile"_s << u"dflt"_s;
        QTest::newRow("key of next section not seen") << QByteArray("[a]\n[b]\nk=v\n") << u"a"_s << u"k"_s << u"dflt"_s;
        // The first k= wins even though it is empty, so the default comes back rather than 2.
        QTest::newRow("first key wins, even when empty")
            << QByteArray("[a]\nk=\nk=2\n") << u"a"_s << u"k"_s << u"dflt"_s;
        // [a] and [A] name the same section and only the first one is searched, so k under [A] is
        // never found.
        QTest::newRow("first matching section only") << QByteArray("[a]\n[A]\nk=v\n") << u"a"_s << u"k"_s << u"dflt"_s;
        QTest::newRow("CRLF line ends") << QByteArray("[a]\r\nk=v\r\n") << u"a"_s << u"k"_s << u"v"_s;
        QTest::newRow("garbage and binary lines skipped")
            << QByteArray(binaryLines, sizeof binaryLines - 1) << u"a"_s << u"k"_s << u"v"_s;
        QTest::newRow("Chinese value") << QByteArray("[mediafolder]\npath=/媒体/服务\n") << u"mediafolder"_s
                                       << u"path"_s << u"/媒体/服务"_s;
        QTest::newRow("empty file") << QByteArray() << u"a"_s << u"k"_s << u"dflt"_s;
    }
    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TIniFile32 ini(write(content));
        QCOMPARE(ini.ReadString(section, key, u"dflt"_s), expected);
    }

    void missingFileReadsDefaults()
    {
        const TIniFile32 ini(m_dir.filePath(u"none.ini"_s));
        QCOMPARE(ini.ReadString(u"data"_s, u"skinfile"_s, u"1"_s), u"1"_s);
        // Reading a missing file returns defaults and does not create the file.
        QVERIFY(!QFile::exists(m_dir.filePath(u"none.ini"_s)));
    }

    void writeString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("replace in section of other case")
            << QByteArray("[Server]\nip=1\nport=2\n") << u"server"_s << u"ip"_s << u"9"_s
            << QByteArray("[Server]\nip=9\nport=2\n");
        // z=3 is inserted after the blank line that ends [a], directly before the [b] header.
        QTest::newRow("new key goes before next section") << QByteArray("[a]\nx=1\n\n[b]\ny=2\n") << u"a"_s << u"z"_s
                                                          << u"3"_s << QByteArray("[a]\nx=1\n\nz=3\n[b]\ny=2\n");
        QTest::newRow("new key at end of last section")
            << QByteArray("[a]\nx=1\n") << u"a"_s << u"z"_s << u"3"_s << QByteArray("[a]\nx=1\nz=3\n");
        // A new section is appended after a blank line, with its header followed by the key.
        QTest::newRow("new section appended after an empty line")
            << QByteArray("[a]\nx=1\n") << u"b"_s << u"k"_s << u"v"_s << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
        // An empty key adds only the section header, and changes nothing when the section already
        // exists.
        QTest::newRow("empty key adds only the section")
            << QByteArray("[a]\n") << u"b"_s << QString() << u"v"_s << QByteArray("[a]\n\n[b]\n");
        QTest::newRow("empty key in existing section changes nothing")
            << QByteArray("[a]\nx=1\n") << u"a"_s << QString() << u"v"_s << QByteArray("[a]\nx=1\n");
        QTest::newRow("key case differs: new line")
            << QByteArray("[a]\nip=1\n") << u"a"_s << u"IP"_s << u"2"_s << QByteArray("[a]\nip=1\nIP=2\n");
        QTest::newRow("garbage lines kept byte for byte")
            << QByteArray("\xff\xfe\x01\n[a]\nnoise\nx=1\n") << u"a"_s << u"x"_s << u"2"_s
            << QByteArray("\xff\xfe\x01\n[a]\nnoise\nx=2\n");
        // An empty file gets the same leading blank line as any appended section:
        // "\n[data]\nskinfile=2\n".
        QTest::newRow("new file") << QByteArray() << u"data"_s << u"skinfile"_s << u"2"_s
                                  << QByteArray("\n[data]\nskinfile=2\n");
        // "[server]\r" does not name [server]; written back as it was, it still does not.
        QTest::newRow("CR CR LF line ends kept") << QByteArray("[server]\r\r\nip=1\r\r\n") << u"server"_s << u"ip"_s
                                                 << u"2"_s << QByteArray("[server]\r\r\nip=1\r\r\n\n[server]\nip=2\n");
    }
    void writeString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        const QString path = write(content);
        TIniFile32 ini(path);
        QVERIFY(ini.WriteString(section, key, value));
        QCOMPARE(read(path), expected);
        // An empty value would read back as the default, so the expected value switches to dflt.
        if (!key.isEmpty())
            QCOMPARE(TIniFile32(path).ReadString(section, key, u"dflt"_s), value.isEmpty() ? u"dflt"_s : value);
    }

    void writeToReadOnlyFileFailsAndKeepsIt()
    {
        // root ignores the read-only bit, so there the write would succeed.
        if (geteuid() == 0)
            QSKIP("root writes read-only files");
        const QString path = write("[a]\nx=1\n");
        QFile::setPermissions(path, QFile::ReadOwner);
        TIniFile32 ini(path);
        QVERIFY(!ini.WriteString(u"a"_s, u"x"_s, u"2"_s));
        QCOMPARE(read(path), QByteArray("[a]\nx=1\n"));
        // The failed write leaves both the file and what this object reads at the old value 1.
        QCOMPARE(ini.ReadString(u"a"_s, u"x"_s, QString()), u"1"_s);
    }

    void writeIntoMissingFolderFails()
    {
        TIniFile32 ini(m_dir.filePath(u"no/such/folder/x.ini"_s));
        QVERIFY(!ini.WriteString(u"a"_s, u"x"_s, u"2"_s));
        // A file that could not be written reads as missing, so the default comes back.
        QCOMPARE(ini.ReadString(u"a"_s, u"x"_s, u"dflt"_s), u"dflt"_s);
    }

    void defaultFlagIni()
    {
        QTemporaryDir dir;
        const QString folder = AppConfig::normalisedFolder(dir.path());
        QVERIFY(AppConfig::createDefaultFlagIni(folder));
        // The defaults give empty values for the server address, port and shop id, and a fixed ftp
        // name and pwd.
        QCOMPARE(read(folder + u"flag.ini"_s),
                 QByteArray("\n[server]\nip=\nport=\n\n[shop]\nid=\n\n[ftp]\nname=getmediafiles\npwd=getmediafiles\n"));
    }

    void isFolderEmpty()
    {
        QTemporaryDir dir;
        QVERIFY(AppConfig::IsFolderEmpty(dir.path()));
        // A folder that does not exist counts as empty, while a single hidden file makes a folder
        // non-empty.
        QVERIFY(AppConfig::IsFolderEmpty(dir.filePath(u"missing"_s)));
        QFile hidden(dir.filePath(u".hidden"_s));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(!AppConfig::IsFolderEmpty(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
