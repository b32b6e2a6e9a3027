/*
 * Turns the app model's error and stacks into one flat list of keyed lines, doing little work when
 * little has changed. rebuild() takes a snapshot of its inputs and stops if it equals the last
 * one; otherwise build() assembles the lines and apply() puts them into the list. Within a build,
 * addSection() reuses a section's earlier lines while their inputs are equal. The generation of
 * the row contents is part of both comparisons, so a new generation makes the rows again.
 */
#include "panelmodel.h"

#include "appmodel.h"
#include "panelsections.h"
#include "prrowcontents.h"
#include "stackpainter.h"

namespace {

constexpr int topInset = 10;
constexpr int blockSpacing = 14;

}

PanelModel::PanelModel(AppModel *model, QObject *parent)
    : KeyedListModel<PanelItem>(parent)
    , m_model(model)
    , m_contents(new PRRowContents(model, this))
{ }

AppModel *PanelModel::appModel() const
{
    return m_model;
}

PanelModel::Source PanelModel::source(const QSet<QString> &collapsed) const
{
    Source made { collapsed, m_model->error(), m_model->dashboard().has_value(), m_contents->generation(), {} };
    if (made.hasDashboard) {
        // Appended in the order of PanelSections::all(), because build() pairs stacks[i] with
        // all[i]. Without a dashboard the list stays empty and is not read, and hasDashboard tells
        // that case from a dashboard with nothing in it.
        for (const PanelSections::Section &section : PanelSections::all())
            made.stacks.append(m_model->stacks(section.section));
    }
    return made;
}

void PanelModel::rebuild(const QSet<QString> &collapsed)
{
    // The pointer turns null when the app model is destroyed; the list then keeps its last lines.
    if (!m_model)
        return;
    // Equal stack lists that share their data compare at once; the model shares them while
    // nothing changed, as after a refresh that found the same pull requests.
    Source fresh = source(collapsed);
    if (m_source && *m_source == fresh)
        return;
    Items items = build(fresh);
    // Stored after build() has read it and before apply() changes the list, so a rebuild with the
    // same input during apply() returns at once.
    m_source = std::move(fresh);
    apply(std::move(items));
}

PanelModel::Items PanelModel::build(const Source &source)
{
    m_sections.clear();
    m_error = source.error;
    m_buildTime = Date::now();
    Items items;
    // An error does not hide the sections: with a dashboard the error line stands above them. The
    // spinner appears only when there is neither.
    if (source.error) {
        PanelItem error;
        error.kind = PanelItem::Kind::error;
        error.key = QStringLiteral("error");
        error.text = *source.error;
        items.append(std::make_shared<const PanelItem>(std::move(error)));
    }
    if (source.hasDashboard) {
        const QList<PanelSections::Section> &all = PanelSections::all();
        for (int i = 0; i < all.size(); ++i) {
            // Skipping leaves i as the position in the full table, so the other sections keep
            // their own slots in m_built. A skipped section is also absent from sections().
            if (all[i].section == FocusSection::pinned && source.stacks[i].isEmpty())
                continue;
            addSection(items, i, source.stacks[i], source.collapsed.contains(all[i].title));
        }
    } else if (!source.error) {
        PanelItem spinner;
        spinner.kind = PanelItem::Kind::spinner;
        spinner.key = QStringLiteral("spinner");
        items.append(std::make_shared<const PanelItem>(std::move(spinner)));
    }
    // The insets at the top and the bottom of the list belong to its first and last lines.
    const auto withSpace = [](const PanelItem &item, int above, int below) {
        // Works on a copy because the line may be the same object that m_built holds; the list's
        // insets must not end up in a section's reused lines.
        PanelItem spaced = item;
        spaced.spaceAbove = above;
        spaced.spaceBelow = below;
        return std::make_shared<const PanelItem>(std::move(spaced));
    };
    if (!items.isEmpty()) {
        items.first() = withSpace(*items.first(), topInset, items.size() == 1 ? topInset : 0);
        // A single line has already got 10 above and 10 below. Otherwise the last line keeps its
        // own space above, such as the 14 of a collapsed section's header, and gets 10 below.
        if (items.size() > 1)
            items.last() = withSpace(*items.last(), items.last()->spaceAbove, topInset);
    }
    return items;
}

