/*
 * Lists who has reviewed or been asked, and sends requests to add or withdraw reviewers through
 * the model. `rebuild` describes both columns as keyed rows and hands them to `SteadyRows`; it
 * runs at construction, when the model reports changes and when the pointer leaves. The three
 * actions, `addTyped`, `withdraw` and `requestGroup`, do nothing while `m_status` is busy and
 * otherwise pass a model task to `run`. `updateEnabled` derives what can be clicked from that busy
 * state, the typed text and each group's "empty" property.
 */
#include "reviewerspopover.h"

#include "typedlist.h"

#include "actionstatus.h"
#include "appmodel.h"
#include "discard.h"
#include "labels.h"
#include "palette.h"
#include "plaintext.h"
#include "reviewerrequest.h"
#include "symbols.h"
#include "textstyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns what `Labels::tinted` returns, so that a label can be made, styled and assigned in one
// expression.
QLabel *styled(QLabel *label, TextStyle::Style style, const QColor &color)
{
    label->setFont(TextStyle::font(style));
    return Labels::tinted(label, color);
}

// What a group's button says: who it would still ask.
QString groupSummary(const ReviewerRequest &request)
{
    if (request.isEmpty())
        return QStringLiteral("All asked");
    // Users come before teams: users "ana" and "ben" with team "org/ui" give "ana, ben, org/ui".
    return (request.users + request.teams).join(QStringLiteral(", "));
}

}

QString ReviewersPopover::stateText(const QString &state)
{
    if (state == QLatin1String("APPROVED"))
        return QStringLiteral("Approved");
    if (state == QLatin1String("CHANGES_REQUESTED"))
        return QStringLiteral("Changes requested");
    if (state == QLatin1String("COMMENTED"))
        return QStringLiteral("Commented");
    if (state == QLatin1String("DISMISSED"))
        return QStringLiteral("Dismissed");
    // Any state not named above ends up here, including an empty one.
    return QStringLiteral("Pending");
}

ReviewersPopover::ReviewersPopover(AppModel *model, PullRequest pr, QWidget *parent)
    : Popover(parent)
    , m_model(model)
    , m_pr(std::move(pr))
{
    setObjectName(QStringLiteral("reviewersPopover"));
    setFixedWidth(340);
    // With the popover's own inset, 16 from its edges.
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto *title = PlainText::label(QStringLiteral("Reviewers"), content());
    title->setFont(TextStyle::font(TextStyle::Style::headline));
    layout->addWidget(title);

    m_lists = new SteadyRows(10, content());
    layout->addWidget(m_lists);

    auto *divider = new QWidget(content());
    divider->setFixedHeight(1);
    // A plain widget paints its palette's window colour only with this set; without it the line
    // would not show.
    divider->setAutoFillBackground(true);
    QPalette hairline = divider->palette();
    hairline.setColor(QPalette::Window, Palette::separator());
    divider->setPalette(hairline);
    layout->addWidget(divider);

    auto *requestRow = new QHBoxLayout;
    m_field = new QLineEdit(content());
    m_field->setObjectName(QStringLiteral("newReviewers"));
    m_field->setPlaceholderText(QStringLiteral("login, or org/team"));
    m_field->setAccessibleName(QStringLiteral("Add"));
    m_request = new QPushButton(QStringLiteral("Request"), content());
    m_request->setObjectName(QStringLiteral("request"));
    m_request->setAutoDefault(false);
    sendsWrite(m_request);
    requestRow->addWidget(m_field, 1);
    requestRow->addWidget(m_request);
    layout->addLayout(requestRow);
    connect(m_field, &QLineEdit::returnPressed, this, &ReviewersPopover::addTyped);
    // The Request button depends on the text, so each edit has to work out again what is enabled.
    connect(m_field, &QLineEdit::textChanged, this, &ReviewersPopover::updateEnabled);
    connect(m_request, &QPushButton::clicked, this, &ReviewersPopover::addTyped);

    m_leftOut = styled(PlainText::label(QString(), content()), TextStyle::Style::caption, Palette::secondary());
    m_leftOut->setObjectName(QStringLiteral("leftOut"));
    m_leftOut->setWordWrap(true);
    // Stays hidden until `showLeftOut` has a team to name.
    m_leftOut->hide();
    layout->addWidget(m_leftOut);

    m_groups = new SteadyRows(6, content());
    m_groups->setObjectName(QStringLiteral("groups"));
    layout->addWidget(m_groups);

    m_status = new ActionStatus(content());
    layout->addWidget(m_status);
    // The start and the end of an action both arrive here, which locks the controls and releases
    // them again.
    connect(m_status, &ActionStatus::busyChanged, this, &ReviewersPopover::updateEnabled);

    connect(m_model, &AppModel::dashboardChanged, this, [this] {
        // When the model no longer has the pull request, the popover keeps its last copy and its
        // rows.
        if (const std::optional<PullRequest> fresh = m_model->pr(m_pr.id)) {
            m_pr = *fresh;
            rebuild();
        }
    });
    connect(m_model, &AppModel::reviewerGroupsChanged, this, &ReviewersPopover::rebuild);
    // Must come after all the widgets are made: it fills both columns, and `updateEnabled` also
    // touches the field, the Request button and the status.
    rebuild();
    // The popover is opened to type: the field, not the first withdraw button, takes the keys.
    setFocusProxy(m_field);
    m_field->setFocus();
}

