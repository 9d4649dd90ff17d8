/*
 * Drives the catalogue window TFrmShow through its named child controls, on a media folder that
 * init builds afresh for each test: pictures, plain files and nested category folders whose names
 * can carry ￥ price tags. Each test shows the window, waits until it is enabled and its tree has
 * rows, then clicks tree nodes, thumbnails or file-list entries with QTest mouse events. It then
 * checks the selection box, the layout of the right-hand pane, the paths handed to the desktop
 * fake and the prompter's messages. UiContext owns the state folder, the fakes and the plumbing
 * the window calls, so cleanup destroys the window before the context. Tests that need the
 * settings window queue a handler with onNextModal before the window is shown.
 */
#include "ModalDriver.h"
#include "UiContext.h"

#include "admin/ui/TFrmMsgset.h"
#include "app/TIniFile32.h"
#include "catalogue/ThumbnailModel.h"
#include "catalogue/ui/TFrmShow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Missing is expected first whenever the configured folder cannot be used; what follows depends on
// the settings window: Unusable when it is left unmended, 操作完成！ when it mends the folder.
const QString Missing = u"服务展示失败，请在系统参数设置中选择多媒体文件存放的路径"_s;
const QString Unusable = u"系统参数设置中没有选择多媒体文件路径或路径不正确，服务展示预定功能暂时不能使用"_s;

} // namespace

