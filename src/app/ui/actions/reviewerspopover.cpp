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
    return QStringLiteral("Pending");
}

ReviewersPopover::ReviewersPopover(AppModel *model, PullRequest pr, QWidget *parent)
    : Popover(parent)
    , m_model(model)
    , m_pr(std::move(pr))
{
    setObjectName(QStringLiteral("reviewersPopover"));
    setFixedWidth(340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto *title = PlainText::label(QStringLiteral("Reviewers"), this);
    title->setFont(TextStyle::font(TextStyle::Style::headline));
    layout->addWidget(title);

    m_lists = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_lists);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(10);
    layout->addWidget(m_lists);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette hairline = divider->palette();
    hairline.setColor(QPalette::Window, Palette::separator());
    divider->setPalette(hairline);
    layout->addWidget(divider);

    auto *requestRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("newReviewers"));
    m_field->setPlaceholderText(QStringLiteral("login, or org/team"));
    m_field->setAccessibleName(QStringLiteral("Add"));
    m_request = new QPushButton(QStringLiteral("Request"), this);
    m_request->setObjectName(QStringLiteral("request"));
    m_request->setAutoDefault(false);
    requestRow->addWidget(m_field, 1);
    requestRow->addWidget(m_request);
    layout->addLayout(requestRow);
    connect(m_field, &QLineEdit::returnPressed, this, &ReviewersPopover::addTyped);
    connect(m_field, &QLineEdit::textChanged, this, &ReviewersPopover::updateEnabled);
    connect(m_request, &QPushButton::clicked, this, &ReviewersPopover::addTyped);

    m_leftOut = styled(PlainText::label(QString(), this), TextStyle::Style::caption, Palette::secondary());
    m_leftOut->setObjectName(QStringLiteral("leftOut"));
    m_leftOut->setWordWrap(true);
    m_leftOut->hide();
    layout->addWidget(m_leftOut);

    m_groups = new QWidget(this);
    m_groups->setObjectName(QStringLiteral("groups"));
    new QVBoxLayout(m_groups);
    m_groups->layout()->setContentsMargins(0, 0, 0, 0);
    m_groups->layout()->setSpacing(6);
    layout->addWidget(m_groups);

    m_status = new ActionStatus(this);
    layout->addWidget(m_status);
    connect(m_status, &ActionStatus::busyChanged, this, &ReviewersPopover::updateEnabled);

    connect(m_model, &AppModel::dashboardChanged, this, [this] {
        if (const std::optional<PullRequest> fresh = m_model->pr(m_pr.id)) {
            m_pr = *fresh;
            rebuild();
        }
    });
    connect(m_model, &AppModel::reviewerGroupsChanged, this, &ReviewersPopover::rebuild);
    rebuild();
    // The popover is opened to type: the field, not the first withdraw button, takes the keys.
    setFocusProxy(m_field);
    m_field->setFocus();
}

