#pragma once

#include "checks.h"
#include "popover.h"

// The runs of a checks summary, worst first, each with its state's symbol and its name (a link
// to the run's page when it has one). The list is as tall as its rows, up to 420; longer lists
// scroll.
class ChecksPopover : public Popover
{
    Q_OBJECT

public:
    explicit ChecksPopover(const CheckSummary &checks, QWidget *parent = nullptr);

    // The runs in the order shown: failure, pending, success, skipped, none; equal states
    // keep their order.
    static QList<CheckRun> ordered(const QList<CheckRun> &runs);
    static constexpr int listWidth = 340;
    static constexpr int maximumListHeight = 420;
};
