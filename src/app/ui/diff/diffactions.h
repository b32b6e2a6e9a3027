#pragma once

#include "draftcomment.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <functional>

// What the detail pane hands to the diff pane: the title of the composer's send-now button and
// the callbacks that add and delete a draft, send one comment at once and reply to a thread.
// Every callback is called on the main thread; the two sends raise their failure.
struct DiffActions
{
    QString commentNowTitle = QStringLiteral("Comment now");
    std::function<void(const DraftComment &draft)> addDraft;
    std::function<void(const QUuid &id)> deleteDraft;
    std::function<QCoro::Task<>(DraftComment draft)> commentNow;
    std::function<QCoro::Task<>(qint64 commentID, QString body)> reply;
};

// A one-shot request to scroll the diff to a file; each nonce is acted on once.
struct ScrollRequest
{
    int fileIndex = 0;
    QUuid nonce;

    static ScrollRequest toFile(int fileIndex) { return ScrollRequest { fileIndex, QUuid::createUuid() }; }
    bool operator==(const ScrollRequest &) const = default;
};
