#pragma once

#include "agentrun.h"
#include "pullrequest.h"

#include <QWidget>

#include <functional>

class AppModel;
class PRDetail;

// The description section above the diff, and how the pane limits its height.
struct DescriptionSection
{
    QWidget *widget = nullptr;
    // Limits the section to `height`; when unset, the pane sets the widget's maximum height.
    std::function<void(int height)> setMaxHeight;
};

// The parts of the detail pane that other areas of the views provide: the header above the
// files, the description above the diff, the review and merge buttons of the pane's toolbar and
// the banner of the current agent run. Whoever makes the pane passes the factories (the
// application's start passes the real parts); an empty factory gives an empty placeholder.
struct DetailParts
{
    using PartFactory
        = std::function<QWidget *(AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent)>;
    using DescriptionFactory
        = std::function<DescriptionSection(AppModel *model, const PullRequest &pr, PRDetail *detail, QWidget *parent)>;
    using MergeFactory = std::function<QWidget *(AppModel *model, const PullRequest &pr, QWidget *parent)>;
    using BannerFactory = std::function<QWidget *(
        AppModel *model, const AgentRun &run, std::function<void()> dismiss, QWidget *parent)>;

    // The header at the top of the pane.
    PartFactory header;
    // The description above the diff.
    DescriptionFactory description;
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
    // These parts with the placeholder in place of each empty factory.
    DetailParts orPlaceholders() const;
};
