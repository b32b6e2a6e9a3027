/*
 * Builds the form that ends a review and sends its summary and drafts either to GitHub or to an
 * agent. The constructor makes the widgets once; after that, changes of event, text, setting,
 * drafts or busy state go through refresh(), which derives labels, visibility and enabling from
 * scratch. sendsToAgent() is the switch behind it all: the primary button follows its answer and
 * the secondary button does the opposite.
 */
#include "submitreviewpopover.h"

#include "actionstatus.h"
#include "appmodel.h"
#include "controlstyle.h"
#include "labels.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SubmitReviewPopover::SubmitReviewPopover(
    AppModel *model, PullRequest pr, PRDetail *detail, ReviewEvent event, QWidget *parent)
    : Popover(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_detail(detail)
    , m_event(event)
{
    setObjectName(QStringLiteral("submitReviewPopover"));
    setFixedWidth(420);
    // With the popover's own inset, 16 from its edges.
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *title = PlainText::label(QStringLiteral("Finish your review"), this);
    title->setFont(TextStyle::font(TextStyle::Style::headline));
    layout->addWidget(title);

    m_count = PlainText::label(QString(), this);
    m_count->setObjectName(QStringLiteral("draftCount"));
    m_count->setFont(TextStyle::font(TextStyle::Style::callout));
    layout->addWidget(m_count);

    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setFont(TextStyle::font(TextStyle::Style::body));
    m_summary->setFixedHeight(110);
    m_summary->setFrameShape(QFrame::NoFrame);
    m_summary->setStyleSheet(QStringLiteral("#summary { border: 1px solid %1; border-radius: 4px; }")
                                 .arg(ControlStyle::outline(palette()).name(QColor::HexArgb)));
    // Tab leaves the field for the next control instead of typing a tab character.
    m_summary->setTabChangesFocus(true);
    layout->addWidget(m_summary);

    auto *destinationRow = new QHBoxLayout;
    auto *destinationTitle = PlainText::label(QStringLiteral("Send comments to"), this);
    m_destination = new QComboBox(this);
    m_destination->setObjectName(QStringLiteral("destination"));
    destinationTitle->setBuddy(m_destination);
    destinationRow->addWidget(destinationTitle);
    destinationRow->addWidget(m_destination, 1);
    layout->addLayout(destinationRow);

    m_agentCaption = PlainText::label(QString(), this);
    m_agentCaption->setObjectName(QStringLiteral("agentCaption"));
    m_agentCaption->setFont(TextStyle::font(TextStyle::Style::caption));
    m_agentCaption->setWordWrap(true);
    layout->addWidget(m_agentCaption);

    m_events = new QWidget(this);
    m_events->setObjectName(QStringLiteral("events"));
    auto *eventsLayout = new QVBoxLayout(m_events);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    eventsLayout->setSpacing(4);
    m_eventGroup = new QButtonGroup(this);
    auto *comment = new QRadioButton(QStringLiteral("Comment"), m_events);
    m_approve = new QRadioButton(QStringLiteral("Approve"), m_events);
    m_requestChanges = new QRadioButton(QStringLiteral("Request changes"), m_events);
    // The enum value serves as the button id, so a clicked id converts straight back to an event
    // and refresh() can find the button for m_event.
    m_eventGroup->addButton(comment, int(ReviewEvent::comment));
    m_eventGroup->addButton(m_approve, int(ReviewEvent::approve));
    m_eventGroup->addButton(m_requestChanges, int(ReviewEvent::requestChanges));
    for (QAbstractButton *button : m_eventGroup->buttons())
        eventsLayout->addWidget(button);
    layout->addWidget(m_events);
    // idClicked comes from clicks, not from the setChecked() in refresh(), so the two can't loop.
    connect(m_eventGroup, &QButtonGroup::idClicked, this, [this](int id) { setEvent(ReviewEvent(id)); });

    m_status = new ActionStatus(this);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_secondary = new QPushButton(this);
    m_secondary->setObjectName(QStringLiteral("secondary"));
    m_secondary->setAutoDefault(false);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("primary"));
    m_primary->setDefault(true);
    // One carries an icon and the other often not, and each would take its own height: the
    // row gives both the taller one's.
    for (QPushButton *button : { m_secondary, m_primary }) {
        // A push button's vertical policy is normally Fixed, which would hold it at its own
        // height; Preferred lets it grow to the row's.
        button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        sendsWrite(button);
    }
    buttons->addWidget(m_secondary);
    buttons->addStretch(1);
    buttons->addWidget(m_primary);
    layout->addLayout(buttons);
    connect(m_primary, &QPushButton::clicked, this, &SubmitReviewPopover::runPrimary);
    connect(m_secondary, &QPushButton::clicked, this, &SubmitReviewPopover::runSecondary);

    // Each item carries its enum value as data, so the lookups below don't depend on the order of
    // the items.
    for (CommentDestination destination : EnumCases<CommentDestination>::all)
        m_destination->addItem(CommentDestinations::title(destination, model->harness()), int(destination));
    m_destination->setCurrentIndex(m_destination->findData(int(model->settings()->commentDestination())));
    // activated reports just the user's choice. It writes the shared setting, and the labels
    // follow when the setting signals its change, as they do for a change made elsewhere.
    connect(m_destination, &QComboBox::activated, this, [this](int index) {
        m_model->settings()->setCommentDestination(CommentDestination(m_destination->itemData(index).toInt()));
    });
    connect(model->settings(), &AppSettings::commentDestinationChanged, this, [this](CommentDestination destination) {
        const QSignalBlocker block(m_destination);
        m_destination->setCurrentIndex(m_destination->findData(int(destination)));
        refresh();
    });
    connect(m_summary, &QPlainTextEdit::textChanged, this, &SubmitReviewPopover::refresh);
    connect(m_status, &ActionStatus::busyChanged, this, &SubmitReviewPopover::refresh);
    if (detail)
        connect(detail, &PRDetail::draftsChanged, this, &SubmitReviewPopover::refresh);
    connect(model, &AppModel::dashboardChanged, this, &SubmitReviewPopover::refresh);
    refresh();
    m_summary->setFocus();
}

