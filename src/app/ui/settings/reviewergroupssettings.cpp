/*
 * Shows the model's reviewer groups as a list beside the form of the selected one, and lets the
 * user add and delete groups. The selection is kept as a group id and looked up in the model on
 * each refresh, so it survives changes of order. add() and remove() hand the model a changed copy
 * of its list and then call select(), while reviewerGroupsChanged rebuilds the rows and refreshes
 * the right side. m_listing marks the times when the code itself moves the list's current row, so
 * that these moves do not come back as user selections.
 */
#include "reviewergroupssettings.h"

#include "appmodel.h"
#include "discard.h"
#include "listframe.h"
#include "palette.h"
#include "plaintext.h"
#include "reviewergroupform.h"
#include "symbols.h"
#include "textstyle.h"
#include "tonelabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString reviewerCount(const ReviewerGroup &group)
{
    const qsizetype count = group.reviewers.size();
    if (count == 0)
        return QStringLiteral("No reviewers");
    // One reviewer gives "1 reviewer", three give "3 reviewers"; zero has its own wording above.
    return QString::number(count) + QStringLiteral(" reviewer") + (count == 1 ? QString() : QStringLiteral("s"));
}

QLabel *symbolLabel(const QString &symbol, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol:") + symbol);
    // The parent's pixel ratio is read once, here, so the parent must exist before the label is
    // made.
    label->setPixmap(Symbols::pixmap(symbol, size, Palette::secondary(), parent->devicePixelRatioF()));
    return label;
}

// One group in the list: symbol, name, reviewer count, and a bolt when requested automatically.
QWidget *groupRow(const ReviewerGroup &group, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(8);
    layout->addWidget(symbolLabel(QStringLiteral("person.2.fill"), 14, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = PlainText::label(group.name, row);
    name->setObjectName(QStringLiteral("name"));
    texts->addWidget(name);
    auto *count = new ToneLabel(reviewerCount(group), &Palette::secondary, row);
    count->setObjectName(QStringLiteral("count"));
    count->setFont(TextStyle::font(TextStyle::Style::caption));
    texts->addWidget(count);
    // The stretch gives the texts all spare width, which keeps the bolt at the row's right edge.
    layout->addLayout(texts, 1);
    if (group.autoRequest) {
        QLabel *bolt = symbolLabel(QStringLiteral("bolt.fill"), 10, row);
        PlainText::setToolTip(bolt, QStringLiteral("Requested automatically"));
        layout->addWidget(bolt);
    }
    return row;
}

QToolButton *barButton(const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::tinted(symbol, Palette::primary()));
    button->setFixedSize(24, 20);
    PlainText::setToolTip(button, help);
    button->setAccessibleName(help);
    return button;
}

}

QString ReviewerGroupsSettings::nextFreeName(const QList<ReviewerGroup> &groups)
{
    // The loop ends because each group can block one number at most: with "Reviewers 1" and
    // "Reviewers 3" taken, n = 2 is returned.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Reviewers ") + QString::number(n);
        if (std::none_of(
                groups.cbegin(), groups.cend(), [&](const ReviewerGroup &group) { return group.name == name; }))
            return name;
    }
}

ReviewerGroupsSettings::ReviewerGroupsSettings(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // SettingsWindow::fitToTab() reads this widget's size() for the Reviewers tab, so changing the
    // numbers here changes the window too.
    setFixedSize(680, 460);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(makeLeftColumn());
    m_detail = new QStackedWidget(this);
    m_detail->addWidget(makePlaceholder());
    layout->addWidget(m_detail, 1);

    // The selection may still name a deleted group when this runs; then no row is marked and the
    // placeholder shows until select() is called with another id.
    connect(model, &AppModel::reviewerGroupsChanged, this, [this] {
        rebuildList();
        refreshDetail();
    });
    // These calls use the list, the remove button, the stack and the placeholder's widgets, so
    // they must follow the building of both columns.
    rebuildList();
    refreshDetail();
}

QWidget *ReviewerGroupsSettings::makeLeftColumn()
{
    m_list = new QListWidget;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rebuilding the list and marking a row also change the current row; acting on that would
        // overwrite the selection with a passing state.
        if (m_listing)
            return;
        const QList<ReviewerGroup> &groups = m_model->reviewerGroups();
        // The row is -1 when the list has no current item; the selection then stays as it was.
        if (row >= 0 && row < groups.size())
            select(groups[row].id);
    });
    // The Delete key in the list deletes the selected group.
    m_list->installEventFilter(this);

    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Window);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->setSpacing(0);
    m_add = barButton(QStringLiteral("plus"), QStringLiteral("Add a reviewer group"), bar);
    connect(m_add, &QToolButton::clicked, this, &ReviewerGroupsSettings::add);
    barLayout->addWidget(m_add);
    barLayout->addWidget(ListFrame::divider(14, bar));
    m_remove = barButton(QStringLiteral("minus"), QStringLiteral("Delete the selected group"), bar);
    connect(m_remove, &QToolButton::clicked, this, &ReviewerGroupsSettings::remove);
    barLayout->addWidget(m_remove);
    barLayout->addStretch(1);

    auto *column = new ListFrame(m_list, bar, this);
    column->setFixedWidth(200);
    return column;
}

