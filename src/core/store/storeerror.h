#pragma once

#include "error.h"

#include <QString>

// A failure of the local cache, with SQLite's own message.
class StoreError : public Error
{
public:
    explicit StoreError(QString message, int code = 0)
        : message(std::move(message))
        , code(code)
    { }

    // "Local cache: " followed by the message.
    QString description() const override;
    // Whether the file is not a database or its pages are damaged.
    bool isCorruption() const;
    // Whether another connection holds the file locked.
    bool isLocked() const;

    QString message;
    int code; // SQLite's result code, 0 when unknown
};
