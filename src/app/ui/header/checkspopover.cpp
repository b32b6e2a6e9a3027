/*
 * Builds the list of check runs once, in the constructor, from the summary it is given. ordered()
 * sorts a copy, then each run becomes a row of symbol, name and stretch inside the popover's
 * content widget. Nothing here follows later changes, so showing new checks takes a new popover.
 */
#include "checkspopover.h"

#include "labels.h"
#include "linkbutton.h"
#include "plaintext.h"
#include "statustile.h"
#include "symbols.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

QList<CheckRun> ChecksPopover::ordered(const QList<CheckRun> &runs)
{
    QList<CheckRun> sorted = runs;
    // Sorts by the enum's numeric value, highest first, so the order of the CheckState enumerators
    // decides the order on screen.
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const CheckRun &a, const CheckRun &b) { return int(a.state) > int(b.state); });
    return sorted;
}

ChecksPopover::ChecksPopover(const CheckSummary &checks, QWidget *parent)
    : Popover(parent)
{
    setObjectName(QStringLiteral("checksPopover"));
    setContentWidth(listWidth);
    setMaximumContentHeight(maximumListHeight);
    auto *rows = new QVBoxLayout(content());
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);
    const QFont font = TextStyle::font(TextStyle::Style::body);
    for (const CheckRun &run : ordered(checks.runs)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        const StatusInfo state = HeaderStatus::checkState(run.state);
        row->addWidget(Labels::symbol(state.symbol, 14, state.qcolor(), content()));
        // Link and plain label share this pointer, so the name and font below apply to both.
        QWidget *name;
        if (run.url)
            name = new LinkButton(run.name, *run.url, {}, content());
        else
            name = PlainText::label(run.name, content());
        name->setObjectName(QStringLiteral("run"));
        name->setFont(font);
        row->addWidget(name);
        // Takes up the spare width, so that symbol and name stay at the left.
        row->addStretch(1);
        rows->addLayout(row);
    }
}
