/*
 * Fills a card from a thread in one pass: a caption if the thread has no line, a stack for each
 * comment in the order given, and the reply link last. Nothing of the thread is kept, so a changed
 * thread needs a new view.
 */
#include "commentthreadview.h"

#include "commentbody.h"
#include "linkbutton.h"
#include "plaintext.h"
#include "relativetime.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CommentThreadView::CommentThreadView(
    const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent)
    : CommentCard(inset, Qt::transparent, parent)
{
    if (!thread.line())
        content()->addWidget(secondaryLabel(QStringLiteral("Outdated"), TextStyle::Style::caption2, panel(), true));
    // Read once, so that the ages of all comments in the thread are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ReviewComment &comment : thread.comments) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(3);
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        QLabel *author = PlainText::label(comment.author, panel());
        author->setFont(TextStyle::font(TextStyle::Style::caption, QFont::DemiBold));
        header->addWidget(author);
        header->addWidget(secondaryLabel(
            RelativeTime::named(comment.createdAt.toDateTime(), now), TextStyle::Style::caption, panel()));
        header->addStretch(1);
        stack->addLayout(header);
        stack->addWidget(makeCommentBody(comment.body, panel()));
        content()->addLayout(stack);
    }
    auto *reply = new LinkButton(QStringLiteral("Reply"), panel());
    reply->setFont(TextStyle::font(TextStyle::Style::caption));
    // The callback moves into the connection and lives as long as it does; an empty one leaves the
    // link without effect.
    connect(reply, &LinkButton::clicked, this, [onReply = std::move(onReply)] {
        if (onReply)
            onReply();
    });
    content()->addWidget(reply);
}
