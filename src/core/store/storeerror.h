#pragma once

#include "error.h"

#include <QString>

// A failure of the local cache, with SQLite's own message.
class StoreError : public Error
{
public:
    explicit StoreError(QString message) : message(std::move(message)) { }

    // "Local cache: " followed by the message.
    QString description() const override;

    QString message;
};