QString SubmitReviewPopover::draftCountText(qsizetype drafts)
{
    // 0 gives "No pending comments", 1 gives "1 pending comment" and 3 gives "3 pending comments".
    if (drafts == 0)
        return QStringLiteral("No pending comments");
    return QString::number(drafts) + QStringLiteral(" pending comment")
        + (drafts == 1 ? QString() : QStringLiteral("s"));
}

void SubmitReviewPopover::setEvent(ReviewEvent event)
{
    m_event = event;
    refresh();
}

bool SubmitReviewPopover::isMine() const
{
    // Until there is a dashboard the viewer is unknown and the answer is false, so Approve and
    // Request changes stay on offer; dashboardChanged brings another refresh().
    return m_model->dashboard() && m_pr.author == m_model->dashboard()->viewer;
}

bool SubmitReviewPopover::sendsToAgent() const
{
    // An approval goes to GitHub even when comments are set to go to the agent. Under that
    // setting, picking Comment in place of Approve turns this true, and refresh() then hides the
    // event choices.
    return m_model->commentsGoToAgent(m_pr, m_model->settings()->commentDestination())
        && m_event != ReviewEvent::approve;
}

bool SubmitReviewPopover::nothingToSubmit() const
{
    const bool noDrafts = !m_detail || m_detail->drafts().isEmpty();
    // Whitespace alone counts as an empty summary, though the text is sent untrimmed.
    return noDrafts && m_summary->toPlainText().trimmed().isEmpty();
}

