/*
 * Keeps HTML pages in memory and answers the web engine's requests for them under a custom URL
 * scheme. add stores a page under a fresh number and returns a URL whose path is that number;
 * requestStarted looks the same path up, and drop forgets it.
 */
#include "pageschemehandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {
// Static initialisation runs before main, so before any application object.
const bool registered = (PageSchemeHandler::registerScheme(), true);
}

QByteArray PageSchemeHandler::scheme()
{
    return QByteArrayLiteral("nimbrel-page");
}

void PageSchemeHandler::registerScheme()
{
    // An unregistered name yields a scheme with an empty name, so only a repeated call returns
    // here.
    if (QWebEngineUrlScheme::schemeByName(scheme()).name() == scheme())
        return;
    QWebEngineUrlScheme page(scheme());
    page.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A page of this scheme is a stranger's text: it gets no access to local files.
    page.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(page);
}

QUrl PageSchemeHandler::add(QByteArray page)
{
    Q_UNUSED(registered)
    const QString key = QString::number(++m_next);
    m_pages.insert(key, std::move(page));
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme()));
    url.setPath(key);
    return url;
}

void PageSchemeHandler::drop(const QUrl &url)
{
    m_pages.remove(url.path());
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto page = m_pages.constFind(job->requestUrl().path());
    if (page == m_pages.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job is the buffer's parent, so the buffer lives as long as the engine may still read the
    // reply.
    auto *buffer = new QBuffer(job);
    buffer->setData(*page);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}
