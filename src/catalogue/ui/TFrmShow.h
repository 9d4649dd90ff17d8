#pragma once

#include "CatalogueView.h"

#include <QDialog>

#include <functional>

struct AppContext;
class CatalogueOrdering;
class CategoryBrowser;
class QAbstractItemModel;
class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimeEdit;

// "服务展示": the catalogue a couple looks at in the shop. The category tree on the left is the
// media folder's folder tree; the right-hand pane shows the pictures of the chosen category as
// thumbnails and its other files (videos) in a file list below them. Clicking a category, a
// picture or a file fills the selection box (service name, unit price, quantity, remark); the
// lower part puts the selection into an order. The window is made once and shown many times;
// every showing checks the media folder and rebuilds the tree.
class TFrmShow : public QDialog, public CatalogueView {
    Q_OBJECT

public:
    explicit TFrmShow(AppContext &context, QWidget *parent = nullptr);
    ~TFrmShow() override;

    // The show-time steps, run on every showing: checks the media folder (showing the settings
    // window once when it is missing or empty), sizes the window to the screen's work area,
    // fills the tree, runs the mode preparation and selects the first (or the preselected)
    // category. Returns false when the window stays disabled.
    bool FormShow();

    // Runs once the tree is filled, before the window is enabled again; the ordering logic
    // prepares the catalogue mode here in its own transaction. Returning false stops the
    // showing and leaves the window disabled.
    void setModePreparation(std::function<bool()> step) { m_modePreparation = std::move(step); }
    // The tree node, in tree order, selected once the window is prepared (0 unless set).
    void setNodeToPreselect(int treeIndex) override { m_nodeToPreselect = treeIndex; }
    // The lower part that puts the selection into an order; openers set its request (the
    // catalogue mode and the order context) before showing the window.
    CatalogueOrdering *ordering() const { return m_ordering; }

    // Category tree.
    QStringList nodeTextsInTreeOrder() const;
    int lastNodeIndexWithText(const QString &text) const;
    // Selects the node at `treeIndex` (tree order) and shows that category; false when there is none.
    bool selectNode(int treeIndex);

    // The selection, as the order line takes it.
    QString nodeText() const;      // the selected category's text (详细分类)
    QStringList nodeTexts() const; // the texts from the top node down to the selected one
    QString nodePath() const;      // the same joined with "\"
    QString parentText() const;    // the parent node's text, the node's own at the top (服务分类)
    bool isHostService() const;    // the node path holds "主持人"
    QString selectedFile() const { return m_selectedFile; } // full path; empty right after a category click
    int selectedIndex() const { return m_selectedIndex; }
    QString serviceName() const;
    QString priceText() const;
    int quantity() const;
    QString remark() const;
    QString mediaFolder() const override { return m_mediaFolder; } // without a trailing separator

    // What the ordering part reads and sets (CatalogueView).
    QWidget *viewWidget() override { return this; }
    void closeView() override { close(); }
    OrderingService::ServiceChoice choice() const override;
    void clearRemark() override;
    void resetQuantity() override;
    void setOrderNo(qint64 orderNo) override;
    QString runningTotal() const override;
    void setRunningTotal(const QString &total) override;
    void setSignedAmount(const QString &amount) override;
    QDate weddingDate() const override;
    QTime ceremonyTime() const override;
    void setWeddingDate(const QDate &date) override;
    void setCeremonyTime(const QTime &time) override;
    void showFinishingButtons(const OrderingService::LowerButtons &buttons) override;
    void setLinesModel(QAbstractItemModel *lines) override;
    void selectLine(int row) override;
    void focusLines() override;

    // Handlers.
    void TreeView1Click();
    void ImageEnMView1ImageSelect(int index);
    void ImageEnMView1DblClick();
    void ShellListView1Click(const QModelIndex &index);
    void ShellListView1DblClick(const QModelIndex &index);

    static const QString MediaFolderMissingMessage;
    static const QString MediaFolderUnusableMessage;

protected:
    // The mode-specific preparation step (see setModePreparation).
    virtual bool prepareMode();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    QWidget *buildLowerPart();
    void fitToWorkArea();
    void clearCatalogue();
    void showNote(const QString &note);
    void showLoadProgress();
    QModelIndex currentNode() const;

    AppContext &m_context;
    QString m_mediaFolder;
    QString m_selectedFile;
    int m_selectedIndex = -1;
    int m_nodeToPreselect = 0;
    bool m_revertingState = false;
    std::function<bool()> m_modePreparation;
    CatalogueOrdering *m_ordering = nullptr;

    CategoryBrowser *m_browser = nullptr;
    QMenu *m_PopupMenu1 = nullptr;
    QAction *m_N1 = nullptr;
    QGroupBox *m_GroupBox1 = nullptr;
    QLineEdit *m_EdtFilename = nullptr;
    QLineEdit *m_EdtFileprice = nullptr;
    QSpinBox *m_edtfilecount = nullptr;
    QPlainTextEdit *m_MemoFile = nullptr;
    QGroupBox *m_grp1 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_BtnOrder = nullptr;
    QPushButton *m_btnsc = nullptr;
    QPushButton *m_btntxdd = nullptr;
    QPushButton *m_btnyddd = nullptr;
    QPushButton *m_btnsxdgl = nullptr;
    QPushButton *m_btn1 = nullptr;
    QLineEdit *m_edtorderid = nullptr;
    QLineEdit *m_edtfyzj = nullptr;
    QLineEdit *m_edtqdje = nullptr;
    QDateEdit *m_dtp1 = nullptr;
    QTimeEdit *m_dtpDLSJ = nullptr;
    QLabel *m_lblStatus = nullptr;
};
