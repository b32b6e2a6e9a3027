#include "checkspopover.h"

#include "labels.h"
#include "linkbutton.h"
#include "plaintext.h"
#include "statustile.h"
#include "symbols.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

QList<CheckRun> ChecksPopover::ordered(const QList<CheckRun> &runs)
{
    QList<CheckRun> sorted = runs;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const CheckRun &a, const CheckRun &b) { return int(a.state) > int(b.state); });
    return sorted;
}

int ChecksPopover::listHeight(qsizetype runs)
{
    constexpr int runHeight = 24;
    constexpr int padding = 30;
    constexpr int maximumHeight = 420;
    return int(std::min<qsizetype>(runHeight * runs + padding, maximumHeight));
}

ChecksPopover::ChecksPopover(const CheckSummary &checks, QWidget *parent)
    : Popover(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("checksList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedSize(listWidth, listHeight(checks.runs.size()));
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);
    const QFont font = TextStyle::font(TextStyle::Style::body);
    for (const CheckRun &run : ordered(checks.runs)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        const StatusInfo state = HeaderStatus::checkState(run.state);
        row->addWidget(Labels::symbol(state.symbol, 14, state.qcolor(), list));
        QWidget *name;
        if (run.url)
            name = new LinkButton(run.name, *run.url, {}, list);
        else
            name = PlainText::label(run.name, list);
        name->setObjectName(QStringLiteral("run"));
        name->setFont(font);
        row->addWidget(name);
        row->addStretch(1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    outer->addWidget(scroll);
}
