#pragma once

#include <QString>

#include <exception>

// The root of every error the system raises: each carries the exact text the user sees.
class Error : public std::exception
{
public:
    virtual QString description() const = 0;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// An error whose text is fixed when it is raised.
class MessageError : public Error
{
public:
    explicit MessageError(QString message)
        : m_message(std::move(message))
    { }
    QString description() const override { return m_message; }

private:
    QString m_message;
};
