/*
 * Words each failure: the two reply kinds include their stored text, while `invalidKey` breaks out
 * to the fixed last sentence.
 */
#include "linearerror.h"

QString LinearError::description() const
{
    switch (m_kind) {
    case Kind::http:
        return u"Linear returned " + QString::number(m_status) + u": " + m_text;
    case Kind::graphQL:
        return u"Linear: " + m_text;
    case Kind::invalidKey:
        break;
    }
    return QStringLiteral("The Linear API key contains a control character.");
}
