#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves pages too large for QWebEnginePage::setHtml (2 MB) from an address of our own:
// "nimbrel-page:" followed by a number. A page stays served until it is dropped.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static QByteArray scheme();
    // Declares the scheme to the web engine; must run before the application object exists.
    static void registerScheme();

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Keeps the page and gives its address.
    QUrl add(QByteArray page);
    void drop(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QHash<QString, QByteArray> m_pages;
    quint64 m_next = 0;
};
