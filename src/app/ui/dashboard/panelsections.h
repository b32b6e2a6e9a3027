#pragma once

#include "focussection.h"
#include "prstack.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppModel;

// The six sections of the dashboard panel, in the order of the focus sections.
namespace PanelSections {

struct Section
{
    FocusSection section;
    QString title;
    // Shown when the section has no pull request; "Pinned" is never shown empty.
    QString emptyText;
    bool showAuthor;
};

const QList<Section> &all();

// The fixed height of the panel's list, from what it shows: 80 without a dashboard, else a
// base with room per section, stack and pull request, at most 520.
int estimatedHeight(const AppModel &model, const QSet<QString> &collapsed);

}