void ReviewersPopover::rebuild()
{
    Discard::layoutItems(m_listLayout);
    const QColor secondary = Palette::secondary();
    if (m_pr.requestedReviewers.isEmpty() && m_pr.latestReviews.isEmpty())
        m_listLayout->addWidget(styled(
            PlainText::label(QStringLiteral("Nobody is asked yet"), m_lists), TextStyle::Style::callout, secondary));
    for (const Review &review : m_pr.latestReviews) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        QString symbol = QStringLiteral("text.bubble");
        QColor color = Palette::secondaryColor();
        if (review.state == QLatin1String("APPROVED")) {
            symbol = QStringLiteral("checkmark.circle.fill");
            color = Palette::green();
        } else if (review.state == QLatin1String("CHANGES_REQUESTED")) {
            symbol = QStringLiteral("arrow.uturn.backward.circle.fill");
            color = Palette::red();
        }
        row->addWidget(Labels::symbol(symbol, 14, color, m_lists));
        auto *login = PlainText::label(review.author, m_lists);
        login->setObjectName(QStringLiteral("reviewAuthor"));
        row->addWidget(login);
        row->addStretch(1);
        auto *state = styled(PlainText::label(stateText(review.state), m_lists), TextStyle::Style::caption, secondary);
        state->setObjectName(QStringLiteral("reviewState"));
        row->addWidget(state);
        m_listLayout->addLayout(row);
    }
    for (const QString &entry : m_pr.requestedReviewers) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(
            Labels::symbol(entry.contains(QLatin1Char('/')) ? QStringLiteral("person.3") : QStringLiteral("clock"), 14,
                Palette::orange(), m_lists));
        auto *name = PlainText::label(entry, m_lists);
        name->setObjectName(QStringLiteral("requested"));
        row->addWidget(name);
        row->addStretch(1);
        auto *withdrawButton = new QToolButton(m_lists);
        withdrawButton->setObjectName(QStringLiteral("withdraw"));
        withdrawButton->setAutoRaise(true);
        withdrawButton->setIcon(Symbols::tinted(QStringLiteral("minus.circle.fill"), secondary));
        withdrawButton->setToolTip(PlainText::toolTip(QStringLiteral("Withdraw the request")));
        withdrawButton->setProperty("entry", entry);
        connect(withdrawButton, &QToolButton::clicked, this, [this, entry] { withdraw(entry); });
        row->addWidget(withdrawButton);
        m_listLayout->addLayout(row);
    }

    Discard::layoutItems(m_groups->layout());
    const QList<ReviewerGroup> groups = m_model->reviewerGroups(m_pr);
    if (groups.isEmpty()) {
        auto *hint = styled(
            PlainText::label(
                QStringLiteral("Make reviewer groups in Settings to ask the same people with one click."), m_groups),
            TextStyle::Style::caption, secondary);
        hint->setWordWrap(true);
        m_groups->layout()->addWidget(hint);
    } else {
        auto *caption = styled(
            PlainText::label(QStringLiteral("Reviewer groups"), m_groups), TextStyle::Style::caption, secondary);
        caption->setFont(TextStyle::font(TextStyle::Style::caption, QFont::DemiBold));
        m_groups->layout()->addWidget(caption);
        for (const ReviewerGroup &group : groups) {
            const ReviewerRequest request = ReviewerRequest::make(group.reviewers, m_pr);
            auto *button = new QPushButton(m_groups);
            button->setObjectName(QStringLiteral("group"));
            button->setAutoDefault(false);
            button->setProperty("summary", groupSummary(request));
            button->setProperty("empty", request.isEmpty());
            auto *row = new QHBoxLayout(button);
            row->setContentsMargins(8, 3, 8, 3);
            row->addWidget(Labels::symbol(QStringLiteral("person.2"), 14, Palette::primary(), button));
            auto *name = PlainText::label(group.name, button);
            row->addWidget(name);
            row->addStretch(1);
            auto *summary
                = styled(PlainText::label(groupSummary(request), button), TextStyle::Style::caption, secondary);
            summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(summary, 1);
            for (QWidget *part : button->findChildren<QWidget *>())
                part->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setMinimumHeight(name->sizeHint().height() + 10);
            const QStringList reviewers = group.reviewers;
            connect(button, &QPushButton::clicked, this, [this, reviewers] { requestGroup(reviewers); });
            m_groups->layout()->addWidget(button);
        }
    }
    updateEnabled();
    adjustSize();
}

void ReviewersPopover::updateEnabled()
{
    const bool busy = m_status->busy();
    m_lists->setEnabled(!busy);
    m_field->setEnabled(!busy);
    m_request->setEnabled(!busy && !m_field->text().trimmed().isEmpty());
    m_groups->setEnabled(!busy);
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
    if (m_status->busy())
        return;
    const QStringList pieces = TypedList::split(m_field->text());
    if (pieces.isEmpty())
        return;
    showLeftOut(ReviewerRequest::foreignTeams(pieces, m_pr));
    QPointer<QLineEdit> field = m_field;
    run(m_model->requestReviewers(pieces, m_pr), [field] {
        if (field)
            field->clear();
    });
}

void ReviewersPopover::withdraw(const QString &entry)
{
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
    m_leftOut->setText(QStringLiteral("Left out ") + teams.join(QStringLiteral(", "))
        + QStringLiteral(": only teams of ") + m_pr.owner() + QStringLiteral(" can be asked on this PR."));
    adjustSize();
}