void ReviewersPopover::rebuild()
{
    // The pointer's place in the popover's coordinates, or nothing. Each column gets it in its own
    // coordinates: with a column at (16, 50), a pointer at (100, 80) becomes (84, 30).
    const std::optional<QPoint> at = pointer();
    const auto within
        = [&](QWidget *column) { return at ? std::optional<QPoint>(column->mapFrom(this, *at)) : std::nullopt; };
    m_lists->setRows(listRows(), within(m_lists));
    m_groups->setRows(groupRows(), within(m_groups));
    // Has to follow `setRows`, since new or refilled group buttons carry a new "empty" property
    // that decides whether they are enabled.
    updateEnabled();
}

void ReviewersPopover::pointerLeft()
{
    // Builds the rows again now that the pointer no longer rests on one of them.
    rebuild();
}

QList<SteadyRows::Row> ReviewersPopover::listRows()
{
    // Each row has a key and a function that makes its widget; a review row also has one that
    // fills it. The prefixes keep keys apart when one person appears twice: "ana" who has reviewed
    // and been asked again gives "review:ana" and "request:ana".
    QList<SteadyRows::Row> rows;
    if (m_pr.requestedReviewers.isEmpty() && m_pr.latestReviews.isEmpty())
        rows.append({ QStringLiteral("nobody"), [](QWidget *parent) {
                         return styled(PlainText::label(QStringLiteral("Nobody is asked yet"), parent),
                             TextStyle::Style::callout, Palette::secondary());
                     } });
    // The review is captured by value, because the function may run after `m_pr` has been
    // replaced.
    for (const Review &review : m_pr.latestReviews)
        rows.append({ QStringLiteral("review:") + review.author, &emptyRow,
            [review](QWidget *row) { fillReviewRow(row, review); } });
    for (const QString &entry : m_pr.requestedReviewers)
        rows.append({ QStringLiteral("request:") + entry,
            [this, entry](QWidget *parent) { return requestRow(entry, parent); } });
    return rows;
}

// The bare row that `fillReviewRow` and `requestRow` build on; both rely on its layout being a
// `QHBoxLayout`.
QWidget *ReviewersPopover::emptyRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return row;
}

void ReviewersPopover::fillReviewRow(QWidget *row, const Review &review)
{
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    // Empties the row first, so that filling the same row again replaces its contents instead of
    // adding to them.
    Discard::layoutItems(layout);
    // The bubble in the secondary colour stands for every state except approval and requested
    // changes, so comments, dismissed and pending reviews differ only in their text.
    QString symbol = QStringLiteral("text.bubble");
    QColor color = Palette::secondaryColor();
    if (review.state == QLatin1String("APPROVED")) {
        symbol = QStringLiteral("checkmark.circle.fill");
        color = Palette::green();
    } else if (review.state == QLatin1String("CHANGES_REQUESTED")) {
        symbol = QStringLiteral("arrow.uturn.backward.circle.fill");
        color = Palette::red();
    }
    layout->addWidget(Labels::symbol(symbol, 14, color, row));
    auto *login = PlainText::label(review.author, row);
    login->setObjectName(QStringLiteral("reviewAuthor"));
    layout->addWidget(login);
    layout->addStretch(1);
    auto *state
        = styled(PlainText::label(stateText(review.state), row), TextStyle::Style::caption, Palette::secondary());
    state->setObjectName(QStringLiteral("reviewState"));
    layout->addWidget(state);
}

