#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTextDocument>
#include <QThreadPool>

#include <memory>

// Lays out comment bodies off the main thread. A body is read (as inline markdown when within
// budget, else as plain text) and laid out at a width on a worker; the finished document moves
// to the main thread and is kept per body, font and width, so a card built again, or measured
// again at a known width, costs nothing. Everything but the workers runs on the main thread.
class CommentRenderer : public QObject
{
    Q_OBJECT

public:
    // The one renderer of the application, owned by it (made on first use).
    static CommentRenderer *instance();

    // The body's document laid out at the width, when ready; otherwise null, and the document
    // is being made (ready() tells when).
    std::shared_ptr<QTextDocument> document(const QString &body, const QFont &font, int width);

    // A body whose read as markdown takes longer than this (waiting for a worker included)
    // shows as plain text from then on.
    void setMarkdownBudget(int milliseconds) { m_budgetMs = milliseconds; }

Q_SIGNALS:
    // A document of the body (any font and width) is ready.
    void ready(const QString &body);

private:
    explicit CommentRenderer(QObject *parent);
    ~CommentRenderer() override;
    static QString key(const QString &body, const QFont &font, int width);
    void finished(const QString &key, const QString &body, QTextDocument *document, bool markdown, qint64 elapsed);
    void overBudget(const QString &body);
    void markSlow(const QString &body);
    void discard(QTextDocument *document);

    // Reads as markdown; plain text has workers of its own, so a body stuck in the markdown
    // reader never holds back the plain text that replaces it.
    QThreadPool m_markdownPool;
    QThreadPool m_plainPool;
    int m_budgetMs = 1500;
    QCache<QString, std::shared_ptr<QTextDocument>> m_documents;
    // Documents being made, by key: whether read as markdown.
    QHash<QString, bool> m_pending;
    // Bodies whose markdown took too long.
    QSet<QString> m_slow;
};
