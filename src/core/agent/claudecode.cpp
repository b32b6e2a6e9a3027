/*
 * Finds Claude Code session links in text, and builds the arguments for an existing session or the
 * page address for a new one.
 */
#include "claudecode.h"

#include "amplinks.h"
#include "weblink.h"

namespace ClaudeCode {

namespace {

// Every character but the unreserved ones, as "%" and two upper-case hexadecimal digits
// per UTF-8 byte.
QString percentEncoded(const QString &text)
{
    // The encoded bytes are pure ASCII, so reading them as Latin-1 loses nothing. "a&b" becomes
    // "a%26b" and cannot begin another query parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}

const QRegularExpression &sessionPattern()
{
    static const QRegularExpression pattern = WebLink::pattern(webHost, u"/code/(?:session|cse)_[A-Za-z0-9]+");
    return pattern;
}

std::optional<QUrl> sessionURL(QStringView text)
{
    return Amp::firstLink(sessionPattern(), text);
}

QStringList cliArguments(const QUrl &session, const QString &prompt)
{
    return { QStringLiteral("-p"), prompt, QStringLiteral("--cloud"), session.toString(QUrl::FullyEncoded) };
}

QUrl newSessionURL(const QString &repo, const QString &prompt)
{
    // The values are encoded already, so strict parsing takes the address without repairing it.
    return QUrl(QString(u"https://" + QStringView(webHost) + u"/code?prompt=" + percentEncoded(prompt)
                    + u"&repositories=" + percentEncoded(repo)),
        QUrl::StrictMode);
}

}
