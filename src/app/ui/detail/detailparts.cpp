#include "detailparts.h"

namespace {

QWidget *placeholder(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return widget;
}

DetailParts &current()
{
    static DetailParts parts = DetailParts::placeholders();
    return parts;
}

} // namespace

DetailParts DetailParts::placeholders()
{
    DetailParts parts;
    parts.header = [](AppModel *, const PullRequest &, PRDetail *, QWidget *parent) {
        return placeholder("headerSlot", parent);
    };
    parts.description = [](AppModel *, const PullRequest &, PRDetail *, QWidget *parent) {
        return placeholder("descriptionSlot", parent);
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

const DetailParts &DetailParts::installed()
{
    return current();
}

void DetailParts::install(DetailParts parts)
{
    const DetailParts defaults = placeholders();
    DetailParts &target = current();
    target.header = parts.header ? std::move(parts.header) : defaults.header;
    target.description = parts.description ? std::move(parts.description) : defaults.description;
    target.reviewButton = parts.reviewButton ? std::move(parts.reviewButton) : defaults.reviewButton;
    target.mergeButton = parts.mergeButton ? std::move(parts.mergeButton) : defaults.mergeButton;
    target.runBanner = parts.runBanner ? std::move(parts.runBanner) : defaults.runBanner;
}
