/*
 * Builds the whole card once from the draft it is given, a header row over the rendered body, and
 * keeps no reference to the draft, so showing changed text takes a new view.
 */
#include "draftcommentview.h"

#include "commentbody.h"
#include "linkbutton.h"
#include "palette.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DraftCommentView::DraftCommentView(
    const DraftComment &draft, int inset, std::function<void()> onDelete, QWidget *parent)
    : CommentCard(inset, Palette::withAlpha(Palette::yellow(), 0.08), parent)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(
        new CapsuleBadge(QStringLiteral("Pending"), Palette::withAlpha(Palette::yellow(), 0.30), panel()));
    if (draft.startLine)
        header->addWidget(secondaryLabel(QStringLiteral("Lines %1\u2013%2").arg(*draft.startLine).arg(draft.line),
            TextStyle::Style::caption, panel()));
    header->addStretch(1);
    auto *remove = new LinkButton(QStringLiteral("Delete"), panel());
    remove->setFont(TextStyle::font(TextStyle::Style::caption));
    // The connection owns the callback, which therefore lives as long as the button and this card
    // do; with an empty callback a click does nothing.
    connect(remove, &LinkButton::clicked, this, [onDelete = std::move(onDelete)] {
        if (onDelete)
            onDelete();
    });
    header->addWidget(remove);
    content()->addLayout(header);
    content()->addWidget(makeCommentBody(draft.body, panel()));
}
