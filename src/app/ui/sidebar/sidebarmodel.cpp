/*
 * Flattens the dashboard's sections, groups and stacks into one list of lines, and turns drops on
 * that list into changes of the AppModel. Signals from outside queue a rebuild, while changes made
 * through this class rebuild at once; both end in rebuild(), which passes the result of build() to
 * the base class. build() also stores the stacks of each section in m_ordered, and a row's stack
 * number is an index into that list. A drop goes through payload(), which checks the data, and
 * drop(), which finds the destination, before it is carried out.
 */
#include "sidebarmodel.h"

#include "appmodel.h"
#include "collapsedsections.h"
#include "focusgroups.h"
#include "prrowcontents.h"
#include "stackpainter.h"
#include "text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <algorithm>

namespace {

// The result is a subscript into m_ordered, so the enum's values have to match the places there.
int sectionIndex(FocusSection section)
{
    return int(section);
}

std::optional<FocusSection> sectionOfKey(const QString &key)
{
    for (const FocusSection section : EnumCases<FocusSection>::all) {
        if (rawValue(section) == key)
            return section;
    }
    return std::nullopt;
}

}

QString SidebarModel::mimeType()
{
    return QStringLiteral("application/x-nimbrel-pull-requests");
}

SidebarModel::SidebarModel(AppModel *model, QObject *parent)
    : KeyedListModel<SidebarItem>(parent)
    , m_model(model)
    , m_contents(new PRRowContents(model, this))
{
    const auto later = [this] { scheduleRebuild(); };
    // Every member listed is a signal (clazy cannot follow one held in a loop variable).
    for (auto signal : { &AppModel::dashboardChanged, &AppModel::pinnedStacksChanged, &AppModel::reviewStacksChanged,
             &AppModel::approvedStacksChanged, &AppModel::waitingStacksChanged, &AppModel::unassignedStacksChanged,
             &AppModel::myStacksChanged, &AppModel::groupsChanged, &AppModel::harnessChanged,
             &AppModel::linearIssuesChanged })
        connect(model, signal, this, later);
    connect(model->settings(), &AppSettings::sidebarCollapsedChanged, this, later);
    // Run directly, so the lines are there as soon as the constructor returns.
    rebuild();
}

AppModel *SidebarModel::appModel() const
{
    return m_model;
}

// Returns a list because a pull request may have a line in more than one section. It is empty when
// there is none, for instance while its section is collapsed.
QList<int> SidebarModel::rowsOf(const QString &prID) const
{
    QList<int> rows;
    for (int i = 0; i < rowCount(); ++i) {
        if (const QString *id = item(i).prID(); id && *id == prID)
            rows.append(i);
    }
    return rows;
}

void SidebarModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

bool SidebarModel::searching() const
{
    return SidebarRows::searching(m_query);
}

// The state is stored under the section's title, which is also what build() looks up, so a changed
// title loses the stored state. During a search the toggle is stored but not seen, as build() then
// opens all sections.
void SidebarModel::toggleSection(FocusSection section)
{
    AppSettings *settings = m_model->settings();
    settings->setSidebarCollapsed(
        CollapsedSections::toggled(settings->sidebarCollapsed(), SidebarRows::title(section)));
    // If the setting's signal has already queued a rebuild, this direct one clears m_pending and
    // the queued call does nothing.
    rebuild();
}

void SidebarModel::toggleGroup(const QUuid &groupID)
{
    // Works on a copy of the list and hands it back whole through setGroups(). An id that is no
    // longer there changes nothing.
    QList<FocusGroup> groups = m_model->groups();
    for (FocusGroup &group : groups) {
        if (group.id == groupID) {
            group.collapsed = !group.collapsed;
            m_model->setGroups(groups);
            rebuild();
            return;
        }
    }
}

// Returns false and leaves the groups alone when the trimmed name is empty or the group has gone,
// which can happen while the rename dialog is open.
bool SidebarModel::renameGroup(const QUuid &groupID, const QString &name)
{
    const QString trimmed = Text::trimmedSpacesAndTabs(name).toString();
    if (trimmed.isEmpty())
        return false;
    QList<FocusGroup> groups = m_model->groups();
    for (FocusGroup &group : groups) {
        if (group.id == groupID) {
            group.name = trimmed;
            m_model->setGroups(groups);
            rebuild();
            return true;
        }
    }
    return false;
}

// Merges a burst of signals into one rebuild: the first sets m_pending and queues the call, and
// later ones return until it has run from the event loop.
void SidebarModel::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    // A rebuild run directly in the meantime makes this one needless.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pending)
                rebuild();
        },
        Qt::QueuedConnection);
}

