/*
 * Gives each section the fixed text that is part of its settings key, so changing a text would cut
 * it off from orders already saved.
 */
#include "focussection.h"

QString rawValue(FocusSection section)
{
    switch (section) {
    case FocusSection::pinned:
        return QStringLiteral("pinned");
    case FocusSection::review:
        return QStringLiteral("review");
    case FocusSection::approved:
        return QStringLiteral("approved");
    case FocusSection::waiting:
        return QStringLiteral("waiting");
    case FocusSection::unassigned:
        return QStringLiteral("unassigned");
    case FocusSection::mine:
        return QStringLiteral("mine");
    }
    Q_UNREACHABLE();
}
