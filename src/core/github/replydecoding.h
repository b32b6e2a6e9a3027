#pragma once

#include "background.h"
#include "takeresult.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <type_traits>

// What a decoding function makes of a reply's body.
template<class Decode>
using DecodedReply = std::invoke_result_t<const Decode &, const QByteArray &>;

namespace ReplyDecoding {

// The largest body decoded on the thread that received it. Sending a body to the thread pool and
// its result back costs about what parsing 16 KB of JSON does, and a body this small decodes in
// well under a millisecond even when it is all emoji.
inline constexpr qsizetype inlineBytes = 16 * 1024;

// What `decoder` makes of `body`. A larger body is parsed, decoded and freed on the thread pool,
// so that a reply of any size never holds the caller's thread (a page of long comments takes a
// tenth of a second to parse). An exception from `decoder` is rethrown here.
template<class Decode>
QCoro::Task<DecodedReply<Decode>> decode(QByteArray body, Decode decoder)
{
    if (body.size() <= inlineBytes)
        co_return decoder(body);
    auto decoded = runInBackground([body = std::move(body), decoder = std::move(decoder)] { return decoder(body); });
    co_return co_await takeResult(std::move(decoded));
}

}