QWidget *ReviewersPopover::requestRow(const QString &entry, QWidget *parent)
{
    QWidget *row = emptyRow(parent);
    auto *layout = row->layout();
    // A slash marks a team: "org/team" gets the group symbol, a plain login the clock.
    layout->addWidget(
        Labels::symbol(entry.contains(QLatin1Char('/')) ? QStringLiteral("person.3") : QStringLiteral("clock"), 14,
            Palette::orange(), row));
    auto *name = PlainText::label(entry, row);
    name->setObjectName(QStringLiteral("requested"));
    layout->addWidget(name);
    static_cast<QHBoxLayout *>(layout)->addStretch(1);
    auto *withdrawButton = new QToolButton(row);
    withdrawButton->setObjectName(QStringLiteral("withdraw"));
    withdrawButton->setAutoRaise(true);
    withdrawButton->setIcon(Symbols::tinted(QStringLiteral("minus.circle.fill"), Palette::secondary()));
    withdrawButton->setToolTip(PlainText::toolTip(QStringLiteral("Withdraw the request")));
    withdrawButton->setProperty("entry", entry);
    sendsWrite(withdrawButton);
    // The row stands for this entry as long as it is shown: a click withdraws the entry the
    // row showed when the button went down.
    connect(withdrawButton, &QToolButton::clicked, this, [this, entry] { withdraw(entry); });
    layout->addWidget(withdrawButton);
    return row;
}

QList<SteadyRows::Row> ReviewersPopover::groupRows()
{
    const QList<ReviewerGroup> groups = m_model->reviewerGroups(m_pr);
    // Without groups the column holds just the hint; the caption appears only above real groups.
    if (groups.isEmpty())
        return { { QStringLiteral("hint"), [](QWidget *parent) {
                      auto *hint = styled(PlainText::label(QStringLiteral("Make reviewer groups in Settings to ask the "
                                                                          "same people with one click."),
                                              parent),
                          TextStyle::Style::caption, Palette::secondary());
                      hint->setWordWrap(true);
                      return hint;
                  } } };
    QList<SteadyRows::Row> rows { { QStringLiteral("caption"), [](QWidget *parent) {
                                       auto *caption
                                           = styled(PlainText::label(QStringLiteral("Reviewer groups"), parent),
                                               TextStyle::Style::caption, Palette::secondary());
                                       caption->setFont(TextStyle::font(TextStyle::Style::caption, QFont::DemiBold));
                                       return caption;
                                   } } };
    // Keyed by the group's id and not its name, so a renamed group keeps its key. The request is
    // worked out here against the current `m_pr` and captured by value, so it changes only when
    // the rows are built again.
    for (const ReviewerGroup &group : groups)
        rows.append({ group.id.toString(), [this](QWidget *parent) { return groupButton(parent); },
            [group, request = ReviewerRequest::make(group.reviewers, m_pr)](
                QWidget *button) { fillGroupButton(static_cast<QPushButton *>(button), group, request); } });
    return rows;
}

// Makes the button without any group in it; `fillGroupButton` supplies the contents and the
// properties, and can do so again for the same button.
QPushButton *ReviewersPopover::groupButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("group"));
    button->setAutoDefault(false);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 3, 8, 3);
    sendsWrite(button);
    // The reviewers are read from the property at the moment of the click, so a button that has
    // been refilled asks for the group's current list.
    connect(button, &QPushButton::clicked, this,
        [this, button] { requestGroup(button->property("reviewers").toStringList()); });
    return button;
}

