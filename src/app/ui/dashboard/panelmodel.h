#pragma once

#include "date.h"
#include "keyedlistmodel.h"
#include "panelitem.h"

#include <QPointer>
#include <QSet>

#include <array>
#include <optional>

class AppModel;
class PRRowContents;

// The dashboard panel's list: the model's error, then the six sections with their headers,
// empty texts, stack headers and rows, or the spinner before the first dashboard. A rebuild
// updates the list by inserting, removing and moving lines, so the lines of pull requests that
// stayed are kept.
class PanelModel : public KeyedListModel<PanelItem>
{
    Q_OBJECT

public:
    // What one section shows, for tests and for the accessible description.
    struct SectionView
    {
        QString title;
        qsizetype count = 0;
        bool collapsed = false;
        // The empty text when it shows.
        std::optional<QString> emptyText;
    };

    explicit PanelModel(AppModel *model, QObject *parent = nullptr);

    AppModel *appModel() const;
    // Builds the list anew from the model and the collapsed titles, unless it shows exactly
    // that already.
    void rebuild(const QSet<QString> &collapsed);

    QList<SectionView> sections() const { return m_sections; }
    std::optional<QString> errorText() const { return m_error; }
    bool showsSpinner() const { return rowCount() > 0 && item(0).kind == PanelItem::Kind::spinner; }

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // What the list was built from, to tell whether a rebuild would change anything.
    struct Source
    {
        QSet<QString> collapsed;
        std::optional<QString> error;
        bool hasDashboard = false;
        int contentGeneration = 0;
        QList<QList<PRStack>> stacks;

        bool operator==(const Source &) const = default;
    };

    // A section's lines as last built, and what from.
    struct Built
    {
        QList<PRStack> stacks;
        bool collapsed = false;
        int spaceAbove = 0;
        int contentGeneration = 0;
        Items items;
    };

    Source source(const QSet<QString> &collapsed) const;
    Items build(const Source &source);
    // The section's lines: those of the last build when it shows the same, else made anew.
    void addSection(Items &items, int index, const QList<PRStack> &stacks, bool collapsed);
    Items makeSection(int index, const QList<PRStack> &stacks, bool collapsed, int spaceAbove);
    void addRow(Items &items, PanelItem item, const PullRequest &pr, const PRRowOptions &options);

    QPointer<AppModel> m_model;
    PRRowContents *m_contents;
    std::optional<Source> m_source;
    std::array<std::optional<Built>, 6> m_built;
    QList<SectionView> m_sections;
    std::optional<QString> m_error;
    // The moment the build in progress tells its rows' ages from, read once for all of them.
    Date m_buildTime;
};
