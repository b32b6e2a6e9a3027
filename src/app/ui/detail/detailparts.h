#pragma once

#include "agentrun.h"
#include "pullrequest.h"

#include <QWidget>

#include <functional>

class AppModel;
class PRDetail;

// The parts of the detail pane that other areas of the views provide: the header above the
// files, the description above the diff, the review and merge buttons of the pane's toolbar and
// the banner of the current agent run. The pane makes each through the installed factories;
// until an area installs its own, every factory gives an empty placeholder widget.
struct DetailParts
{
    using PartFactory
        = std::function<QWidget *(AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent)>;
    using MergeFactory = std::function<QWidget *(AppModel *model, const PullRequest &pr, QWidget *parent)>;
    using BannerFactory = std::function<QWidget *(
        AppModel *model, const AgentRun &run, std::function<void()> dismiss, QWidget *parent)>;

    // The header at the top of the pane.
    PartFactory header;
    // The description above the diff. When the widget has a slot `setMaxHeight(int)` the pane
    // calls it with the height limit, else it sets the widget's maximum height.
    PartFactory description;
    // The review button of the toolbar.
    PartFactory reviewButton;
    // The merge button of the toolbar, shown on the viewer's own pull request only.
    MergeFactory mergeButton;
    // The banner of the agent run laid over the pane; `dismiss` clears the model's run.
    BannerFactory runBanner;

    // Factories that each give an empty placeholder widget with an object name saying which
    // part is missing ("headerSlot", "descriptionSlot", "reviewButtonSlot", "mergeButtonSlot",
    // "runBannerSlot").
    static DetailParts placeholders();
    // The parts every new detail pane uses: the placeholders until install() is called.
    static const DetailParts &installed();
    // Replaces the parts for panes made from now on; an empty factory keeps the placeholder.
    static void install(DetailParts parts);
};