void ReviewersPopover::fillGroupButton(QPushButton *button, const ReviewerGroup &group, const ReviewerRequest &request)
{
    button->setProperty("summary", groupSummary(request));
    // Read by `updateEnabled`, which disables a group that has nobody left to ask.
    button->setProperty("empty", request.isEmpty());
    // The group's full list, not just those the summary names.
    button->setProperty("reviewers", group.reviewers);
    auto *row = static_cast<QHBoxLayout *>(button->layout());
    Discard::layoutItems(row);
    row->addWidget(Labels::symbol(QStringLiteral("person.2"), 14, Palette::primary(), button));
    auto *name = PlainText::label(group.name, button);
    row->addWidget(name);
    row->addStretch(1);
    auto *summary
        = styled(PlainText::label(groupSummary(request), button), TextStyle::Style::caption, Palette::secondary());
    // Ignoring its own width keeps a long list of names from widening the button past the popover;
    // the label takes whatever width it is given.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(summary, 1);
    // The labels cover the button, so they let mouse events through to it; otherwise a click on
    // the name might not press the button.
    for (QWidget *part : button->findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button takes its size from its own text and icon, not from a layout inside it. The
    // height is set by hand: a name 17 high gives 27, which covers the layout's 3 above and below
    // with 4 to spare.
    button->setMinimumHeight(name->sizeHint().height() + 10);
}

void ReviewersPopover::updateEnabled()
{
    const bool busy = m_status->busy();
    // Disabling the column disables all the withdraw buttons in it at once.
    m_lists->setEnabled(!busy);
    m_field->setEnabled(!busy);
    // Text of nothing but spaces counts as empty.
    m_request->setEnabled(!busy && !m_field->text().trimmed().isEmpty());
    m_groups->setEnabled(!busy);
    // While the column is disabled its buttons stay disabled whatever is set here; the setting
    // takes effect when the column is enabled again.
    for (QPushButton *group : m_groups->findChildren<QPushButton *>())
        group->setEnabled(!group->property("empty").toBool());
}

void ReviewersPopover::accept()
{
    addTyped();
}

void ReviewersPopover::run(QCoro::Task<> action, std::function<void()> onSuccess)
{
    m_status->run(std::move(action), std::move(onSuccess));
}

void ReviewersPopover::addTyped()
{
    // Needed although the field is disabled while busy, because `accept` also leads here.
    if (m_status->busy())
        return;
    // One entry can name several reviewers; if splitting leaves no pieces, nothing is sent and the
    // text stays.
    const QStringList pieces = TypedList::split(m_field->text());
    if (pieces.isEmpty())
        return;
    // Shown before the request starts, and hidden again when this entry has no such team. The
    // pieces still go to the model complete.
    showLeftOut(ReviewerRequest::foreignTeams(pieces, m_pr));
    // The callback runs later, when the popover and its field may be gone; the `QPointer` is null
    // by then. The text is cleared only in this callback, so a failed request leaves it there to
    // correct.
    QPointer<QLineEdit> field = m_field;
    run(m_model->requestReviewers(pieces, m_pr), [field] {
        if (field)
            field->clear();
    });
}

void ReviewersPopover::withdraw(const QString &entry)
{
    // Uses the pull request as it is at the click, while the entry is the one the row was made
    // for.
    if (!m_status->busy())
        run(m_model->removeReviewer(entry, m_pr));
}

void ReviewersPopover::requestGroup(const QStringList &reviewers)
{
    if (!m_status->busy())
        run(m_model->requestReviewers(reviewers, m_pr));
}

void ReviewersPopover::showLeftOut(const QStringList &teams)
{
    m_leftOut->setVisible(!teams.isEmpty());
    if (teams.isEmpty())
        return;
    // Teams "acme/ui" and "acme/qa" on a pull request owned by "org" give "Left out acme/ui,
    // acme/qa: only teams of org can be asked on this PR."
    m_leftOut->setText(QStringLiteral("Left out ") + teams.join(QStringLiteral(", "))
        + QStringLiteral(": only teams of ") + m_pr.owner() + QStringLiteral(" can be asked on this PR."));
}
