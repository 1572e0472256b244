/*
 * Filters a file-system model down to the folders a user should see. The source model lists hidden
 * folders too, and filterAcceptsRow decides on each by its name and by the paths in m_kept.
 * keepShown adds to that list and runs the filter again, so it has to come before index() is asked
 * for a folder under a hidden level.
 */
#include "core/widgets/FolderTree.h"

#include <QDir>
#include <QFileSystemModel>

FolderTreeModel::FolderTreeModel(QAbstractFileIconProvider* icons, QObject* parent)
    : QSortFilterProxyModel(parent) {
    m_files = new QFileSystemModel(this);
    if (icons) m_files->setIconProvider(icons);
    m_files->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    m_files->setRootPath(QDir::rootPath());
    setSourceModel(m_files);
}

FolderTreeModel::~FolderTreeModel() {
    // The proxy lets go of the rows before they go.
    setSourceModel(nullptr);
    delete m_files;
}

void FolderTreeModel::keepShown(const QString& path) {
    if (path.isEmpty())
        return;
    // Cleaning removes "." and ".." steps, so a "/." left in the path begins a hidden name.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Only a path through a hidden level changes what is shown.
    if (!clean.contains(QStringLiteral("/.")) || m_kept.contains(clean))
        return;
    m_kept.append(clean);
    invalidateFilter();
}

QModelIndex FolderTreeModel::index(const QString& path) const {
    const QModelIndex source = m_files->index(QDir::cleanPath(QDir(path).absolutePath()));
    return source.isValid() ? mapFromSource(source) : QModelIndex();
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
    return m_files->filePath(mapToSource(index));
}

bool FolderTreeModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex row = m_files->index(sourceRow, 0, sourceParent);
    if (!m_files->fileName(row).startsWith(QLatin1Char('.')))
        return true;
    const QString path = m_files->filePath(row);
    // The added slash makes whole names match: a kept /home/a/.local/share lets .local through,
    // but not a folder named .loc.
    for (const QString& kept : m_kept)
        if (kept == path || kept.startsWith(path + QLatin1Char('/')))
            return true;
    return false;
}