void SidebarModel::rebuild()
{
    // Cleared before the work starts, so a signal that arrives during the rebuild can queue
    // another one.
    m_pending = false;
    if (!m_model)
        return;
    m_rebuilding = true;
    apply(build());
    m_rebuilding = false;
    // Sent last, so listeners find the new lines in place and m_rebuilding already false.
    Q_EMIT rebuilt();
}

// Looks in `next`, the texts gathered in this pass, then in m_searchable, those kept from the last
// search, and folds the texts anew if neither fits. A pull request met in two sections is thus
// folded once per pass.
QStringList SidebarModel::searchTexts(const PullRequest &pr, QHash<QString, Searchable> &next) const
{
    auto kept = next.find(pr.id);
    if (kept == next.end()) {
        const auto found = m_searchable.constFind(pr.id);
        // These are the fields that decide whether kept texts still hold. If foldedSearchTexts()
        // comes to read another field, it has to be compared here too, or a search would use stale
        // texts.
        if (found != m_searchable.cend() && found->title == pr.title && found->number == pr.number
            && found->headRef == pr.headRef && found->labels == pr.labels)
            kept = next.insert(pr.id, *found);
        else
            kept
                = next.insert(pr.id, Searchable { pr.title, pr.number, pr.headRef, pr.labels, pr.foldedSearchTexts() });
    }
    return kept->texts;
}

