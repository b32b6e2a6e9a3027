#include "commentrenderer.h"

#include "commentmarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

CommentRenderer *CommentRenderer::instance()
{
    static QPointer<CommentRenderer> renderer;
    if (!renderer)
        renderer = new CommentRenderer(QCoreApplication::instance());
    return renderer;
}

CommentRenderer::CommentRenderer(QObject *parent)
    : QObject(parent)
    // About 64 bodies of GitHub's largest size; shown documents stay alive with their cards.
    , m_documents(64 * 65536)
{
    m_pool.setMaxThreadCount(2);
}

CommentRenderer::~CommentRenderer()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QString CommentRenderer::key(const QString &body, const QFont &font, int width)
{
    return QString::number(width) + QLatin1Char('|') + font.key() + QLatin1Char('|') + body;
}

std::shared_ptr<QTextDocument> CommentRenderer::document(const QString &body, const QFont &font, int width)
{
    const QString k = key(body, font, width);
    if (auto *found = m_documents.object(k))
        return *found;
    if (m_pending.contains(k))
        return nullptr;
    m_pending.insert(k);
    const bool markdown = !m_slow.contains(body) && CommentMarkdown::withinBudget(body);
    QThread *main = thread();
    QPointer<CommentRenderer> self(this);
    m_pool.start([self, main, k, body, font, width, markdown] {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QTextDocument> document = CommentMarkdown::document(body, markdown, font);
        const qint64 elapsed = timer.elapsed();
        document->setTextWidth(width);
        document->documentLayout()->documentSize();
        document->moveToThread(main);
        QTextDocument *made = document.release();
        const bool posted = QMetaObject::invokeMethod(
            self.data(),
            [self, k, body, made, markdown, elapsed] {
                if (self)
                    self->finished(k, body, made, markdown, elapsed);
                else
                    delete made;
            },
            Qt::QueuedConnection);
        if (!posted)
            made->deleteLater();
    });
    return nullptr;
}

void CommentRenderer::finished(
    const QString &key, const QString &body, QTextDocument *document, bool markdown, qint64 elapsed)
{
    m_pending.remove(key);
    if (markdown && elapsed > markdownBudgetMs) {
        // Too costly to read again at another width: plain text from now on, at every width.
        delete document;
        m_slow.insert(body);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->endsWith(QLatin1Char('|') + body))
                it = m_pending.erase(it);
            else
                ++it;
        }
        const QStringList stale = m_documents.keys();
        for (const QString &k : stale) {
            if (k.endsWith(QLatin1Char('|') + body))
                m_documents.remove(k);
        }
        Q_EMIT ready(body);
        return;
    }
    m_documents.insert(key, new std::shared_ptr<QTextDocument>(document), int(body.size()) + 1024);
    Q_EMIT ready(body);
}
