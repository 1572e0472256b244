#pragma once
// The model of the windows' folder views: the folders of the file system, without
// the hidden ones (names beginning with ".") except those on the way to a folder the
// window was asked to show. The user's data folder lies under ~/.local/share, and a
// folder typed or chosen by its path may lie under another hidden level; both are
// then shown and can be picked again, while the rest of the dot-folders stay out.

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

class QAbstractFileIconProvider;
class QFileSystemModel;

class FolderTreeModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // icons: the file-system model's icon provider from the start (the default one looks
    // up the icon theme at once); it must outlive the model.
    explicit FolderTreeModel(QAbstractFileIconProvider* icons = nullptr, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The file-system model under it (folders and drives, the hidden ones too).
    QFileSystemModel* files() const { return m_files; }

    // Shows the hidden levels on the way to path from now on.
    void keepShown(const QString& path);

    using QSortFilterProxyModel::index;
    // The row of the folder at path; invalid when it is not shown.
    QModelIndex index(const QString& path) const;
    QString filePath(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QFileSystemModel* m_files = nullptr;
    QStringList m_kept;
};