void SubmitReviewPopover::refresh()
{
    const Harness harness = m_model->harness();
    const QString agent = Harnesses::name(harness);
    PlainText::set(m_count, draftCountText(m_detail ? m_detail->drafts().size() : 0));
    Labels::tinted(m_count, Palette::secondaryColor());
    Labels::tinted(m_agentCaption, Palette::secondaryColor());

    const bool toAgent = sendsToAgent();
    m_agentCaption->setVisible(toAgent);
    m_events->setVisible(!toAgent);
    if (toAgent) {
        const bool linked = Harnesses::linkedSession(harness, m_pr.body).has_value();
        PlainText::set(m_agentCaption,
            (linked ? QStringLiteral("Goes to this PR's ") + agent + QStringLiteral(" ")
                        + Harnesses::sessionNoun(harness)
                    : QStringLiteral("Starts ") + Harnesses::aSession(harness) + QStringLiteral(" on ") + m_pr.repo)
                + QStringLiteral(". Nothing is posted on GitHub."));
    }
    const bool mine = isMine();
    // GitHub doesn't let authors approve or request changes on their own pull request, which
    // leaves Comment alone here.
    m_approve->setVisible(!mine);
    m_requestChanges->setVisible(!mine);
    // Needed when the event came from the constructor or an outside setEvent() and not from a
    // click; the group is exclusive, so checking one unchecks the rest.
    if (QAbstractButton *checked = m_eventGroup->button(int(m_event)))
        checked->setChecked(true);

    const bool busy = m_status->busy();
    const bool nothing = nothingToSubmit();
    const QIcon sparkles = Symbols::tinted(QStringLiteral("sparkles"), Palette::primary());
    const QString sendTitle = QStringLiteral("Send to ") + agent;
    // Both branches set the same properties, clearing the icon and tip where unused, because the
    // two buttons trade roles and would otherwise keep traces of the other one.
    if (toAgent) {
        m_secondary->setText(QStringLiteral("Post on GitHub instead"));
        m_secondary->setIcon(QIcon());
        m_secondary->setToolTip(QString());
        m_secondary->setEnabled(!busy && !nothing);
        m_primary->setText(sendTitle);
        m_primary->setIcon(sparkles);
        m_primary->setEnabled(!busy && !nothing);
    } else {
        m_secondary->setText(sendTitle);
        m_secondary->setIcon(sparkles);
        PlainText::setToolTip(m_secondary,
            QStringLiteral("Give these comments to ") + agent
                + QStringLiteral(" to address, instead of posting them on GitHub"));
        m_secondary->setEnabled(!busy && !nothing);
        m_primary->setText(QStringLiteral("Submit review"));
        m_primary->setIcon(QIcon());
        // An approval may go out bare, with no drafts and no summary; a comment or a change
        // request needs at least one of them.
        m_primary->setEnabled(!busy && (!nothing || m_event == ReviewEvent::approve));
    }
}

void SubmitReviewPopover::accept()
{
    // Tests the button's enabled state, so this path obeys the same rules as a click.
    if (m_primary->isEnabled())
        runPrimary();
}

void SubmitReviewPopover::runPrimary()
{
    if (sendsToAgent())
        sendToAgent();
    else
        submitToGitHub(m_event);
}

void SubmitReviewPopover::runSecondary()
{
    // A plain comment, whatever m_event holds: the event choices are hidden while the agent is the
    // target, so a Request changes picked earlier would otherwise go out unseen.
    if (sendsToAgent())
        submitToGitHub(ReviewEvent::comment);
    else
        sendToAgent();
}

void SubmitReviewPopover::submitToGitHub(ReviewEvent event)
{
    if (m_status->busy())
        return;
    // The popover may be deleted while the submission is under way, for instance once the user
    // closes it, so the callback tests a guarded pointer instead of capturing this.
    QPointer<SubmitReviewPopover> self(this);
    m_status->run(m_model->submitReview(m_pr, event, m_summary->toPlainText()), [self] {
        if (self)
            self->close();
    });
}

void SubmitReviewPopover::sendToAgent()
{
    if (m_status->busy())
        return;
    QPointer<SubmitReviewPopover> self(this);
    m_status->runReporting(m_model->sendDraftsToAgent(m_pr, m_summary->toPlainText()), [self] {
        if (self)
            self->close();
    });
}
