#include "commentrenderer.h"

#include "commentmarkdown.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <algorithm>

CommentRenderer *CommentRenderer::instance()
{
    static QPointer<CommentRenderer> renderer;
    if (!renderer)
        renderer = new CommentRenderer(QCoreApplication::instance());
    return renderer;
}

namespace {

// Whether the object or one of its children has a timer running on this thread.
bool hasTimers(QObject *object)
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (!dispatcher->registeredTimers(object).isEmpty())
        return true;
    const QList<QObject *> children = object->findChildren<QObject *>();
    return std::any_of(children.cbegin(), children.cend(),
        [dispatcher](QObject *child) { return !dispatcher->registeredTimers(child).isEmpty(); });
}

}

CommentRenderer::CommentRenderer(QObject *parent)
    : QObject(parent)
    // About 64 bodies of GitHub's largest size; shown documents stay alive with their cards.
    , m_documents(64 * 65536)
{
    // Workers keep their threads, and so the font caches the documents they laid out came from.
    for (QThreadPool *pool : { &m_markdownPool, &m_plainPool }) {
        pool->setMaxThreadCount(2);
        pool->setExpiryTimeout(-1);
    }
}

CommentRenderer::~CommentRenderer()
{
    // Documents not yet begun are not wanted any more; those being freed still are.
    m_markdownPool.clear();
    m_markdownPool.waitForDone();
    m_plainPool.waitForDone();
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
    const bool markdown = !m_slow.contains(body) && CommentMarkdown::withinBudget(body);
    m_pending.insert(k, markdown);
    QThread *main = thread();
    QPointer<CommentRenderer> self(this);
    // A font of its own for the worker: fonts share their state between copies, across threads.
    QFont own;
    own.fromString(font.toString());
    (markdown ? m_markdownPool : m_plainPool).start([self, main, k, body, own, width, markdown] {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QTextDocument> document = CommentMarkdown::document(body, markdown, own);
        const qint64 elapsed = timer.elapsed();
        document->setTextWidth(width);
        document->documentLayout()->documentSize();
        document->moveToThread(main);
        // The renderer waits for its workers before it goes, so it is still there to post to;
        // a document it never receives is freed with the call.
        auto made = std::make_shared<std::unique_ptr<QTextDocument>>(std::move(document));
        QMetaObject::invokeMethod(
            self.data(),
            [self, k, body, made, markdown, elapsed] { self->finished(k, body, made->release(), markdown, elapsed); },
            Qt::QueuedConnection);
    });
    if (markdown)
        QTimer::singleShot(m_budgetMs, this, [this, body] { overBudget(body); });
    return nullptr;
}

void CommentRenderer::overBudget(const QString &body)
{
    bool waiting = false;
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it)
        waiting |= it.value() && it.key().endsWith(QLatin1Char('|') + body);
    if (waiting && !m_slow.contains(body))
        markSlow(body);
}

void CommentRenderer::markSlow(const QString &body)
{
    // Too costly to read: plain text from now on, at every width. What the markdown reader
    // still makes for the body is dropped when it comes.
    m_slow.insert(body);
    m_pending.removeIf([&body](const QHash<QString, bool>::iterator it) {
        return it.value() && it.key().endsWith(QLatin1Char('|') + body);
    });
    const QStringList cached = m_documents.keys();
    for (const QString &k : cached) {
        if (k.endsWith(QLatin1Char('|') + body))
            m_documents.remove(k);
    }
    Q_EMIT ready(body);
}

void CommentRenderer::discard(QTextDocument *document)
{
    // A document whose layout still runs a timer goes here: its timers stop on the thread they
    // run on (moved away, Qt would keep them registered for a thread that never takes them).
    if (hasTimers(document)) {
        delete document;
        return;
    }
    // Freeing a long document takes a while: a worker does it.
    document->moveToThread(nullptr);
    m_plainPool.start([document] { delete document; });
}

void CommentRenderer::finished(
    const QString &key, const QString &body, QTextDocument *document, bool markdown, qint64 elapsed)
{
    const auto pending = m_pending.constFind(key);
    if (pending != m_pending.constEnd() && *pending == markdown)
        m_pending.erase(pending);
    if (markdown && (m_slow.contains(body) || elapsed > m_budgetMs)) {
        discard(document);
        if (!m_slow.contains(body))
            markSlow(body);
        return;
    }
    // The layouts keep the worker's font engines for the last text they shaped: drop them, so
    // that drawing here uses this thread's own. The lines stay as they were laid out.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (QTextLayout *layout = block.layout())
            layout->setFont(layout->font());
    }
    QPointer<CommentRenderer> self(this);
    const std::shared_ptr<QTextDocument> shared(document, [self](QTextDocument *unused) {
        if (self)
            self->discard(unused);
        else
            delete unused;
    });
    // A document that cost more than the whole cache would be dropped as it goes in, and its body
    // would ask for it again at once, for ever: it takes the whole cache instead.
    const qsizetype cost = std::min<qsizetype>(body.size() + 1024, m_documents.maxCost());
    m_documents.insert(key, new std::shared_ptr<QTextDocument>(shared), cost);
    Q_EMIT ready(body);
}