// The catalogue window driven through its controls, on a media folder built for each test.
class TestFrmShow : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Built in init from m_ui->context and reset in cleanup before m_ui, so the window never
    // outlives the context it was built on.
    std::unique_ptr<TFrmShow> m_window;
    // Absolute media folder inside the test's state folder; every relative path given to
    // makePicture and makeFile, and every expected selectedFile, is joined onto it.
    QString m_media;

    // Finds a control by object name anywhere under the window; a missing name stops the whole run
    // with qFatal instead of returning null, so callers dereference the result unchecked.
    template <typename T> T *child(const QString &name) const
    {
        T *widget = m_window->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QString text(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name))->text(); }

    // Writes a flat-coloured 320×240 JPEG, creating the parent folders first, so a relative path
    // such as 花门/b.jpg also makes the category folder; a failed save is fatal.
    void makePicture(const QString &relative, QColor colour = QColor(220, 120, 140)) const
    {
        const QString path = m_media + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(colour);
        if (!image.save(path, "JPEG"))
            qFatal("cannot write %s", qPrintable(path));
    }
    // Writes five bytes that are not an image; the byte count check makes a short write as fatal
    // as a failed open.
    void makeFile(const QString &relative) const
    {
        const QString path = m_media + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("video") != 5)
            qFatal("cannot write %s", qPrintable(path));
    }
    void configureMediaFolder(const QString &path) const
    {
        // Stores the folder under mediafolder/path in mediaset.ini in the state folder; a failing
        // QVERIFY here returns only from this helper.
        QVERIFY(TIniFile32(m_ui->state.path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, path));
    }
    // Shows the window and waits until its show-time steps have run.
    bool showWindow()
    {
        // Ready means enabled with top-level rows in the tree; a window that disables itself over
        // an unusable folder never meets this, so qWaitFor times out and returns false.
        m_window->show();
        return QTest::qWaitFor(
            [this] { return m_window->isEnabled() && child<QTreeView>(u"TreeView1"_s)->model()->rowCount() > 0; });
    }
    // Walks a backslash-separated path one level at a time, matching the exact display text among
    // the children of the index found so far; e.g. 主持人\\张明￥800 finds 主持人 at the top and then
    // 张明￥800 under it. Any missing component gives an invalid index.
    QModelIndex node(const QString &path) const
    {
        QTreeView *tree = child<QTreeView>(u"TreeView1"_s);
        QModelIndex index;
        for (const QString &text : path.split(u'\\')) {
            const QModelIndexList found =
                tree->model()->match(tree->model()->index(0, 0, index), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            if (found.isEmpty())
                return {};
            index = found.first();
            // Expanding the found node's parent makes that node visible, so it has a visual rect
            // to click.
            tree->expand(index.parent());
        }
        return index;
    }
    void clickNode(const QString &path) const
    {
        QTreeView *tree = child<QTreeView>(u"TreeView1"_s);
        const QModelIndex index = node(path);
        QVERIFY2(index.isValid(), qPrintable(path));
        tree->scrollTo(index);
        // A real click at the node's centre, after scrolling it into view; the following
        // comparison proves the click landed on it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        QCOMPARE(tree->currentIndex(), index);
    }
    QListView *thumbnails() const { return child<QListView>(u"ImageEnMView1"_s); }
    QListView *fileList() const { return child<QListView>(u"ShellListView1"_s); }
    // Thumbnail names come from ToolTipRole, which holds the bare file name, as
    // thumbnailsInOrderAndProgressively checks.
    QStringList thumbnailNames() const
    {
        QStringList names;
        for (int row = 0; row < thumbnails()->model()->rowCount(); ++row)
            names << thumbnails()->model()->index(row, 0).data(Qt::ToolTipRole).toString();
        return names;
    }
    // Gives -1 for a name not shown, which clickThumbnail rejects with the name as its message.
    int thumbnailRow(const QString &name) const { return int(thumbnailNames().indexOf(name)); }
    void clickThumbnail(const QString &name, Qt::MouseButton button = Qt::LeftButton) const
    {
        const int row = thumbnailRow(name);
        QVERIFY2(row >= 0, qPrintable(name));
        const QModelIndex index = thumbnails()->model()->index(row, 0);
        thumbnails()->scrollTo(index);
        QTest::mouseClick(thumbnails()->viewport(), button, {}, thumbnails()->visualRect(index).center());
    }
    // A double-click as the mouse gives it: a click, then the second press and its release.
    static void doubleClick(QAbstractItemView *view, const QModelIndex &index)
    {
        // All three events go to the same point, so both halves of the double-click reach the same
        // item.
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList listedNames() const
    {
        QStringList names;
        // Counts only the children of the view's root index, i.e. the entries the list shows,
        // whatever else its model holds.
        const QModelIndex root = fileList()->rootIndex();
        for (int row = 0; row < fileList()->model()->rowCount(root); ++row)
            names << fileList()->model()->index(row, 0, root).data().toString();
        return names;
    }

private Q_SLOTS:
    // Each folder stands for one case: A婚车 comes first with a nested 奔驰, 灯光￥1200 holds only an
    // empty sub-folder, 花门 holds five untagged or file-tagged pictures, 婚礼摄像 mixes a picture and a
    // file, 视频 holds only files, 主持人 holds a host, 布置￥ has a tag without a number and .缩略图 is
    // absent from the expected tree.
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        m_media = m_ui->state.path(u"媒体"_s);
        makePicture(u"A婚车/奔驰/奔驰S级￥1500.jpg"_s);
        QDir().mkpath(m_media + u"/灯光￥1200/追光"_s);
        makePicture(u"鲜花￥200/玫瑰花门￥300.jpg"_s);
        for (const QString &name : {u"b.jpg"_s, u"爱心.jpg"_s, u"玫瑰花门￥300.jpg"_s, u"1.jpg"_s, u"鲜花.jpg"_s})
            makePicture(u"花门/"_s + name);
        makePicture(u"婚礼摄像/单机位摄像￥1500.jpg"_s);
        makeFile(u"婚礼摄像/婚礼片头￥500.rm"_s);
        makeFile(u"视频/婚礼片头￥500.rm"_s);
        makeFile(u"视频/花絮.mp4"_s);
        makePicture(u"主持人/张明￥800/主持现场.jpg"_s);
        makePicture(u"主持人/张明￥800/舞台风采.jpg"_s);
        makePicture(u"布置￥/拱门.jpg"_s);
        makePicture(u".缩略图/x.jpg"_s);
        configureMediaFolder(m_media);
        // The program's settings window, as the main window shows it.
        m_ui->plumbing.onSettings = [this](QWidget *) { TFrmMsgset(m_ui->context).exec(); };
        m_window = std::make_unique<TFrmShow>(m_ui->context);
    }
    void cleanup()
    {
        m_window.reset();
        // The script problems are read while the prompter still exists inside m_ui, and checked
        // only after the context is gone, so a failed check still leaves teardown complete.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void controlsAndLayout()
    {
        QVERIFY(showWindow());
        QCOMPARE(m_window->windowTitle(), u"服务展示"_s);
        QVERIFY(!(m_window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
        // Without minimise or maximise buttons, the frame is expected to fill the screen's
        // available area exactly.
        QCOMPARE(m_window->frameGeometry(), m_window->screen()->availableGeometry());

        QVERIFY(child<QTreeView>(u"TreeView1"_s)->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(thumbnails()->viewMode(), QListView::IconMode);
        // The booking popup belongs to the thumbnail view, and its first action is N1.
        QCOMPARE(thumbnails()->findChild<QMenu *>(u"PopupMenu1"_s)->actions().value(0)->objectName(), u"N1"_s);
        QCOMPARE(child<QAction>(u"N1"_s)->text(), u"预定"_s);
        QVERIFY(fileList()->parentWidget() == child<QWidget>(u"panelvideo"_s));
        for (const char *name : {"btnLargeIcons", "btnSmallIcons", "btnList", "btnReport"})
            QVERIFY2(child<QToolButton>(QString::fromLatin1(name))->isCheckable(), name);
        QVERIFY(!child<QToolButton>(u"btnLargeIcons"_s)->isHidden());
        QVERIFY(child<QToolButton>(u"btnReport"_s)->isHidden());

        QCOMPARE(child<QGroupBox>(u"GroupBox1"_s)->title(), u"选择的服务"_s);
        QStringList labels;
        for (const QLabel *label : child<QGroupBox>(u"GroupBox1"_s)->findChildren<QLabel *>())
            labels << label->text();
        for (const QString &caption : {u"服务名称"_s, u"单价"_s, u"元"_s, u"预定数量"_s, u"备注"_s})
            QVERIFY2(labels.contains(caption), qPrintable(caption));
        auto *count = child<QSpinBox>(u"edtfilecount"_s);
        QCOMPARE(count->minimum(), 1);
        QCOMPARE(count->maximum(), 32767);
        QCOMPARE(count->value(), 1);
        QVERIFY(child<QPlainTextEdit>(u"MemoFile"_s)->isVisible());

        QCOMPARE(child<QGroupBox>(u"grp1"_s)->title(), u"预订的服务"_s);
        auto *grid = child<QTableView>(u"dbgrd1"_s);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        // btnyddd and btnsxdgl share a caption; which one shows depends on the ordering mode, as
        // tst_ordering_window checks.
        const QList<std::pair<QString, QString>> buttons{{u"BtnOrder"_s, u"选择该服务"_s},
                                                         {u"btnsc"_s, u"取消选择的服务"_s},
                                                         {u"btntxdd"_s, u"填写定单信息"_s},
                                                         {u"btnyddd"_s, u"提交预定的服务"_s},
                                                         {u"btnsxdgl"_s, u"提交预定的服务"_s},
                                                         {u"btn1"_s, u"刷新"_s}};
        for (const auto &[name, caption] : buttons) {
            auto *button = child<QPushButton>(name);
            QCOMPARE(button->text(), caption);
            QVERIFY2(!button->autoDefault(), qPrintable(name));
        }
        QVERIFY(child<QPushButton>(u"btnsxdgl"_s)->font().bold());
        QVERIFY(!child<QPushButton>(u"btn1"_s)->isVisible());
        QCOMPARE(text("edtfyzj"), u"0"_s); // a new order's running total, set by the mode 0 preparation
        for (const char *hidden : {"edtorderid", "edtfyzj", "edtqdje"})
            QVERIFY2(!child<QLineEdit>(QString::fromLatin1(hidden))->isVisible(), hidden);
        QVERIFY(!child<QDateEdit>(u"dtp1"_s)->isVisible());
        QCOMPARE(child<QTimeEdit>(u"dtpDLSJ"_s)->displayFormat(), u"HH:mm"_s);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void treeShowsEveryFolderSortedAndSelectsTheFirst()
    {
        QVERIFY(showWindow());
        // Sub-folders follow their parent in this list (奔驰 after A婚车, 追光 after 灯光￥1200), and the
        // dot folder .缩略图 is not listed.
        QCOMPARE(m_window->nodeTextsInTreeOrder(),
                 (QStringList{u"A婚车"_s, u"奔驰"_s, u"布置￥"_s, u"灯光￥1200"_s, u"追光"_s, u"花门"_s, u"婚礼摄像"_s,
                              u"视频"_s, u"鲜花￥200"_s, u"主持人"_s, u"张明￥800"_s}));
        QCOMPARE(child<QTreeView>(u"TreeView1"_s)->currentIndex(), node(u"A婚车"_s));
        // With the test application inactive there may be no focus widget, so that case is
        // accepted too.
        QVERIFY(child<QTreeView>(u"TreeView1"_s)->hasFocus() || !QApplication::focusWidget());
        QCOMPARE(text("EdtFilename"), u"A婚车"_s);
        // The first node's name has no ￥ tag, so its price is 0.
        QCOMPARE(text("EdtFileprice"), u"0"_s);
    }

    // What a category click puts into the selection box and how it shares the right-hand pane.
    void categoryClick_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("share"); // thumbnails / file list: hidden, whole, top, 100
        QTest::newRow("only sub-folders: the category itself") << u"灯光￥1200"_s << u"灯光"_s << u"1200"_s << u"hidden/hidden"_s;
        QTest::newRow("pictures only, untagged") << u"花门"_s << u"花门"_s << u"0"_s << u"whole/hidden"_s;
        // 婚礼摄像 has no tag, so its price comes from its first picture, 单机位摄像￥1500.jpg.
        QTest::newRow("pictures and files: first picture's price")
            << u"婚礼摄像"_s << u"婚礼摄像"_s << u"1500"_s << u"top/100"_s;
        QTest::newRow("files only") << u"视频"_s << u"视频"_s << u"0"_s << u"hidden/whole"_s;
        QTest::newRow("host") << u"主持人\\张明￥800"_s << u"张明"_s << u"800"_s << u"whole/hidden"_s;
        QTest::newRow("tagged folder") << u"鲜花￥200"_s << u"鲜花"_s << u"200"_s << u"whole/hidden"_s;
    }
    void categoryClick()
    {
        QFETCH(QString, path);
        QVERIFY(showWindow());
        // A price of 999 set beforehand shows that the click replaces the price, even with 0 for
        // an untagged category.
        child<QLineEdit>(u"EdtFileprice"_s)->setText(u"999"_s);
        clickNode(path);
        QTEST(text("EdtFilename"), "name");
        QTEST(text("EdtFileprice"), "price");
        QVERIFY(m_window->selectedFile().isEmpty());

        QFETCH(QString, share);
        QWidget *pane = child<QWidget>(u"panelright"_s);
        QWidget *panel = child<QWidget>(u"panelvideo"_s);
        const QStringList parts = share.split(u'/');
        // On a pane 600 high, top/100 means thumbnails 500 high at y 0 and the file panel 100 high
        // at y 500.
        const auto check = [&](QWidget *widget, const QString &how, int expectedTop) {
            if (how == "hidden"_L1)
                return !widget->isVisible();
            const int height = how == "whole"_L1 ? pane->height() : how == "100"_L1 ? 100 : pane->height() - 100;
            return widget->isVisible() && widget->height() == height && widget->y() == (how == "100"_L1 ? expectedTop : 0);
        };
        // QTRY because the pane's split can settle after the click's events.
        QTRY_VERIFY2(check(thumbnails(), parts.at(0), 0), qPrintable(share));
        QTRY_VERIFY2(check(panel, parts.at(1), pane->height() - 100), qPrintable(share));
        // With nothing to show, the pane says so instead of staying blank.
        QCOMPARE(child<QLabel>(u"lblEmpty"_s)->isVisible(), share == "hidden/hidden"_L1);
    }

    void thumbnailsInOrderAndProgressively()
    {
        QVERIFY(showWindow());
        clickNode(u"花门"_s);
        // Expected order: 1.jpg first and b.jpg last, whatever order init created them in; the
        // first thumbnail is current.
        QCOMPARE(thumbnailNames(),
                 (QStringList{u"1.jpg"_s, u"爱心.jpg"_s, u"玫瑰花门￥300.jpg"_s, u"鲜花.jpg"_s, u"b.jpg"_s}));
        QCOMPARE(thumbnails()->currentIndex().row(), 0);
        auto *model = thumbnails()->model();
        // Images load after the rows appear, so the test waits until every row reports LoadedRole.
        QTRY_VERIFY([model] {
            for (int row = 0; row < model->rowCount(); ++row)
                if (!model->index(row, 0).data(ThumbnailModel::LoadedRole).toBool())
                    return false;
            return true;
        }());
        const QImage thumbnail = model->index(1, 0).data(Qt::DecorationRole).value<QImage>();
        // 320×240 fitted into a width of 125 keeps the aspect ratio: 240 × 125 / 320 = 93.75,
        // giving 93.
        QCOMPARE(thumbnail.size(), QSize(125, 93));
        QCOMPARE(model->index(1, 0).data(Qt::ToolTipRole).toString(), u"爱心.jpg"_s);
    }

    // name is the file name without extension, or the host's folder name without its tag in a host
    // category. A numeric folder tag beats the file's (200 over 300), and an untagged file keeps
    // the category's price. A ￥ without a number gives 0 and a note in the price tooltip and
    // status line.
    void thumbnailClick_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("noted");
        QTest::newRow("file tag") << u"花门"_s << u"玫瑰花门￥300.jpg"_s << u"玫瑰花门￥300"_s << u"300"_s << false;
        QTest::newRow("folder tag wins") << u"鲜花￥200"_s << u"玫瑰花门￥300.jpg"_s << u"玫瑰花门￥300"_s << u"200"_s << false;
        QTest::newRow("host category names the host")
            << u"主持人\\张明￥800"_s << u"舞台风采.jpg"_s << u"张明"_s << u"800"_s << false;
        QTest::newRow("untagged picture keeps the price") << u"花门"_s << u"b.jpg"_s << u"b"_s << u"0"_s << false;
        QTest::newRow("empty folder tag") << u"布置￥"_s << u"拱门.jpg"_s << u"拱门"_s << u"0"_s << true;
    }
    void thumbnailClick()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QVERIFY(showWindow());
        clickNode(path);
        clickThumbnail(file);
        QTEST(text("EdtFilename"), "name");
        QTEST(text("EdtFileprice"), "price");
        // Backslashes in the node path become slashes before it is joined under the media folder,
        // e.g. 主持人/张明￥800/舞台风采.jpg.
        QCOMPARE(m_window->selectedFile(), QDir(m_media).filePath(path.replace(u'\\', u'/') + u'/' + file));
        QCOMPARE(m_window->selectedIndex(), thumbnailRow(file));
        QFETCH(bool, noted);
        auto *status = child<QLabel>(u"lblStatus"_s);
        QCOMPARE(!child<QLineEdit>(u"EdtFileprice"_s)->toolTip().isEmpty(), noted);
        // QTRY because the status line can be updated after the click returns.
        QTRY_COMPARE(status->text().contains(u"价格标签"_s), noted);
    }

    void rightClickSelectsAndOffersToBook()
    {
        QVERIFY(showWindow());
        clickNode(u"花门"_s);
        const QModelIndex index = thumbnails()->model()->index(thumbnailRow(u"玫瑰花门￥300.jpg"_s), 0);
        const QPoint at = thumbnails()->visualRect(index).center();
        // A context-menu event at the thumbnail's centre, with its global position taken from the
        // viewport.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, thumbnails()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(thumbnails()->viewport(), &event);
        auto *menu = thumbnails()->findChild<QMenu *>(u"PopupMenu1"_s);
        QTRY_VERIFY(menu->isVisible());
        // The right-click selects the picture as a left click would, so the file's price 300 shows
        // before booking.
        QCOMPARE(text("EdtFileprice"), u"300"_s);
        QCOMPARE(QFileInfo(m_window->selectedFile()).fileName(), u"玫瑰花门￥300.jpg"_s);
        // Closing the menu keeps it from staying open into cleanup.
        menu->close();
    }

    void fileListShowsOtherFilesAndSelectsAVideo()
    {
        QVERIFY(showWindow());
        clickNode(u"视频"_s);
        // Only non-picture files are listed: in 婚礼摄像 the .jpg is absent and only the .rm remains.
        QTRY_COMPARE(listedNames(), (QStringList{u"花絮.mp4"_s, u"婚礼片头￥500.rm"_s}));

        clickNode(u"婚礼摄像"_s);
        QTRY_COMPARE(listedNames(), QStringList{u"婚礼片头￥500.rm"_s});
        const QModelIndex video = fileList()->model()->index(0, 0, fileList()->rootIndex());
        QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, fileList()->visualRect(video).center());
        // A file click fills the name and price from the file's own tag, as a picture click does.
        QCOMPARE(text("EdtFilename"), u"婚礼片头￥500"_s);
        QCOMPARE(text("EdtFileprice"), u"500"_s);
        QCOMPARE(m_window->selectedFile(), m_media + u"/婚礼摄像/婚礼片头￥500.rm"_s);

        for (const char *style : {"btnSmallIcons", "btnList", "btnLargeIcons"}) {
            auto *button = child<QToolButton>(QString::fromLatin1(style));
            button->click();
            // Clicking a style button checks it; the last button clicked here leaves the icon mode
            // on.
            QVERIFY(button->isChecked());
        }
        QCOMPARE(fileList()->viewMode(), QListView::IconMode);
        child<QToolButton>(u"btnList"_s)->click();
        QCOMPARE(fileList()->viewMode(), QListView::ListMode);
        QCOMPARE(fileList()->flow(), QListView::TopToBottom);
        // Choosing the list style unchecks large icons, so the style buttons hold at most one
        // checked state between these two.
        QVERIFY(!child<QToolButton>(u"btnLargeIcons"_s)->isChecked());
    }

    void doubleClickOpensWithTheSystemsProgram()
    {
        QVERIFY(showWindow());
        clickNode(u"鲜花￥200"_s);
        const QModelIndex picture = thumbnails()->model()->index(0, 0);
        // Double-click opens the file through the desktop fake, which records each path it is
        // given.
        doubleClick(thumbnails(), picture);
        QCOMPARE(m_ui->desktop.opened, QStringList{m_media + u"/鲜花￥200/玫瑰花门￥300.jpg"_s});
        // The double-click neither sets selectedFile nor replaces the category price of 200.
        QVERIFY(m_window->selectedFile().isEmpty());
        QCOMPARE(text("EdtFileprice"), u"200"_s);

        clickNode(u"视频"_s);
        QTRY_COMPARE(listedNames().size(), 2);
        const QModelIndex video = fileList()->model()->index(1, 0, fileList()->rootIndex());
        // Opening now fails, so the window is expected to tell the user, naming the file.
        m_ui->desktop.openResult = false;
        doubleClick(fileList(), video);
        // The second recorded path is the file list's second entry, 婚礼片头￥500.rm.
        QCOMPARE(m_ui->desktop.opened.value(1), m_media + u"/视频/婚礼片头￥500.rm"_s);
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().contains(u"婚礼片头￥500.rm"_s));
    }

    void priceBoxTakesOnlyDecimals()
    {
        QVERIFY(showWindow());
        auto *price = child<QLineEdit>(u"EdtFileprice"_s);
        price->clear();
        price->setFocus();
        // Letters and the minus sign are refused as typed: 12a.5-x leaves 12.5.
        QTest::keyClicks(price, u"12a.5-x"_s);
        QCOMPARE(price->text(), u"12.5"_s);
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(price->text(), u"12.5"_s);
        QVERIFY(price->hasFocus()); // Enter has no meaning of its own in the price box
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Three unusable settings: a path that does not exist, an existing empty folder and no path at
    // all.
    void missingOrEmptyMediaFolder_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::newRow("missing") << u"/不存在的文件夹"_s;
        QTest::newRow("empty") << u"空"_s;
        QTest::newRow("not set") << u""_s;
    }
    void missingOrEmptyMediaFolder()
    {
        QFETCH(QString, configured);
        QString path = configured;
        // 空 is a marker replaced by a real, empty folder made inside the state folder.
        if (configured == u"空"_s) {
            path = m_ui->state.path(u"空"_s);
            QVERIFY(QDir().mkpath(path));
        }
        configureMediaFolder(path);
        bool settingsShown = false;
        // The handler is queued before show, because the settings window opens modally while the
        // window is shown.
        onNextModal<TFrmMsgset>(this, [&settingsShown](TFrmMsgset *settings) {
            settingsShown = true;
            settings->findChild<QPushButton *>(u"btn2"_s)->click();
        });
        m_window->show();
        QTRY_COMPARE(m_ui->prompter.messages, (QStringList{Missing, Unusable}));
        QVERIFY(settingsShown);
        // After the refusal the window stays disabled with an empty tree and no thumbnails.
        QVERIFY(!m_window->isEnabled());
        QCOMPARE(child<QTreeView>(u"TreeView1"_s)->model()->rowCount(), 0);
        QCOMPARE(thumbnails()->model()->rowCount(), 0);
    }

    void settingsWindowCanMendTheMediaFolder()
    {
        configureMediaFolder(u"/不存在的文件夹"_s);
        // The settings window is given the real media folder and its btn1 is pressed; the window
        // then goes on loading as normal.
        onNextModal<TFrmMsgset>(this, [this](TFrmMsgset *settings) {
            settings->findChild<QLineEdit *>(u"edtmediafolder"_s)->setText(m_media);
            settings->findChild<QPushButton *>(u"btn1"_s)->click();
        });
        QVERIFY(showWindow());
        QCOMPARE(m_ui->prompter.messages, (QStringList{Missing, u"操作完成！"_s}));
        QCOMPARE(m_window->mediaFolder(), m_media);
        QCOMPARE(child<QTreeView>(u"TreeView1"_s)->currentIndex(), node(u"A婚车"_s));
    }

    // The ordering part prepares the window for its mode and chooses the node shown first.
    void modePreparationAndPreselectedNode()
    {
        int prepared = 0;
        m_window->setModePreparation([&prepared, this] {
            ++prepared;
            return !m_window->isEnabled() && m_window->nodeTextsInTreeOrder().size() == 11;
        });
        // Index 7 in tree order is 视频: A婚车, 奔驰, 布置￥, 灯光￥1200, 追光, 花门, 婚礼摄像, 视频.
        m_window->setNodeToPreselect(7);
        QVERIFY(showWindow());
        QCOMPARE(prepared, 1);
        QCOMPARE(m_window->nodeText(), u"视频"_s);
        QCOMPARE(m_window->lastNodeIndexWithText(u"视频"_s), 7);
        QCOMPARE(m_window->lastNodeIndexWithText(u"没有这个"_s), -1);

        // Index 10 is the host 张明￥800; index 11 is one past the last node, so selecting it fails.
        QVERIFY(m_window->selectNode(10));
        QCOMPARE(m_window->nodeTexts(), (QStringList{u"主持人"_s, u"张明￥800"_s}));
        QCOMPARE(m_window->nodePath(), u"主持人\\张明￥800"_s);
        QCOMPARE(m_window->parentText(), u"主持人"_s);
        QVERIFY(m_window->isHostService());
        QCOMPARE(m_window->serviceName(), u"张明"_s);
        QCOMPARE(m_window->priceText(), u"800"_s);
        QVERIFY(!m_window->selectNode(11));

        m_window->hide();
        // A preparation that returns false leaves the window disabled on this showing, with no
        // current node.
        m_window->setModePreparation([&prepared] {
            ++prepared;
            return false;
        });
        m_window->show();
        QTRY_COMPARE(prepared, 2);
        QVERIFY(!m_window->isEnabled());
        QVERIFY(!child<QTreeView>(u"TreeView1"_s)->currentIndex().isValid());
    }

    void maximiseIsSwallowed()
    {
        QVERIFY(showWindow());
        const QRect area = m_window->screen()->availableGeometry();
        // A maximise request is undone and the frame returns to the available area it had before.
        m_window->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!(m_window->windowState() & Qt::WindowMaximized));
        QTRY_COMPARE(m_window->frameGeometry(), area);
    }
};

QTEST_MAIN(TestFrmShow)
#include "tst_frmshow.moc"
