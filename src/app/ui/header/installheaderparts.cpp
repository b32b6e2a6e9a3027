/*
 * Fills a DetailParts with functions that make the header widgets and installs it. No widget is
 * created here: each function builds one when called and hands it the parent it was given.
 */
#include "installheaderparts.h"

#include "agentrunbanner.h"
#include "detailparts.h"
#include "mergetoolbarbutton.h"
#include "prdescriptionview.h"
#include "prheaderview.h"
#include "reviewtoolbarbutton.h"

void installHeaderParts()
{
    DetailParts parts;
    // The functions capture nothing, so they can outlive this call. The stated return type is
    // needed because each one creates a different QWidget subclass.
    parts.header = [](AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent) -> QWidget * {
        return new PRHeaderView(model, pr, detail, parent);
    };
    parts.description = [](AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent) -> QWidget * {
        return new PRDescriptionView(model, pr, detail, parent);
    };
    parts.reviewButton = [](AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent) -> QWidget * {
        return new ReviewToolbarButton(model, pr, detail, parent);
    };
    parts.mergeButton = [](AppModel *model, const PullRequest &pr, QWidget *parent) -> QWidget * {
        return new MergeToolbarButton(model, pr, parent);
    };
    parts.runBanner
        = [](AppModel *model, const AgentRun &run, std::function<void()> dismiss, QWidget *parent) -> QWidget * {
        // The dismiss callback is taken by value and moved on, so the banner receives its own.
        return new AgentRunBanner(model, run, std::move(dismiss), parent);
    };
    DetailParts::install(std::move(parts));
}
