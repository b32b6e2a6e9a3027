/*
 * Draws one sheet holding a grid of the symbols with their names, then a row of status pills, then
 * the merge states. The constructor of SymbolSheet does all the work from top to bottom, making up
 * pull requests with just the fields each pill needs, so the scene uses nothing from the world.
 */
#include "statuspill.h"
#include "symbols.h"
#include "tour.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Every symbol of the table, and every pill and check glyph, on the window background.
class SymbolSheet : public QWidget
{
public:
    SymbolSheet()
    {
        setAutoFillBackground(true);
        auto *grid = new QGridLayout(this);
        const QStringList names = Symbols::names();
        const int columns = 4;
        for (int i = 0; i < names.size(); ++i) {
            auto *label = new QLabel(this);
            label->setPixmap(Symbols::pixmap(names[i], 16, palette().color(QPalette::WindowText)));
            auto *text = new QLabel(names[i], this);
            grid->addWidget(label, i / columns, (i % columns) * 2);
            grid->addWidget(text, i / columns, (i % columns) * 2 + 1);
        }
        // Rounds up to the first free row: 10 names in 4 columns give (10 + 3) / 4 = 3, below rows
        // 0 to 2.
        int row = (int(names.size()) + columns - 1) / columns;
        PullRequest everything;
        everything.mergeable = Mergeable::conflicting;
        everything.checks.state = CheckState::failure;
        everything.reviewDecision = ReviewDecision::approved;
        everything.isDraft = true;
        int column = 0;
        // The column count runs on into the next loop, so the pills of both pull requests share
        // one row.
        for (const StatusInfo &pill : Status::pills(everything, false))
            grid->addWidget(new StatusPillWidget(pill, this), row, column++);
        PullRequest changes;
        changes.reviewDecision = ReviewDecision::changesRequested;
        for (const StatusInfo &pill : Status::pills(changes, false))
            grid->addWidget(new StatusPillWidget(pill, this), row, column++);
        ++row;
        column = 0;
        for (MergeState state : { MergeState::clean, MergeState::blocked, MergeState::behind, MergeState::unstable,
                 MergeState::draft, MergeState::unknown }) {
            PullRequest pr;
            pr.mergeState = state;
            pr.baseRef = QStringLiteral("main");
            // Each pill spans two grid columns, a symbol's and its name's. The sixth, at column 5,
            // lands one row down at grid column 2.
            grid->addWidget(
                new StatusPillWidget(Status::mergeStatus(pr), this), row + column / 4, column % 4 * 2, 1, 2);
            ++column;
        }
    }
};

NIMBREL_TOUR_SCENE(TourScene {
    QStringLiteral("symbols-and-pills"), QSize(760, 620), [](TourWorld &) -> QWidget * { return new SymbolSheet; } });

}
