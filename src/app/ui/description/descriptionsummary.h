#pragma once

#include <QString>

namespace DescriptionSummary {

// The collapsed section's line: the first line of the body that is not empty once trimmed of
// "#>*-+ " and tabs at both ends and does not begin with "<!--"; else "No description".
QString of(const QString &body);

}
