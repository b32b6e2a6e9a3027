#include "checkspopover.h"
#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "tour.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A popover's panel laid in at the top left of a window-coloured stage, as the user sees it
// open.
QWidget *stage(QWidget *panel)
{
    auto *stage = new QWidget;
    stage->setAutoFillBackground(true);
    panel->setWindowFlags(Qt::Widget);
    auto *layout = new QVBoxLayout(stage);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    return stage;
}

// A checks list longer than the popover shows: it stops at its greatest height and scrolls.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-checks-long"), QSize(420, 480), [](TourWorld &w) -> QWidget * {
                                  w.sampleModel();
                                  CheckSummary checks { CheckState::failure, {} };
                                  const QStringList targets { u"linux"_qs, u"macos"_qs, u"windows"_qs };
                                  for (int i = 0; i < 30; ++i)
                                      checks.runs.append(
                                          CheckRun { u"test (%1, shard %2)"_qs.arg(targets[i % 3]).arg(i / 3 + 1),
                                              i % 7 == 0 ? CheckState::failure : CheckState::success, {} });
                                  return stage(new ChecksPopover(checks));
                              } });

// The review popover's buttons, one with the agent's symbol, at fractional scales.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-review-buttons"), QSize(480, 420),
    [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        const PullRequest pr = w.pr(QStringLiteral("PR_r1"));
        PRDetail *detail = model.detail(pr);
        detail->addDraft(DraftComment::make(
            QStringLiteral("src/parser.cpp"), 12, std::nullopt, DiffSide::right, QStringLiteral("Why a copy here?")));
        return stage(new SubmitReviewPopover(&model, pr, detail, ReviewEvent::comment));
    },
    {}, { 1.25, 1.5 } });

}
