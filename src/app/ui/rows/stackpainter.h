#pragma once

#include "prrowcontent.h"
#include "prrowpainter.h"
#include "prstack.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;

// The rail at the left of a stack's entry rows: a line through a node, open above the first
// entry and below the last, so consecutive rows join into one line.
namespace StackRail {
constexpr int width = 12;
void paint(QPainter *painter, const QRect &rect, bool isFirst, bool isLast);
}

// One pull request inside a stack: indented by its depth, the rail, then the pull-request row
// with its position ("2/3").
namespace StackEntryRow {

// The row's options with the entry's position filled in.
PRRowOptions options(const PRStack &stack, const PRStack::Entry &entry, bool compact, bool showAuthor);
// The rectangle the pull-request row takes inside the entry row.
QRect rowRect(const PRStack::Entry &entry, const QRect &rect);
int height(const PRStack::Entry &entry, const PRRowContent &content, int width);
void paint(QPainter *painter, const QRect &rect, const PRStack &stack, const PRStack::Entry &entry,
    const PRRowContent &content, bool fixPressed = false);
// The same drawing, with the row's texts from (and into) `cache` when one is given.
void paint(QPainter *painter, const QRect &rect, const PRStack &stack, const PRStack::Entry &entry,
    const PRRowContent &content, bool fixPressed, PRRowPainter::TextCache *cache);

}

// The header row of a stack of several pull requests: symbol, the stack's title, "n PRs", and a
// "Plan" link when one of its descriptions names an Amp artifact.
namespace StackHeader {

int height();
void paint(QPainter *painter, const QRect &rect, const PRStack &stack, bool planHovered = false);
// Where the "Plan" link is drawn; absent without an artifact link.
std::optional<QRect> planRect(const PRStack &stack, const QRect &rect);
QString planToolTip();
// The tooltip under the point: the "Plan" link's; empty elsewhere.
QString toolTipAt(const PRStack &stack, const QRect &rect, QPoint point);

}
