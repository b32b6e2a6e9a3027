#pragma once

#include "sidebaritem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <array>
#include <memory>

class AppModel;

// The sidebar's list: the six sections with their group headers, stack headers and
// pull-request rows, built from the model's sections and groups, the search text and the
// collapsed sections. A change of the model rebuilds it by inserting, removing and moving rows
// (never by a reset), so selection and scroll position survive the periodic refresh.
// Pull-request rows can be dragged (as our own MIME type) onto group headers and, while not
// searching, to another place in their section, which saves the section's order.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, PRIDRole };
    // The private MIME type of dragged pull requests: {"section": key, "ids": [ids]}.
    static QString mimeType();

    explicit SidebarModel(AppModel *model, QObject *parent = nullptr);

    AppModel *appModel() const;
    QList<SidebarItem> items() const;
    const SidebarItem &item(int row) const { return *m_items.at(row); }
    // The rows of the pull request (one per section that lists it).
    QList<int> rowsOf(const QString &prID) const;
    int rowOfKey(const QString &key) const;

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const;
    // Searching, and no section has a match.
    bool noResults() const { return m_noResults; }

    // Collapsing: sections by title, saved in the settings' `sidebarCollapsed`; groups through the model.
    void toggleSection(FocusSection section);
    void toggleGroup(const QUuid &groupID);
    // Renames the group; a name of blanks only changes nothing. Whether it changed.
    bool renameGroup(const QUuid &groupID, const QString &name);

    // Rebuilds now (changes of the model are gathered and rebuilt once per event-loop turn).
    void rebuild();
    // Inside a rebuild: rows come and go (a pinned pull request moves to "Pinned"), and the
    // selection they take along is no choice of the user's; `rebuilt` follows.
    bool rebuilding() const { return m_rebuilding; }

    // Drag and drop.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // After every rebuild.
    void rebuilt();

private:
    struct Payload
    {
        FocusSection section;
        QSet<QString> ids;
    };
    struct Drop
    {
        enum class Kind { group, reorder } kind;
        QUuid group;
        FocusSection section = FocusSection::review;
        int offset = 0; // the destination, counted in the section's rows
    };

    // The rows, shared with the list just built: moving one is moving a pointer.
    using Items = QList<std::shared_ptr<const SidebarItem>>;

    void scheduleRebuild();
    // A pull-request row's content, kept from the last build while its pull request is the same.
    PRRowContent content(const PullRequest &pr, const PRRowOptions &options, const QString &key, Date now);
    Items build();
    // The pull request's folded search texts, kept from the last search while the texts they
    // come from are the same.
    struct Searchable
    {
        QString title;
        qint64 number = 0;
        QString headRef;
        QStringList labels;
        QStringList texts;
    };
    QStringList searchTexts(const PullRequest &pr, QHash<QString, Searchable> &next) const;
    void apply(Items fresh);
    std::optional<Payload> payload(const QMimeData *data) const;
    static qsizetype maxPayloadBytes(qsizetype pullRequests, qsizetype longestID);
    std::optional<Drop> drop(const Payload &payload, int row, const QModelIndex &parent) const;
    bool reorder(const Payload &payload, FocusSection section, int offset);

    QPointer<AppModel> m_model;
    Items m_items;
    bool m_rebuilding = false;
    std::array<QList<PRStack>, 6> m_ordered; // each section's ordered stacks, as last built
    QHash<QString, PRRowContent> m_contents;
    QHash<QString, Searchable> m_searchable;
    QString m_viewer;
    QString m_query;
    bool m_noResults = false;
    bool m_pending = false;
};
