/*
 * Gathers a reply's bytes as separate pieces and joins them once at the end.
 */
#include "replybody.h"

#include "background.h"
#include "largebuffer.h"

#include <QIODevice>

void ReplyBody::takeArrived(QIODevice &reply)
{
    const qint64 arrived = reply.bytesAvailable();
    // Skipping empty arrivals keeps the piece count meaningful for `join`.
    if (arrived <= 0)
        return;
    QByteArray piece = reply.read(arrived);
    m_size += piece.size();
    m_pieces.append(std::move(piece));
}

QFuture<QByteArray> ReplyBody::join() &&
{
    // A single piece is handed over without joining, and no pieces give an empty array.
    if (m_pieces.size() <= 1)
        return QtFuture::makeReadyFuture(m_pieces.value(0));
    return runInBackground([pieces = std::move(m_pieces), size = m_size] {
        QByteArray whole = LargeBuffer::withRoom(size);
        for (const QByteArray &piece : pieces)
            whole += piece;
        return whole;
    });
}