SidebarModel::Items SidebarModel::build()
{
    Items items;
    m_noResults = false;
    if (!m_model->dashboard()) {
        // With no dashboard the stored stacks go too, so no later check matches pull requests from
        // an earlier one.
        for (auto &ordered : m_ordered)
            ordered.clear();
        return items;
    }
    const bool isSearching = searching();
    const QSet<QString> collapsed = CollapsedSections::read(m_model->settings()->sidebarCollapsed());
    const QList<FocusGroup> &groups = m_model->groups();
    const FocusGroups::Index groupIndex(groups);
    const SidebarRows::Owner owner = [&](const PRStack &stack) { return groupIndex.holding(stack); };

    QHash<QString, Searchable> searchable;
    bool anyMatch = false;
    // One moment for every row's age.
    const Date now = Date::now();
    for (const FocusSection section : EnumCases<FocusSection>::all) {
        const QList<PRStack> shown = SidebarRows::filtered(m_model->stacks(section), m_query, owner,
            [&](const PullRequest &pr) { return searchTexts(pr, searchable); });
        const QList<PRStack> ordered = SidebarRows::ordered(shown, groups, owner);
        // Stored before the checks below, so collapsed sections and those without a header have
        // their stacks here as well. During a search the list holds just the matching stacks.
        m_ordered[sectionIndex(section)] = ordered;
        anyMatch = anyMatch || !shown.isEmpty();
        // Outside a search an empty section still shows its header with a count of 0, except the
        // pinned one. In a search, sections without a match disappear.
        if (shown.isEmpty() && (isSearching || section == FocusSection::pinned))
            continue;
        SidebarItem header;
        header.kind = SidebarItem::Kind::section;
        header.section = section;
        header.key = QStringLiteral("section/") + rawValue(section);
        header.title = SidebarRows::title(section);
        header.count = int(PRStack::pullRequestCount(shown));
        header.open = isSearching || !collapsed.contains(header.title);
        const bool open = header.open;
        items.append(std::make_shared<const SidebarItem>(std::move(header)));
        if (!open)
            continue;

        const bool showAuthor = SidebarRows::showsAuthor(section);
        // The same row id can occur in two sections; the prefix keeps the keys apart.
        const QString prefix = rawValue(section) + QLatin1Char('/');
        QList<SidebarRow> rows = SidebarRows::rows(ordered, owner, section, isSearching);
        for (SidebarRow &taken : rows) {
            SidebarItem item;
            item.section = section;
            item.key = prefix + taken.id;
            item.row = std::move(taken);
            const SidebarRow &row = item.row;
            // row.stack indexes the ordered list, not the one from the AppModel, so rows() must be
            // given the same list.
            const PRStack &stack = ordered.at(row.stack);
            if (row.group) {
                item.kind = SidebarItem::Kind::group;
                item.title = row.group->name;
                item.open = isSearching || !row.group->collapsed;
                // Counted from the stacks instead of the lines, so the number doesn't depend on
                // what is unfolded. Two stacks of 3 and 1 entries in this section give 4.
                for (const PRStack &other : ordered) {
                    const auto otherGroup = owner(other);
                    if (otherGroup && otherGroup->id == row.group->id)
                        item.count += int(other.entries.size());
                }
            } else if (row.entry) {
                item.kind = SidebarItem::Kind::pullRequest;
                PRRowOptions options { false, showAuthor, std::nullopt };
                // A pull request that stands alone gets no item.stack, and the delegate takes that
                // as the sign to draw a plain padded row.
                if (stack.isStack()) {
                    item.stack = stack;
                    options = StackEntryRow::options(stack, *row.entry, false, showAuthor);
                }
                item.content = m_contents->get(row.entry->pr, options, item.key, now);
            } else {
                item.kind = SidebarItem::Kind::stack;
                item.stack = stack;
            }
            items.append(std::make_shared<const SidebarItem>(std::move(item)));
        }
    }
    m_noResults = isSearching && !anyMatch;
    // A pass without a query leaves the texts of the last search in place for the next one.
    // Replacing the whole table drops pull requests this search didn't look at.
    if (isSearching)
        m_searchable = std::move(searchable);
    return items;
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SidebarItem &item = this->item(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (item.kind == SidebarItem::Kind::pullRequest)
            return item.row.entry->pr.title;
        if (item.kind == SidebarItem::Kind::stack)
            return item.stack->title();
        return item.title;
    case KindRole:
        return int(item.kind);
    case KeyRole:
        return item.key;
    case PRIDRole:
        // Headers name no pull request and give an invalid QVariant.
        return item.prID() ? QVariant(*item.prID()) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself, and it has to take drops for a drag between
    // two lines or below the last one to work.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const SidebarItem &item = this->item(index.row());
    switch (item.kind) {
    case SidebarItem::Kind::pullRequest:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    case SidebarItem::Kind::group:
    case SidebarItem::Kind::stack:
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // Section headers take no drops themselves, so the view turns a drag over one into a place
    // before or after it.
    case SidebarItem::Kind::section:
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled;
}

QStringList SidebarModel::mimeTypes() const
{
    return { mimeType() };
}

// The first pull request among the indexes fixes the section, and those from other sections are
// left out. Returns null when there is none, and the view then starts no drag. Otherwise the data
// holds the section and ids as JSON, plus the ids as plain text, one to a line.
QMimeData *SidebarModel::mimeData(const QModelIndexList &indexes) const
{
    QJsonArray ids;
    std::optional<FocusSection> section;
    for (const QModelIndex &index : indexes) {
        const SidebarItem &item = this->item(index.row());
        if (!item.prID())
            continue;
        if (!section)
            section = item.section;
        if (item.section == *section && !ids.contains(*item.prID()))
            ids.append(*item.prID());
    }
    if (!section)
        return nullptr;
    auto *data = new QMimeData;
    const QJsonObject payload { { QStringLiteral("section"), rawValue(*section) }, { QStringLiteral("ids"), ids } };
    data->setData(mimeType(), QJsonDocument(payload).toJson(QJsonDocument::Compact));
    QStringList plain;
    for (const QJsonValue &id : std::as_const(ids))
        plain << id.toString();
    data->setText(plain.join(QLatin1Char('\n')));
    return data;
}

// Reads the dragged data and returns nothing unless all of it holds up. The size is compared
// before parsing, then the shape, then the ids.
std::optional<SidebarModel::Payload> SidebarModel::payload(const QMimeData *data) const
{
    if (!data || !data->hasFormat(mimeType()) || !m_model || !m_model->dashboard())
        return std::nullopt;
    // A drag from this list names pull requests of one section, each once: a payload longer
    // than the whole dashboard could hold is refused before it is read.
    const Dashboard &dashboard = *m_model->dashboard();
    const qsizetype known = dashboard.toReview.size() + dashboard.mine.size();
    qsizetype longest = 0;
    for (const QList<PullRequest> *list : { &dashboard.toReview, &dashboard.mine }) {
        for (const PullRequest &pr : *list)
            longest = std::max(longest, pr.id.size());
    }
    const QByteArray bytes = data->data(mimeType());
    if (bytes.size() > maxPayloadBytes(known, longest))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto section = sectionOfKey(object.value(QStringLiteral("section")).toString());
    const QJsonValue ids = object.value(QStringLiteral("ids"));
    if (!section || !ids.isArray() || ids.toArray().isEmpty() || ids.toArray().size() > known)
        return std::nullopt;
    // Every id must name a pull request of the section the payload names, as a drag from this
    // list would.
    QSet<QString> inSection;
    // m_ordered reflects the latest build, so a pull request that left the section during the drag
    // makes the payload invalid.
    for (const PRStack &stack : m_ordered[sectionIndex(*section)]) {
        for (const PRStack::Entry &entry : stack.entries)
            inSection.insert(entry.id());
    }
    Payload result { *section, {} };
    const QJsonArray idList = ids.toArray();
    for (const QJsonValue &id : idList) {
        // One wrong id refuses the whole payload, not just that id. Repeated ids merge in the set.
        if (!id.isString() || !inSection.contains(id.toString()))
            return std::nullopt;
        result.ids.insert(id.toString());
    }
    return result;
}

// For 10 pull requests with ids of up to 20 characters this allows 256 + 10 * (20 * 6 + 3) = 1486
// bytes.
qsizetype SidebarModel::maxPayloadBytes(qsizetype pullRequests, qsizetype longestID)
{
    // Room for the section's key and, per pull request, the longest id written with JSON's
    // six-byte escapes, its quotes and a comma.
    return 256 + pullRequests * (longestID * 6 + 3);
}

// Finds what a drop would do without changing anything. A valid parent means the drop is on a
// line; otherwise `row` is the place between lines. The result is a group to join, or a section
// with an offset among its lines.
std::optional<SidebarModel::Drop> SidebarModel::drop(const Payload &payload, int row, const QModelIndex &parent) const
{
    if (parent.isValid()) {
        const SidebarItem &target = this->item(parent.row());
        if (target.kind == SidebarItem::Kind::group) {
            // A row dragged from this list only joins a group in its own section.
            if (target.section != payload.section)
                return std::nullopt;
            const QUuid group = target.row.group->id;
            // The group may already be gone from the AppModel while its header waits for the
            // queued rebuild.
            const auto &groups = m_model->groups();
            if (std::none_of(groups.cbegin(), groups.cend(), [&](const FocusGroup &g) { return g.id == group; }))
                return std::nullopt;
            return Drop { Drop::Kind::group, group };
        }
        // On a stack header or a pull request, the drop counts as a place just before that line.
        row = parent.row();
    }
    // Filtered lines don't show the full order, so there is no reordering during a search. Joining
    // a group was settled above and still works.
    if (searching())
        return std::nullopt;
    // Qt passes -1 for a drop on the empty area, which becomes the end of the list.
    if (row < 0 || row > rowCount())
        row = rowCount();
    // Before a section header means the end of the section above it.
    int anchor = row;
    if (row == rowCount() || item(row).kind == SidebarItem::Kind::section)
        anchor = row - 1;
    // An empty list, or a place above the first section header, belongs to no section.
    if (anchor < 0)
        return std::nullopt;
    const FocusSection section = item(anchor).section;
    if (section != payload.section)
        return std::nullopt;
    int header = anchor;
    while (header >= 0 && item(header).kind != SidebarItem::Kind::section)
        --header;
    // A collapsed section has no lines to give a position among.
    if (header < 0 || !item(header).open)
        return std::nullopt;
    // The offset counts lines below the header, from 0. With the header at 5, a drop before row 8
    // gives 2. If the next header is at 9, a drop there gives 3, one past the last line of this
    // section.
    return Drop { Drop::Kind::reorder, {}, section, row - header - 1 };
}

// Goes through the same payload() and drop() as dropMimeData(), so what the view offers during a
// drag is what the drop will accept.
bool SidebarModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    const auto dropped = payload(data);
    return dropped && drop(*dropped, row, parent).has_value();
}

bool SidebarModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent)
{
    const auto dropped = payload(data);
    if (!dropped)
        return false;
    const auto target = drop(*dropped, row, parent);
    if (!target)
        return false;
    if (target->kind == Drop::Kind::group) {
        m_model->add(dropped->ids, target->group);
        rebuild();
        return true;
    }
    return reorder(*dropped, target->section, target->offset);
}

// Moves whole stacks: dragging a single entry takes its stack along. The offset comes from drop()
// and counts the section's lines, headers of groups and stacks included.
bool SidebarModel::reorder(const Payload &payload, FocusSection section, int offset)
{
    const QList<PRStack> &stacks = m_ordered[sectionIndex(section)];
    // The section's rows as shown, to map the destination offset to a stack.
    QList<const SidebarItem *> rows;
    for (const auto &item : lines()) {
        if (item->section == section && item->kind != SidebarItem::Kind::section)
            rows.append(item.get());
    }
    QList<int> moved;
    for (const SidebarItem *item : rows) {
        // The last condition keeps a stack with several dragged entries from being listed twice.
        if (item->prID() && payload.ids.contains(*item->prID()) && !moved.contains(item->row.stack))
            moved.append(item->row.stack);
    }
    if (moved.isEmpty())
        return false;
    std::sort(moved.begin(), moved.end());
    const int target = offset < rows.size() ? rows.at(offset)->row.stack : int(stacks.size());
    m_model->setFocusOrder(section, SidebarRows::movedOrder(stacks, moved, target));
    rebuild();
    return true;
}
