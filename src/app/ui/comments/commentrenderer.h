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

    // A read as markdown that takes longer than this shows the body as plain text from then on.
    static constexpr qint64 markdownBudgetMs = 1500;

Q_SIGNALS:
    // A document of the body (any font and width) is ready.
    void ready(const QString &body);

private:
    explicit CommentRenderer(QObject *parent);
    ~CommentRenderer() override;
    static QString key(const QString &body, const QFont &font, int width);
    void finished(const QString &key, const QString &body, QTextDocument *document, bool markdown, qint64 elapsed);

    QThreadPool m_pool;
    QCache<QString, std::shared_ptr<QTextDocument>> m_documents;
    QSet<QString> m_pending;
    // Bodies whose markdown took too long.
    QSet<QString> m_slow;
};
