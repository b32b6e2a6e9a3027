/*
 * Carries one SQLite statement from preparation to its end. Parameters are bound first, then
 * step() moves from row to row while the column methods read the current one, or run() discards
 * the rows. Failures of preparing, binding and stepping end in fail(), which must run before
 * another call on the connection replaces the error.
 */
#include "sqlstatement.h"

#include "largebuffer.h"
#include "storeerror.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    // On failure SQLite leaves the handle null, so nothing leaks although the destructor does not
    // run for a constructor that throws.
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail();
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_statement);
}

void SqlStatement::fail() const
{
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db));
}

void SqlStatement::bind(const QList<SqlValue> &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int index = int(i + 1);
        const int result = std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>) {
                    // This buffer is gone when the branch returns, so SQLITE_TRANSIENT is needed
                    // to make SQLite take its own copy.
                    const QByteArray utf8 = value.toUtf8();
                    return sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    return sqlite3_bind_int64(m_statement, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(m_statement, index, value);
                } else if constexpr (std::is_same_v<T, SqlUtf8Text>) {
                    return sqlite3_bind_text64(m_statement, index, value.bytes.constData(),
                        sqlite3_uint64(value.bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else {
                    // constData() is never null, so an empty value binds a zero-length blob.
                    return sqlite3_bind_blob64(
                        m_statement, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
                }
            },
            values[i]);
        // A value SQLite refuses (one too big, say) would otherwise be stored as NULL.
        if (result != SQLITE_OK)
            fail();
    }
}

bool SqlStatement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        // SQLITE_BUSY ends here too: a lock reaches the caller as a StoreError.
        fail();
    }
}

void SqlStatement::run()
{
    while (step()) {
    }
}

std::optional<QString> SqlStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!data)
        return std::nullopt;
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its byte count.
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView SqlStatement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so the two look the
    // same here.
    return QByteArrayView(data, data ? sqlite3_column_bytes(m_statement, column) : 0);
}

std::optional<QByteArray> SqlStatement::bytes(int column) const
{
    // The type has to tell NULL from an empty blob, as the pointer is null for both.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    // For a text value this gives its UTF-8 bytes unchanged.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return LargeBuffer::copy(QByteArrayView(data, data ? sqlite3_column_bytes(m_statement, column) : 0));
}

// SQLite converts on reading, so a NULL column gives 0.
double SqlStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

qint64 SqlStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}
