/*
 * Supplies the review window's detail pane as a set of factory functions, so that the code that
 * places the views need not know their classes. The pane's factory carries the whole set and hands
 * it to each pane it makes, which can then build its own parts.
 */
#include "viewfactories.h"

#include "agentrunbanner.h"
#include "mergetoolbarbutton.h"
#include "prdescriptionview.h"
#include "prdetailview.h"
#include "prheaderview.h"
#include "reviewtoolbarbutton.h"

#include <QPointer>

namespace ViewFactories {

namespace {

DescriptionSection descriptionSection(AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent)
{
    auto *view = new PRDescriptionView(model, pr, detail, parent);
    // The returned function may be called after the parent has deleted the view: the guarded
    // pointer is null by then and the new height is dropped.
    return { view, [view = QPointer<PRDescriptionView>(view)](int height) {
                if (view)
                    view->setMaxHeight(height);
            } };
}

}

DetailParts detailParts()
{
    DetailParts parts;
    parts.header = [](AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent) -> QWidget * {
        return new PRHeaderView(model, pr, detail, parent);
    };
    parts.description = descriptionSection;
    parts.reviewButton = [](AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent) -> QWidget * {
        return new ReviewToolbarButton(model, pr, detail, parent);
    };
    parts.mergeButton = [](AppModel *model, const PullRequest &pr, QWidget *parent) -> QWidget * {
        return new MergeToolbarButton(model, pr, parent);
    };
    parts.runBanner
        = [](AppModel *model, const AgentRun &run, std::function<void()> dismiss, QWidget *parent) -> QWidget * {
        return new AgentRunBanner(model, run, std::move(dismiss), parent);
    };
    return parts;
}

DetailPaneFactory detailPane()
{
    // The parts are made once and held by value, so the factory stays usable after this function
    // returns.
    return [parts = detailParts()](AppModel *model, const PullRequest &pr, QWidget *parent) -> QWidget * {
        return new PRDetailView(model, pr, parts, parent);
    };
}

}
