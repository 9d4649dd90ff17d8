/*
 * Enforces two layers in the sources by scanning their text. layerOf sorts each path under src/
 * into logic, window or neither, and offences applies that layer's rules to the includes and
 * string literals SourceFile has parsed. Logic may not include widget or window headers, and
 * windows may not include another subsystem's windows or hold SQL text. The widget header set
 * comes from the installed Qt and is built once in initTestCase before either test uses it.
 * scannerFindsOffences feeds hand-written text through SourceFile::parse and compares only
 * "path:line" locations, while sourcesKeepTheirLayers scans the real tree and requires no offences
 * at all.
 */
#include "SourceScan.h"

#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// Two layers in every subsystem: logic files (src/<subsystem>/*) never include a widget header
// or a window header, and window files (src/<subsystem>/ui/*, src/widgets/*) hold no SQL text and
// include no other subsystem's windows (the main window's registry aside).
// The build already fails on most widget includes in logic (zuva_core does not link Widgets);
// this scan also names the file and line, and covers what the build cannot see.

namespace {

// Files in Neither are exempt from every check.
enum class Layer { Logic, Window, Neither };

// `path` is relative to src/.
Layer layerOf(const QString &path)
{
    // Examples: "orders/OrderEntry.cpp" has 2 parts and is Logic, "widgets/Kit.cpp" is Window, and
    // "orders/ui/TFrmOrder.cpp" has 3 parts with "ui" second, so it is Window. "app/main.cpp" and
    // deeper paths such as "a/b/c/d.cpp" are Neither.
    const QStringList parts = path.split(u'/');
    if (parts.size() == 2)
        return parts.first() == u"widgets"_s ? Layer::Window
               : path == u"app/main.cpp"_s   ? Layer::Neither
                                             : Layer::Logic;
    if (parts.size() == 3 && parts.at(1) == u"ui"_s)
        return Layer::Window;
    return Layer::Neither;
}

// The headers only Qt Widgets provides, as installed: the QtWidgets include folder, less the
// compatibility headers that also exist in the modules the logic layer links (qaction.h is Gui).
QSet<QString> widgetHeaders()
{
    // These are the headers of the Qt installation the test runs against, so the list follows that
    // version.
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    const auto names = [&headers](const QString &module) {
        // Only files are listed. A module folder that does not exist lists nothing, so subtracting
        // it removes no names.
        const QStringList list = QDir(headers.filePath(module)).entryList(QDir::Files);
        return QSet<QString>(list.cbegin(), list.cend());
    };
    QSet<QString> widgets = names(u"QtWidgets"_s);
    // This removes every name Core, Gui or Sql also ship, such as QAction and qaction.h, which the
    // logic layer may include.
    for (const QString &module : {u"QtCore"_s, u"QtGui"_s, u"QtSql"_s})
        widgets.subtract(names(module));
    return widgets;
}

// A window include is one of four things: the QtWidgets module header or anything under
// QtWidgets/; an angled name in the installed widget set; a project path starting with widgets/ or
// ui/, or containing a /ui/ segment; or a generated ui_ form. Quoted names are not matched against
// the Qt set, so a project header sharing a Qt class name is not flagged. For example, <QImage> is
// false and "orders/ui/TFrmOrder.h" is true.
bool isWindowInclude(const SourceFile::Include &include, const QSet<QString> &widgets)
{
    const QString &name = include.name;
    if (name == u"QtWidgets"_s || name.startsWith(u"QtWidgets/"_s))
        return true;
    if (include.angled && widgets.contains(name))
        return true;
    const QString fileName = name.section(u'/', -1);
    return name.startsWith(u"widgets/"_s) || name.startsWith(u"ui/"_s) || name.contains(u"/ui/"_s)
           || fileName.startsWith(u"ui_"_s);
}

// A window reaches other subsystems' windows only through AppContext and the main window's
// registry: it includes its own subsystem's ui/ headers and the shared data/ui/ parts, nothing else.
bool isForeignWindowInclude(const QString &path, const SourceFile::Include &include)
{
    const QString &name = include.name;
    const qsizetype ui = name.indexOf(u"/ui/"_s);
    // A position of -1 means no /ui/ segment, and a position of 0 leaves no subsystem name, so
    // both pass. The main window's registry is exempt because it creates every window.
    if (include.angled || ui <= 0 || path == u"app/ui/TMainForm.cpp"_s)
        return false;
    const QString subsystem = name.left(ui);
    // In orders/ui/TFrmYudingOrder.cpp, "catalogue/ui/TFrmShow.h" yields catalogue and is foreign,
    // "data/ui/KeyFilter.h" is allowed, and "widgets/WindowKit.h" has no /ui/ and passes. For
    // widgets/AppContext.cpp the own subsystem is "widgets", so any ui/ include is foreign.
    return subsystem != u"data"_s && subsystem != path.section(u'/', 0, 0);
}

bool isSqlText(const QString &text)
{
    // The patterns are compiled once. Each needs a statement's shape, not a lone keyword:
    // select…from, insert into, update name…set, or delete from. So "update" or "from" alone does
    // not match, and case is ignored. Dots also match newlines, so a statement spread over lines
    // still matches.
    static const QList<QRegularExpression> statements = [] {
        QList<QRegularExpression> list;
        for (const QString &pattern : {u"\\bselect\\b.*\\bfrom\\b"_s, u"\\binsert\\s+into\\b"_s,
                                       u"\\bupdate\\s+\\S+.*\\bset\\b"_s, u"\\bdelete\\s+from\\b"_s})
            list << QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
        return list;
    }();
    return std::any_of(statements.cbegin(), statements.cend(),
                       [&text](const QRegularExpression &statement) { return statement.match(text).hasMatch(); });
}

// Each offence as "path:line: what".
QStringList offences(const SourceFile &file, const QSet<QString> &widgets)
{
    QStringList found;
    // Logic files check includes only, because SQL belongs there. Window files may include widget
    // headers but are checked for foreign windows and SQL. In window files, include offences are
    // listed before literal offences, in file order.
    switch (layerOf(file.path)) {
    case Layer::Logic:
        for (const SourceFile::Include &include : file.includes) {
            if (isWindowInclude(include, widgets))
                found << u"%1:%2: logic includes %3"_s.arg(file.path).arg(include.line).arg(include.name);
        }
        break;
    case Layer::Window:
        for (const SourceFile::Include &include : file.includes) {
            if (isForeignWindowInclude(file.path, include))
                found << u"%1:%2: window includes %3"_s.arg(file.path).arg(include.line).arg(include.name);
        }
        for (const SourceFile::Literal &literal : file.literals) {
            if (isSqlText(literal.text))
                found << u"%1:%2: window holds SQL \"%3\""_s.arg(file.path).arg(literal.line).arg(literal.text);
        }
        break;
    case Layer::Neither:
        break;
    }
    return found;
}

QStringList locations(const QStringList &offences)
{
    // Text up to the second colon, "path:line", is kept, so the data rows pin down places and not
    // message wording.
    QStringList list;
    for (const QString &offence : offences)
        list << offence.section(u':', 0, 1);
    return list;
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT

    QSet<QString> m_widgets;

private Q_SLOTS:
    void initTestCase()
    {
        // This runs before the data-driven tests, which read m_widgets.
        m_widgets = widgetHeaders();
        // The installed list, not a copy of it: these must be in it and Gui's QAction must not.
        for (const QString &name : {u"QWidget"_s, u"QDialog"_s, u"QMainWindow"_s, u"QTableView"_s, u"qlineedit.h"_s})
            QVERIFY2(m_widgets.contains(name), qPrintable(name));
        QVERIFY(!m_widgets.contains(u"QAction"_s));
        QVERIFY(!m_widgets.contains(u"qaction.h"_s));
    }

    void scannerFindsOffences_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // The expected list is compared in order, so its entries follow the order offences
        // produces.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("widget include in logic")
            << u"orders/OrderEntry.cpp"_s << u"#include \"OrderEntry.h\"\n\n#include <QWidget>\n#include <QString>\n"_s
            << QStringList{u"orders/OrderEntry.cpp:3"_s};
        QTest::newRow("QtWidgets/ and lower-case widget headers in logic")
            << u"data/Log.h"_s << u"#pragma once\n#include <QtWidgets/QDialog>\n#  include   <qmainwindow.h>\n"_s
            << QStringList{u"data/Log.h:2"_s, u"data/Log.h:3"_s};
        QTest::newRow("window headers of the project in logic")
            << u"catalogue/PriceTag.cpp"_s
            << u"#include \"widgets/Prompter.h\"\n#include \"orders/ui/TFrmOrder.h\"\n#include \"ui/TFrmShow.h\"\n"_s
            << QStringList{u"catalogue/PriceTag.cpp:1"_s, u"catalogue/PriceTag.cpp:2"_s, u"catalogue/PriceTag.cpp:3"_s};
        QTest::newRow("Gui and Sql headers in logic are fine")
            << u"catalogue/ThumbnailLoader.cpp"_s << u"#include <QImage>\n#include <QAction>\n#include <QSqlQuery>\n"_s
            << QStringList{};
        QTest::newRow("widget includes in a window are fine")
            << u"orders/ui/TFrmOrder.cpp"_s
            << u"#include <QtWidgets/QWidget>\n#include <QDialog>\n#include \"widgets/Prompter.h\"\n"_s
            << QStringList{};
        QTest::newRow("another subsystem's window in a window")
            << u"orders/ui/TFrmYudingOrder.cpp"_s
            << u"#include \"TFrmYudingOrder.h\"\n#include \"catalogue/ui/TFrmShow.h\"\n#include \"orders/ui/TFrmOrder.h\"\n"
               u"#include \"data/ui/KeyFilter.h\"\n#include \"widgets/WindowKit.h\"\n"_s
            << QStringList{u"orders/ui/TFrmYudingOrder.cpp:2"_s};
        QTest::newRow("the kit includes no subsystem's window")
            << u"widgets/AppContext.cpp"_s << u"#include \"admin/ui/TFrmMsgset.h\"\n"_s
            << QStringList{u"widgets/AppContext.cpp:1"_s};
        QTest::newRow("the main window's registry makes every window")
            << u"app/ui/TMainForm.cpp"_s << u"#include \"orders/ui/TFrmOrder.h\"\n#include \"admin/ui/TFrmMsgset.h\"\n"_s
            << QStringList{};
        QTest::newRow("main.cpp wires both layers")
            << u"app/main.cpp"_s << u"#include <QApplication>\n#include \"app/ui/TMainForm.h\"\n"_s << QStringList{};
        QTest::newRow("commented includes are not includes")
            << u"orders/OrderEntry.h"_s << u"// #include <QWidget>\n/* not here:\n#include <QDialog>\n*/\n"_s
            << QStringList{};
        QTest::newRow("SQL in a window literal")
            << u"orders/ui/TFrmOrder.cpp"_s
            << u"void f()\n{\n    const QString sql = u\"select 定单号 from dingdanbiao where 新郎=:g\"_s;\n}\n"_s
            << QStringList{u"orders/ui/TFrmOrder.cpp:3"_s};
        QTest::newRow("SQL over adjacent literals, each statement kind")
            << u"widgets/Kit.cpp"_s
            << u"auto a = \"INSERT \"\n         \"into zhuchibiao values (1)\";\nauto b = u\"Update zhuchibiao\"\n  "
               u"u\" set 状态='生效'\"_s;\n"
               u"auto c = QStringLiteral(\"delete  from huankuanbiao\");\nauto d = R\"(select *\nfrom x)\";\n"_s
            << QStringList{u"widgets/Kit.cpp:1"_s, u"widgets/Kit.cpp:3"_s, u"widgets/Kit.cpp:5"_s,
                           u"widgets/Kit.cpp:6"_s};
        QTest::newRow("words and comments are not SQL")
            << u"catalogue/ui/TFrmShow.cpp"_s
            << u"// select * from dingdanbiao\n/* delete from huankuanbiao */\nconnect(btnselectClick);\n"
               u"auto t = u\"Rows selected from the grid\"_s; auto q = QChar(u'\"'); auto n = 1'000;\n"
               u"auto u = u\"update\"_s + u\"请选择要删除的定单\"_s; auto w = u\"from\"_s;\n"_s
            << QStringList{};
        QTest::newRow("SQL in logic is where it belongs")
            << u"orders/OrderEntry.cpp"_s << u"auto sql = u\"delete from zhuchibiao where 定单号=:o\"_s;\n"_s
            << QStringList{};
    }
    void scannerFindsOffences()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QStringList found = offences(SourceFile::parse(path, text), m_widgets);
        QCOMPARE(locations(found), expected);
    }

    void sourcesKeepTheirLayers()
    {
        // If ZUVA_SOURCE_DIR is unset, the path becomes "/src", and the next check fails with that
        // path shown.
        const QString sources = qEnvironmentVariable("ZUVA_SOURCE_DIR") + u"/src"_s;
        QVERIFY2(QFileInfo(sources).isDir(), qPrintable(sources));
        int logic = 0;
        int windows = 0;
        int statementsInLogic = 0; // the literal reader at work on real files
        QStringList found;
        for (const SourceFile &file : SourceFile::readTree(sources)) {
            logic += layerOf(file.path) == Layer::Logic ? 1 : 0;
            windows += layerOf(file.path) == Layer::Window ? 1 : 0;
            found << offences(file, m_widgets);
            if (layerOf(file.path) == Layer::Logic)
                statementsInLogic += int(std::count_if(file.literals.cbegin(), file.literals.cend(),
                                                       [](const SourceFile::Literal &l) { return isSqlText(l.text); }));
        }
        // These minimum counts keep a wrong directory or an empty read from passing. In
        // particular, a literal reader that found nothing would pass the window SQL check
        // trivially.
        QVERIFY(logic > 20);
        QVERIFY(windows > 10);
        QVERIFY(statementsInLogic > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