QWidget *ReviewerGroupsSettings::makePlaceholder()
{
    m_placeholderPage = new QWidget(this);
    auto *layout = new QVBoxLayout(m_placeholderPage);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto *icon = new QLabel(m_placeholderPage);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("person.2"), 40, Palette::secondary(), devicePixelRatioF()));
    layout->addWidget(icon);
    // The title stays empty until refreshDetail() picks its text, which depends on whether there
    // are any groups.
    m_placeholderTitle = PlainText::label(QString(), m_placeholderPage);
    m_placeholderTitle->setAlignment(Qt::AlignCenter);
    m_placeholderTitle->setFont(TextStyle::font(TextStyle::Style::title2, QFont::DemiBold));
    layout->addWidget(m_placeholderTitle);
    auto *description = new ToneLabel(QStringLiteral("A reviewer group asks the same people for review in one click, "
                                                     "or automatically on your new PRs."),
        &Palette::secondary, m_placeholderPage);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    layout->addWidget(description);
    m_placeholderAdd = new QPushButton(QStringLiteral("Add Group"), m_placeholderPage);
    connect(m_placeholderAdd, &QPushButton::clicked, this, &ReviewerGroupsSettings::add);
    layout->addWidget(m_placeholderAdd, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return m_placeholderPage;
}

bool ReviewerGroupsSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Backspace deletes as well. The key press is consumed even when remove() finds nothing to
        // delete, so the list does not handle it too.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            remove();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReviewerGroupsSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A selection made earlier is kept when the tab is shown again; the first group is chosen just
    // when there is none.
    if (!m_selection && !m_model->reviewerGroups().isEmpty())
        select(m_model->reviewerGroups().first().id);
}

// Updates both sides for the new id. An empty id, or one that no group has, leaves no row marked
// and brings up the placeholder.
void ReviewerGroupsSettings::select(std::optional<QUuid> id)
{
    m_selection = std::move(id);
    showSelection();
    refreshDetail();
}

void ReviewerGroupsSettings::add()
{
    QList<ReviewerGroup> groups = m_model->reviewerGroups();
    const ReviewerGroup group = ReviewerGroup::make(nextFreeName(groups), {}, {}, false);
    groups.append(group);
    // The model gets the group first, because select() looks the id up in the model's list.
    // `group` is a separate copy, so its id is still readable after the list has been moved away.
    m_model->setReviewerGroups(std::move(groups));
    select(group.id);
}

void ReviewerGroupsSettings::remove()
{
    // The Delete key comes here without passing through the remove button, so its disabled state
    // does not cover this case.
    if (!m_selection)
        return;
    QList<ReviewerGroup> groups = m_model->reviewerGroups();
    const auto found = std::find_if(
        groups.cbegin(), groups.cend(), [&](const ReviewerGroup &group) { return group.id == *m_selection; });
    if (found == groups.cend())
        return;
    // The index is taken before the removal, which invalidates `found`.
    const qsizetype index = found - groups.cbegin();
    groups.removeAt(index);
    // After the removal the same index holds the following group; at the end it is capped to the
    // new last one. Of three groups, deleting index 0 selects index 0 (the former second), and
    // deleting index 2 selects min(2, 1) = 1. This must be worked out before the list is moved
    // into the model.
    const std::optional<QUuid> next
        = groups.isEmpty() ? std::nullopt : std::optional(groups[std::min(index, groups.size() - 1)].id);
    m_model->setReviewerGroups(std::move(groups));
    select(next);
}

void ReviewerGroupsSettings::rebuildList()
{
    m_listing = true;
    m_list->clear();
    const QList<ReviewerGroup> &groups = m_model->reviewerGroups();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *item = new QListWidgetItem(m_list);
        QWidget *row = groupRow(groups[i], m_list);
        // The list does not size an item by the widget set on it, so the item needs the row's
        // height passed on explicitly.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_listing = false;
    // Clearing the list lost its current row, so the selected group is marked again by its id.
    showSelection();
}

void ReviewerGroupsSettings::showSelection()
{
    const QList<ReviewerGroup> &groups = m_model->reviewerGroups();
    // Stays -1 when nothing is selected or the id is not in the list, which clears the current
    // row. An empty selection equals no group's id.
    int row = -1;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (m_selection == groups[i].id)
            row = int(i);
    }
    // m_selection is already settled here; without the flag, setCurrentRow() would lead back into
    // select().
    m_listing = true;
    m_list->setCurrentRow(row);
    m_listing = false;
    m_remove->setEnabled(m_selection.has_value());
}

// Ends in one of three states: the placeholder when the selected group is not found, the present
// form when it already belongs to that group, or a new form for another group.
void ReviewerGroupsSettings::refreshDetail()
{
    const QList<ReviewerGroup> &groups = m_model->reviewerGroups();
    const auto found = std::find_if(groups.cbegin(), groups.cend(),
        [&](const ReviewerGroup &group) { return m_selection && group.id == *m_selection; });
    if (found == groups.cend()) {
        Discard::widget(m_form);
        // Cleared so that form() reports null and the next refresh does not ask a discarded form
        // for its group.
        m_form = nullptr;
        m_placeholderTitle->setText(
            groups.isEmpty() ? QStringLiteral("No Reviewer Groups") : QStringLiteral("No Group Selected"));
        m_placeholderAdd->setVisible(groups.isEmpty());
        m_detail->setCurrentWidget(m_placeholderPage);
        return;
    }
    // A change to the groups also arrives here through reviewerGroupsChanged. Keeping the form for
    // the same id means that an edit does not replace the form the user is working in.
    if (m_form && m_form->groupID() == found->id)
        return;
    Discard::widget(m_form);
    m_form = new ReviewerGroupForm(m_model, *found, m_detail);
    // The stack can show a page only after it has been added, so this comes before
    // setCurrentWidget().
    m_detail->addWidget(m_form);
    m_detail->setCurrentWidget(m_form);
}
