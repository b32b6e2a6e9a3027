#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>

class QIODevice;

// The body of a reply, kept in the pieces in which it arrived until it is whole. Taking each
// piece as it comes keeps the receiving thread's event loop running: reading a large body at
// once, or growing one array as it arrives, copies megabytes in one go.
class ReplyBody
{
public:
    // Takes what has arrived of the body so far.
    void takeArrived(QIODevice &reply);

    // The whole body, in one array. More than one piece is joined on a worker thread.
    QFuture<QByteArray> join() &&;

private:
    QList<QByteArray> m_pieces;
    qsizetype m_size = 0;
};
