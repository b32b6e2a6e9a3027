/*
 * Inflates a gzip body with zlib into an array that grows a chunk at a time, so a small input that
 * expands hugely stops soon after passing the limit. Once zlib is set up, its state is released
 * before any error is thrown.
 */
#include "gzipbody.h"

#include "largebuffer.h"
#include "networkerror.h"

#include <zlib.h>

namespace GzipBody {

namespace {

constexpr qsizetype chunkBytes = 256 * 1024;

[[noreturn]] void fail(const QString &problem)
{
    throw NetworkError(QNetworkReply::ProtocolFailure, problem);
}

[[noreturn]] void failTooLarge(qint64 limit)
{
    fail(u"The reply is larger than " + QString::number(limit / (1024 * 1024)) + u" MB once decompressed.");
}

}

QByteArray inflate(const QByteArray &compressed, qint64 limit)
{
    z_stream stream = {};
    // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK)
        fail(QStringLiteral("The reply could not be decompressed."));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    int result = Z_OK;
    while (result == Z_OK) {
        if (out.size() > limit) {
            inflateEnd(&stream);
            failTooLarge(limit);
        }
        const qsizetype before = out.size();
        // At most one byte past the limit is offered: with a limit of 10 and 10 bytes out, filling
        // an 11th proves the body too large.
        LargeBuffer::resize(out, before + std::min<qsizetype>(chunkBytes, limit - before + 1));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(out.size() - before);
        result = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
        // Without output space left over, more may follow; with some, the input ran out.
        if (result == Z_OK && stream.avail_out > 0 && stream.avail_in == 0)
            result = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        fail(result == Z_BUF_ERROR ? QStringLiteral("The reply's compressed body ended early.")
                                   : QStringLiteral("The reply's compressed body is damaged."));
    // The stream can end in the very pass that fills the extra byte, after the loop's own check.
    if (out.size() > limit)
        failTooLarge(limit);
    return out;
}

}
