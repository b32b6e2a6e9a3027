#pragma once

#include <QByteArray>

// Reply bodies sent with "Content-Encoding: gzip". The transport decompresses them itself
// rather than leaving it to Qt, which takes a stream that ends early for a whole one.
namespace GzipBody {

// The data of a whole gzip stream, when it holds at most `limit` bytes. Throws NetworkError
// for a stream that is damaged, ends before its end, or holds more.
QByteArray inflate(const QByteArray &compressed, qint64 limit);

}