void PanelModel::addSection(Items &items, int index, const QList<PRStack> &stacks, bool collapsed)
{
    const PanelSections::Section &section = PanelSections::all()[index];
    const qsizetype count = PRStack::pullRequestCount(stacks);
    // Recorded even when the lines are reused, since build() clears m_sections each time. A
    // collapsed section reports no empty text, whatever its count.
    m_sections.append({ section.title, count, collapsed,
        !collapsed && count == 0 ? std::optional<QString>(section.emptyText) : std::nullopt });
    // Between sections: the spacing of the list's blocks.
    const int spaceAbove = items.isEmpty() ? 0 : blockSpacing;
    std::optional<Built> &built = m_built[index];
    // The space above is compared because the header carries it: with no error, a pinned section
    // that appears moves the review header from 0 to 14. Reused lines skip addRow(), so the new
    // m_buildTime does not reach them.
    if (!built || built->collapsed != collapsed || built->spaceAbove != spaceAbove
        || built->contentGeneration != m_contents->generation() || built->stacks != stacks)
        built = Built { stacks, collapsed, spaceAbove, m_contents->generation(),
            makeSection(index, stacks, collapsed, spaceAbove) };
    items.append(built->items);
}

PanelModel::Items PanelModel::makeSection(int index, const QList<PRStack> &stacks, bool collapsed, int spaceAbove)
{
    const PanelSections::Section &section = PanelSections::all()[index];
    // Each kind of line has a prefix of its own, so that no id a server sends makes one line's
    // key another's.
    const QString rowPrefix = QStringLiteral("row/") + rawValue(section.section) + u'/';
    // The result has at least the header, with its count even when collapsed. An open section adds
    // its empty text or its rows; a stack of three pull requests adds four lines.
    Items items;
    PanelItem header;
    header.kind = PanelItem::Kind::header;
    header.key = QStringLiteral("header/") + rawValue(section.section);
    header.section = section.section;
    header.title = section.title;
    header.count = PRStack::pullRequestCount(stacks);
    header.collapsed = collapsed;
    header.spaceAbove = spaceAbove;
    items.append(std::make_shared<const PanelItem>(std::move(header)));
    if (collapsed)
        return items;
    if (stacks.isEmpty()) {
        PanelItem empty;
        empty.kind = PanelItem::Kind::empty;
        empty.key = QStringLiteral("empty/") + rawValue(section.section);
        empty.section = section.section;
        empty.text = section.emptyText;
        items.append(std::make_shared<const PanelItem>(std::move(empty)));
        return items;
    }
    for (const PRStack &stack : stacks) {
        PanelItem row;
        row.kind = PanelItem::Kind::row;
        row.section = section.section;
        if (!stack.isStack()) {
            // The prefix holds the section, so a pull request listed in two sections still gets
            // two different keys.
            row.key = rowPrefix + stack.root().id;
            row.padding = 3;
            addRow(items, std::move(row), stack.root(), PRRowOptions { true, section.showAuthor, std::nullopt });
            continue;
        }
        PanelItem header;
        header.kind = PanelItem::Kind::stackHeader;
        header.key = QStringLiteral("stack/") + rawValue(section.section) + u'/' + stack.id();
        header.section = section.section;
        header.stack = stack;
        items.append(std::make_shared<const PanelItem>(std::move(header)));
        for (const PRStack::Entry &entry : stack.entries) {
            // Copies the template, which has only its kind and section set, so entries of a stack
            // keep a padding of 0 where a lone row has 3.
            PanelItem entryRow = row;
            entryRow.key = rowPrefix + entry.pr.id;
            entryRow.stack = stack;
            entryRow.entry = entry;
            addRow(
                items, std::move(entryRow), entry.pr, StackEntryRow::options(stack, entry, true, section.showAuthor));
        }
    }
    return items;
}

void PanelModel::addRow(Items &items, PanelItem item, const PullRequest &pr, const PRRowOptions &options)
{
    // The key is handed to the contents too, so callers set it before this call.
    item.content = m_contents->get(pr, options, item.key, m_buildTime);
    items.append(std::make_shared<const PanelItem>(std::move(item)));
}

QVariant PanelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const PanelItem &line = item(index.row());
    // Stack and content are read unchecked because makeSection() sets them for these kinds. The
    // default covers the error, the empty text and the spinner, whose text is empty.
    switch (line.kind) {
    case PanelItem::Kind::row:
        return line.pr()->title;
    case PanelItem::Kind::stackHeader:
        return line.stack->title();
    case PanelItem::Kind::header:
        return line.title;
    default:
        return line.text;
    }
}

Qt::ItemFlags PanelModel::flags(const QModelIndex &index) const
{
    // Enabled but not selectable, in line with the view's lack of a selection.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
