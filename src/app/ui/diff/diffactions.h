#pragma once

#include "draftcomment.h"
#include "opencomposer.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What the detail pane hands to the diff pane: the title of the composer's send-now button, the
// callbacks that add and delete a draft, send one comment at once and reply to a thread, and
// those through which the pull request keeps the composer left open with text. Every callback
// is called on the main thread; the two sends raise their failure.
struct DiffActions
{
    QString commentNowTitle = QStringLiteral("Comment now");
    std::function<void(const DraftComment &draft)> addDraft;
    std::function<void(const QUuid &id)> deleteDraft;
    std::function<QCoro::Task<>(DraftComment draft)> commentNow;
    std::function<QCoro::Task<>(qint64 commentID, QString body)> reply;
    // The diff hands over every change of the composer left open with text (nothing when it
    // closes or holds none), and asks for it when a new version of the files comes in.
    std::function<void(const std::optional<OpenComposer> &composer)> keepComposer;
    std::function<std::optional<OpenComposer>()> keptComposer;
};

// A one-shot request to scroll the diff to a file; each nonce is acted on once.
struct ScrollRequest
{
    int fileIndex = 0;
    QUuid nonce;

    static ScrollRequest toFile(int fileIndex) { return ScrollRequest { fileIndex, QUuid::createUuid() }; }
    bool operator==(const ScrollRequest &) const = default;
};
