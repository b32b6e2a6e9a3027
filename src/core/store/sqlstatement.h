#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// Text already in UTF-8, bound as text without a conversion.
struct SqlUtf8Text
{
    QByteArray bytes;
};

// One statement parameter: text, 64-bit integer, double, bytes (a blob) or UTF-8 text.
using SqlValue = std::variant<QString, qint64, double, QByteArray, SqlUtf8Text>;

// A prepared statement of one use. It is finalized when it goes out of scope, on every path,
// so that no statement keeps a read transaction open or the connection from closing.
// Every failure throws a StoreError with the connection's message at that moment.
class SqlStatement
{
public:
    SqlStatement(sqlite3 *db, const char *sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Binds parameter i + 1 to values[i]. Texts are bound as UTF-8 with their byte length,
    // so a NUL inside a text is stored whole; an empty text or blob is not NULL.
    void bind(const QList<SqlValue> &values);
    // True when a row is ready, false when the statement is done.
    bool step();
    // Steps until done, throwing the rows away.
    void run();

    // Column reads of the current row. A NULL text reads as absent.
    std::optional<QString> text(int column) const;
    // The bytes of a blob column, empty for NULL; they live until the next step.
    QByteArrayView blob(int column) const;
    // A copy of a column's bytes, whether stored as text or as a blob; absent for NULL.
    std::optional<QByteArray> bytes(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};
