/*
 * Saves and restores a table grid's header state (column widths and order) as raw bytes in a file.
 * The model's reset triggers apply(). A mouse release on the header schedules remember(), which
 * writes through save() only when the state has changed.
 */
#include "ColumnLayoutStore.h"

#include "WindowKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcLayout, "zuva.widgets.layout")
}

ColumnLayoutStore::ColumnLayoutStore(QTableView *grid, QString file)
    : QObject(grid)
    , m_grid(grid)
    , m_file(std::move(file))
{
    // The model must exist before construction, because its modelReset signal is connected below.
    Q_ASSERT(grid->model());
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &ColumnLayoutStore::apply);
}

QString ColumnLayoutStore::fileFor(const QString &appFolder, const QString &name)
{
    // appFolder must end with a separator: "D:/prog/" and "orders" give
    // "D:/prog/dbgridwidth/orders".
    return appFolder + u"dbgridwidth/"_s + name;
}

void ColumnLayoutStore::load()
{
    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        m_layout = file.readAll();
        m_dirty = false;
    }
    apply();
}

void ColumnLayoutStore::apply()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // With no columns there is nothing to restore, so the held layout waits for the next model
    // reset.
    if (header->count() == 0)
        return;
    m_applying = true;
    if (m_layout.isEmpty() || !header->restoreState(m_layout))
        WindowKit::fitColumns(m_grid);
    m_applying = false;
}

bool ColumnLayoutStore::eventFilter(QObject *watched, QEvent *event)
{
    // A column dragged to a new width or place: the header takes the change when the button is
    // released, after this filter, so the layout is read once the event has been handled.
    if (event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &ColumnLayoutStore::remember);
    return QObject::eventFilter(watched, event);
}

void ColumnLayoutStore::remember()
{
    QHeaderView *header = m_grid->horizontalHeader();
    if (m_applying || header->count() == 0)
        return;
    // Every release lands here, even a plain click on a header section; a state equal to the held
    // one writes nothing.
    const QByteArray state = header->saveState();
    if (state == m_layout)
        return;
    m_layout = state;
    m_dirty = true;
    save();
}

bool ColumnLayoutStore::save()
{
    if (!m_dirty || m_layout.isEmpty())
        return true;
    // Creates the dbgridwidth folder on the first save; QSaveFile replaces the old file only when
    // commit() succeeds.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_layout) != m_layout.size() || !file.commit()) {
        qCWarning(lcLayout).noquote() << "cannot save the grid layout to" << m_file << file.errorString();
        return false;
    }
    m_dirty = false;
    return true;
}
