/*
 * Shows a pull request as a title block, a row of status tiles and, when it belongs to a stack, a
 * strip for that stack. The view works from its own copy, m_pr, which refreshRecord() replaces
 * when the dashboard changes. The parts are not updated in place: each is built anew and put back
 * in its position in m_layout. The positions matter, as the title is found at index 0 and the
 * status row is first inserted at index 1.
 */
#include "prheaderview.h"

#include "appmodel.h"
#include "checkspopover.h"
#include "clampedlabel.h"
#include "claudecode.h"
#include "discard.h"
#include "elidedlabel.h"
#include "fixbutton.h"
#include "labels.h"
#include "linkbutton.h"
#include "links.h"
#include "palette.h"
#include "plaintext.h"
#include "reviewersbutton.h"
#include "stackroute.h"
#include "statustile.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PRHeaderView::PRHeaderView(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_detail(detail)
{
    setObjectName(QStringLiteral("prHeader"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 14, 20, 16);
    m_layout->setSpacing(14);
    // This order sets the layout: the title goes to index 0, the row to index 1, and the strip is
    // appended. The builders use m_layout, so it must exist first.
    buildTitle();
    rebuildStatusRow();
    rebuildStack();

    connect(model, &AppModel::dashboardChanged, this, &PRHeaderView::refreshRecord);
    connect(model, &AppModel::linearIssuesChanged, this, &PRHeaderView::rebuildStatusRow);
    connect(model, &AppModel::harnessChanged, this, &PRHeaderView::rebuildStatusRow);
    // Every member listed is a signal (clazy cannot follow one held in a loop variable).
    for (auto signal : { &AppModel::pinnedStacksChanged, &AppModel::myStacksChanged, &AppModel::reviewStacksChanged })
        connect(model, signal, this, &PRHeaderView::rebuildStack);
    // A view without a detail shows the checks of the record only.
    if (detail)
        connect(detail, &PRDetail::checksChanged, this, &PRHeaderView::rebuildStatusRow);
}

CheckSummary PRHeaderView::shownChecks() const
{
    // Checks held by the detail win over those of the record. The tile, the popover and the fix
    // button all go through here, so they agree.
    if (m_detail && m_detail->checks())
        return *m_detail->checks();
    return m_pr.checks;
}

bool PRHeaderView::isMine() const
{
    // False while there is no dashboard, since the viewer is then unknown; the fix buttons stay
    // away until it arrives.
    return m_model->dashboard() && m_pr.author == m_model->dashboard()->viewer;
}

void PRHeaderView::refreshRecord()
{
    const std::optional<PullRequest> fresh = m_model->pr(m_pr.id);
    // A pull request gone from the model keeps its last known record. The status row is rebuilt
    // even so, because it also depends on the dashboard's viewer through isMine().
    if (!fresh || *fresh == m_pr) {
        rebuildStatusRow();
        return;
    }
    // These are the fields the title block is made from, the body included because the Claude Code
    // session link is read from it. A field newly shown there must be added here, or the block
    // goes stale. Leaving the block alone otherwise keeps the user's text selection in the title.
    const bool titleChanged = fresh->title != m_pr.title || fresh->baseRef != m_pr.baseRef
        || fresh->headRef != m_pr.headRef || fresh->additions != m_pr.additions || fresh->deletions != m_pr.deletions
        || fresh->changedFiles != m_pr.changedFiles || fresh->body != m_pr.body;
    m_pr = *fresh;
    if (titleChanged) {
        // takeAt() hands over the layout item but not the widget it holds, so both are deleted.
        // The block's labels and inner layout go with it. m_pr has to be replaced by now, as
        // buildTitle() reads it.
        QLayoutItem *item = m_layout->takeAt(0);
        delete item->widget();
        delete item;
        buildTitle();
    }
    rebuildStatusRow();
}

void PRHeaderView::buildTitle()
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("titleBlock"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // At most two lines, the second ending in an ellipsis when the title is longer.
    auto *title = new ClampedLabel(m_pr.title, 2, block);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(TextStyle::font(TextStyle::Style::title2, QFont::Bold));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const QFont callout = TextStyle::font(TextStyle::Style::callout);
    const QColor secondary = Palette::secondary();
    // The arrow points from the head branch to the base it is to be merged into.
    auto *branches = new ElidedLabel(m_pr.baseRef + QStringLiteral("  \u2190  ") + m_pr.headRef, block);
    branches->setObjectName(QStringLiteral("branches"));
    // pixelSize() is -1 for a font set in points, which gives 12 here; a callout of 13 pixels also
    // gives 12.
    branches->setFont(TextStyle::fixed(callout.pixelSize() > 0 ? callout.pixelSize() - 1 : 12));
    QPalette colors = branches->palette();
    colors.setColor(QPalette::WindowText, secondary);
    branches->setPalette(colors);
    line->addWidget(branches);
    // Adds one tinted label to the line; the separator dot passes an empty object name.
    auto add = [&](const QString &text, const QColor &color, const QString &name) {
        auto *label = Labels::tinted(PlainText::label(text, block), color);
        label->setObjectName(name);
        label->setFont(callout);
        line->addWidget(label);
    };
    add(QStringLiteral("\u00B7"), secondary, QString());
    add(QStringLiteral("+") + QString::number(m_pr.additions), Palette::green(), QStringLiteral("additions"));
    add(QStringLiteral("\u2212") + QString::number(m_pr.deletions), Palette::red(), QStringLiteral("deletions"));
    add(QStringLiteral("\u00B7 ") + QString::number(m_pr.changedFiles) + QStringLiteral(" files"), secondary,
        QStringLiteral("files"));
    if (const std::optional<QUrl> amp = m_pr.ampThreadURL()) {
        auto *link = new LinkButton(QStringLiteral("Amp thread"), *amp, QStringLiteral("sparkles"), block);
        link->setObjectName(QStringLiteral("ampLink"));
        link->setFont(callout);
        line->addWidget(link);
    }
    if (const std::optional<QUrl> session = ClaudeCode::sessionURL(m_pr.body)) {
        auto *link = new LinkButton(QStringLiteral("Claude Code session"), *session, QStringLiteral("sparkles"), block);
        link->setObjectName(QStringLiteral("claudeLink"));
        link->setFont(callout);
        line->addWidget(link);
    }
    line->addStretch(1);
    layout->addLayout(line);
    // Index 0 puts a rebuilt block back above the status row.
    m_layout->insertWidget(0, block);
}

void PRHeaderView::rebuildStatusRow()
{
    // The new row is finished before the old one is taken out, so the layout goes straight from
    // one to the other.
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("statusRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    const CheckSummary checks = shownChecks();
    // The member follows the newest tile, because showChecks() opens the popover from it.
    m_checksTile = new StatusTile(QStringLiteral("Checks"), HeaderStatus::checks(checks), row);
    m_checksTile->setObjectName(QStringLiteral("checksTile"));
    // Without runs there is no list to open; showChecks() makes the same test for its other
    // caller.
    m_checksTile->setEnabled(!checks.runs.isEmpty());
    m_checksTile->setCursor(Qt::PointingHandCursor);
    connect(m_checksTile, &QAbstractButton::clicked, this, &PRHeaderView::showChecks);
    layout->addWidget(m_checksTile);

    auto *merge = new StatusTile(QStringLiteral("Merge"), Status::mergeStatus(m_pr), row);
    merge->setObjectName(QStringLiteral("mergeTile"));
    // This tile has no action, so mouse events pass through it.
    merge->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(merge);

    layout->addWidget(new ReviewersButton(m_model, m_pr, row));

    for (const LinearIssue &issue : m_model->linearIssues(m_pr)) {
        auto *tile = new StatusTile(HeaderStatus::linearTitle(issue), HeaderStatus::linear(issue), row);
        tile->setObjectName(QStringLiteral("linearTile"));
        tile->setCursor(Qt::PointingHandCursor);
        // The handler gets its own copy, as the issue is only a reference into the list being
        // looped over.
        const QUrl url = issue.url;
        connect(tile, &QAbstractButton::clicked, tile, [url] { Links::openWebLink(url); });
        layout->addWidget(tile);
    }

    // Only the author is offered a fix. The two conditions are independent, so both buttons can
    // show at once.
    if (isMine() && m_pr.hasConflicts())
        layout->addWidget(FixButton::conflicts(m_model, m_pr, row));
    if (isMine() && checks.state == CheckState::failure)
        layout->addWidget(FixButton::failingChecks(m_model, m_pr, row));
    layout->addStretch(1);

    // Later builds swap the row in place, which keeps its position above the stack strip; the
    // first one has nothing to replace.
    if (m_statusRow) {
        // The layout hands back the old row's item: it is ours to delete.
        delete m_layout->replaceWidget(m_statusRow, row);
        Discard::widget(m_statusRow);
    } else {
        m_layout->insertWidget(1, row);
    }
    m_statusRow = row;
    // An open popover belongs to the old tile and lists the old runs, so it is opened again from
    // the new tile. This must come after m_checksTile is set.
    if (m_checksPopover && m_checksPopover->isVisible())
        showChecks();
}

void PRHeaderView::showChecks()
{
    const CheckSummary checks = shownChecks();
    if (checks.runs.isEmpty())
        return;
    // Only one popover is kept: an earlier one is scheduled for deletion before its pointer is
    // overwritten.
    if (m_checksPopover)
        m_checksPopover->deleteLater();
    m_checksPopover = new ChecksPopover(checks, window());
    // A closed popover deletes itself, once control is back in the event loop.
    connect(m_checksPopover, &Popover::closed, m_checksPopover, &QObject::deleteLater);
    m_checksPopover->popUp(m_checksTile);
}

void PRHeaderView::rebuildStack()
{
    // Stays null when the pull request is in no stack; an old strip is then removed and none takes
    // its place.
    QWidget *strip = nullptr;
    if (const std::optional<PRStack> stack = m_model->stackContaining(m_pr)) {
        strip = new StackRoute(m_model, *stack, m_pr.id, this);
        strip->setObjectName(QStringLiteral("stackRoute"));
    }
    if (m_stack) {
        m_layout->removeWidget(m_stack);
        Discard::widget(m_stack);
    }
    // Set even when null, so that the next rebuild does not touch the discarded strip.
    m_stack = strip;
    if (strip)
        m_layout->addWidget(strip);
}
