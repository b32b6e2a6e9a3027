#include "weblink.h"

namespace WebLink {

namespace {

QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression expression(pattern);
    if (!expression.isValid())
        qFatal("Agent: invalid link pattern");
    expression.optimize();
    return expression;
}

}

QRegularExpression pattern(QStringView host, QStringView pathPattern)
{
    return compiled(QString(u"https://" + QRegularExpression::escape(host) + pathPattern));
}

QRegularExpression anchored(const QRegularExpression &pattern)
{
    return compiled(QRegularExpression::anchoredPattern(pattern.pattern()));
}

}
