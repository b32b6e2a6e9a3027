#pragma once

#include "commentthread.h"
#include "difffile.h"
#include "draftcomment.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;

// The rows of the file list: the files that pass the filter, each with its comment count.
class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { FileIndexRole = Qt::UserRole + 1, CommentsRole };

    using QAbstractListModel::QAbstractListModel;

    void setFiles(const QList<DiffFile> &files, const QList<CommentThread> &threads, const QList<DraftComment> &drafts);
    void setFilter(const QString &filter);
    const DiffFile &file(int row) const { return m_files[m_shown[row]]; }
    int fileIndex(int row) const { return m_shown[row]; }
    int rowOf(int fileIndex) const { return int(m_shown.indexOf(fileIndex)); }
    int comments(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Containment ignoring case in the user's locale, with accents significant, as the filter
    // matches paths.
    static bool matches(const QString &path, const QString &filter);

private:
    void refilter();

    QList<DiffFile> m_files;
    QHash<QString, int> m_counts;
    QString m_filter;
    QList<int> m_shown;
};

// The narrow column of changed files beside the diff: a filter field over the list; picking
// a file calls `onSelect` with its index in the diff's files.
class FileListView : public QWidget
{
    Q_OBJECT

public:
    explicit FileListView(std::function<void(int fileIndex)> onSelect, QWidget *parent = nullptr);

    void setFiles(const QList<DiffFile> &files, const QList<CommentThread> &threads, const QList<DraftComment> &drafts);
    QLineEdit *filterField() const { return m_filter; }
    QListView *list() const { return m_list; }
    // The line shown when the filter matches no file.
    QLabel *noMatch() const { return m_noMatch; }
    FileListModel *model() const { return m_model; }
    std::optional<int> selection() const { return m_selection; }
    // Selects the row of a file as a click would.
    void select(int fileIndex);

private:
    void restoreSelection();
    void refreshNoMatch();

    std::function<void(int)> m_onSelect;
    QLineEdit *m_filter;
    QListView *m_list;
    QLabel *m_noMatch;
    FileListModel *m_model;
    std::optional<int> m_selection;
    bool m_restoring = false;
};
