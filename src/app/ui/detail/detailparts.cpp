/*
 * Fills the gaps in a set of part factories, so that whoever holds the result of orPlaceholders()
 * can call each factory without testing it first. The merge starts from a full set of placeholders
 * and overwrites those entries for which the caller gave a factory.
 */
#include "detailparts.h"

namespace {

QWidget *placeholder(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    // A bare widget has no size hint, so with the fixed policy it takes no spare room from its
    // neighbours in a layout.
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return widget;
}

} // namespace

DetailParts DetailParts::placeholders()
{
    DetailParts parts;
    parts.header = [](AppModel *, const PullRequest &, PRDetail *, QWidget *parent) {
        return placeholder("headerSlot", parent);
    };
    parts.description = [](AppModel *, const PullRequest &, PRDetail *, QWidget *parent) {
        // The empty second member leaves setMaxHeight unset, so the pane falls back to limiting
        // the widget itself.
        return DescriptionSection { placeholder("descriptionSlot", parent), {} };
    };
    parts.reviewButton = [](AppModel *, const PullRequest &, PRDetail *, QWidget *parent) {
        return placeholder("reviewButtonSlot", parent);
    };
    parts.mergeButton
        = [](AppModel *, const PullRequest &, QWidget *parent) { return placeholder("mergeButtonSlot", parent); };
    parts.runBanner = [](AppModel *, const AgentRun &, std::function<void()>, QWidget *parent) {
        return placeholder("runBannerSlot", parent);
    };
    return parts;
}

DetailParts DetailParts::orPlaceholders() const
{
    DetailParts parts = placeholders();
    if (header)
        parts.header = header;
    if (description)
        parts.description = description;
    if (reviewButton)
        parts.reviewButton = reviewButton;
    if (mergeButton)
        parts.mergeButton = mergeButton;
    if (runBanner)
        parts.runBanner = runBanner;
    return parts;
}
