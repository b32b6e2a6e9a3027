#pragma once

#include "sqlstatement.h"
#include "storeerror.h"

#include <QString>

#include <functional>

// One SQLite connection to the cache file, with the cache's schema in place. Closed when
// the object goes. It is used by one thread at a time.
class SqlConnection
{
public:
    // The cache's schema version, kept in "PRAGMA user_version".
    static constexpr int schemaVersion = 1;

    // Opens (creating when missing) the file at `path`, whose folder must exist, sets the busy
    // timeout and migrates the schema. Throws StoreError; a failure leaves no open connection.
    // A file of our schema version whose tables lack a column we use fails as not a database of
    // ours (StoreError::isCorruption()). A lock held by another connection is waited for 0.1 s.
    explicit SqlConnection(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Runs SQL text without parameters, ignoring any rows.
    void exec(const char *sql);
    // Runs one statement with parameters, ignoring any rows.
    void run(const char *sql, const QList<SqlValue> &values);
    // Runs one statement and hands each row to `row`, in order. A failure after some rows
    // throws once those rows were handled.
    void query(const char *sql, const QList<SqlValue> &values, const std::function<void(const SqlStatement &)> &row);

private:
    void migrate();
    void checkTables();
    // The error of a file whose tables are another program's: not a database of ours.
    static StoreError foreignLayout(const StoreError &error);
    int storedSchemaVersion();
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
};
