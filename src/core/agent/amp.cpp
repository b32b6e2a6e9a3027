/*
 * Builds the arguments of an Amp run and finds a thread link in text, from a full link or a bare
 * id.
 */
#include "amp.h"

#include "jsonreader.h"

namespace Amp {

namespace {

const QRegularExpression &bareThreadIdPattern()
{
    // The last 27 characters fit the rest of a UUID: groups of 4, 4, 4 and 12 digits with three
    // hyphens between them.
    static const QRegularExpression pattern(QStringLiteral("T-[0-9a-fA-F]{8}-[0-9a-fA-F-]{27}"));
    return pattern;
}

QString linkText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

}

size_t qHash(const Target &target, size_t seed) // clazy:exclude=qhash-namespace
{
    // The 0 or 1 mixes the kind of target into the hash, and equal targets still hash alike.
    if (const auto *thread = std::get_if<ThreadTarget>(&target))
        return qHashMulti(seed, 0, thread->url);
    return qHashMulti(seed, 1, std::get<NewThreadTarget>(target).project);
}

QStringList cliArguments(const Target &target, const QString &prompt, const QString &title)
{
    if (const auto *thread = std::get_if<ThreadTarget>(&target)) {
        return { QStringLiteral("threads"), QStringLiteral("continue"), linkText(thread->url), QStringLiteral("-x"),
            prompt, QStringLiteral("--orb-execute"), QStringLiteral("--stream-json") };
    }
    return { QStringLiteral("-x"), prompt, QStringLiteral("--orb-execute"), QStringLiteral("--stream-json"),
        QStringLiteral("--project"), std::get<NewThreadTarget>(target).project, QStringLiteral("--title"), title };
}

std::optional<QUrl> findThread(QStringView text)
{
    // Tried on the whole text first, so a full link wins even over a bare id that stands before
    // it.
    if (auto link = threadURL(text))
        return link;
    const QRegularExpressionMatch bare = bareThreadIdPattern().match(text);
    if (!bare.hasMatch())
        return std::nullopt;
    return parseUrl(QString(u"https://" + QStringView(webHost) + u"/threads/" + bare.capturedView(0)));
}

}
