#include "commentthreadview.h"

#include "commentbody.h"
#include "linkbutton.h"
#include "plaintext.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString relativeTime(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    const auto plural = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3 ago")
            .arg(n)
            .arg(QLatin1String(unit))
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return plural(seconds / 60, "minute");
    const qint64 days = when.date().daysTo(now.date());
    if (days < 1)
        return plural(seconds / 3600, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return plural(days, "day");
    if (days < 31)
        return plural(days / 7, "week");
    if (days < 365)
        return plural(days / 30, "month");
    return plural(days / 365, "year");
}

CommentThreadView::CommentThreadView(
    const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent)
    : CommentCard(inset, Qt::transparent, parent)
{
    if (!thread.line())
        content()->addWidget(secondaryLabel(QStringLiteral("Outdated"), TextStyle::Style::caption2, panel(), true));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ReviewComment &comment : thread.comments) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(3);
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        QLabel *author = PlainText::label(comment.author, panel());
        author->setFont(TextStyle::font(TextStyle::Style::caption, QFont::DemiBold));
        header->addWidget(author);
        header->addWidget(
            secondaryLabel(relativeTime(comment.createdAt.toDateTime(), now), TextStyle::Style::caption, panel()));
        header->addStretch(1);
        stack->addLayout(header);
        stack->addWidget(makeCommentBody(comment.body, panel()));
        content()->addLayout(stack);
    }
    auto *reply = new LinkButton(QStringLiteral("Reply"), panel());
    reply->setFont(TextStyle::font(TextStyle::Style::caption));
    connect(reply, &LinkButton::clicked, this, [onReply = std::move(onReply)] {
        if (onReply)
            onReply();
    });
    content()->addWidget(reply);
}
