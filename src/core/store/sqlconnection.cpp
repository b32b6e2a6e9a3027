#include "sqlconnection.h"

#include "storeerror.h"

#include <sqlite3.h>

namespace {

// Another program that holds the file locked is not waited out: the cache goes without it.
constexpr int busyTimeoutMs = 100;

// The page cache, which also bounds the sorter's memory: with SQLite's 2 MB default, sorting a
// dashboard of a thousand pull requests spills to a temporary file and reads three times slower.
constexpr char cacheSizePragma[] = "PRAGMA cache_size = -16384";

// Run whenever the stored schema version is not ours. It sets the version last, so a script
// that stops halfway runs again on the next open.
constexpr char schemaScript[]
    = "DROP TABLE IF EXISTS sync;\n"
      "DROP TABLE IF EXISTS pull_requests;\n"
      "DROP TABLE IF EXISTS pr_details;\n"
      "CREATE TABLE sync (id INTEGER PRIMARY KEY CHECK (id = 1), viewer TEXT NOT NULL, synced_at REAL NOT NULL);\n"
      "CREATE TABLE pull_requests (list TEXT NOT NULL, position INTEGER NOT NULL, id TEXT NOT NULL,\n"
      "                            json BLOB NOT NULL, PRIMARY KEY (list, id));\n"
      "CREATE TABLE pr_details (pr_id TEXT PRIMARY KEY, head_sha TEXT, diff TEXT, comments BLOB,\n"
      "                         description_source TEXT, description_html TEXT);\n"
      "PRAGMA user_version = 1;";

}

SqlConnection::SqlConnection(const QString &path)
{
    const QByteArray utf8Path = path.toUtf8();
    if (sqlite3_open_v2(utf8Path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM;
        sqlite3_close(m_db);
        throw StoreError(message, code);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    try {
        exec(cacheSizePragma);
        migrate();
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

SqlConnection::~SqlConnection()
{
    sqlite3_close(m_db);
}

void SqlConnection::fail() const
{
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db));
}

void SqlConnection::migrate()
{
    exec("PRAGMA journal_mode = WAL");
    if (storedSchemaVersion() != schemaVersion) {
        try {
            exec(schemaScript);
        } catch (const StoreError &error) {
            // Objects of another program under our tables' names (a view, say) refuse the script.
            if ((error.code & 0xff) != SQLITE_ERROR)
                throw;
            throw foreignLayout(error);
        }
    }
    checkTables();
}

StoreError SqlConnection::foreignLayout(const StoreError &error)
{
    return StoreError(u"the file holds tables of another layout (" + error.message + u")", SQLITE_NOTADB);
}

void SqlConnection::checkTables()
{
    // Every column the cache reads or writes; another program's file of the same version fails here.
    for (const char *sql :
        { "SELECT id, viewer, synced_at FROM sync", "SELECT list, position, id, json FROM pull_requests",
            "SELECT pr_id, head_sha, diff, comments, description_source, description_html FROM pr_details" }) {
        try {
            SqlStatement statement(m_db, sql);
        } catch (const StoreError &error) {
            if (error.isLocked())
                throw;
            throw foreignLayout(error);
        }
    }
}

int SqlConnection::storedSchemaVersion()
{
    SqlStatement statement(m_db, "PRAGMA user_version");
    return statement.step() ? int(statement.integer(0)) : 0;
}

void SqlConnection::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void SqlConnection::run(const char *sql, const QList<SqlValue> &values)
{
    SqlStatement statement(m_db, sql);
    statement.bind(values);
    statement.run();
}

void SqlConnection::query(
    const char *sql, const QList<SqlValue> &values, const std::function<void(const SqlStatement &)> &row)
{
    SqlStatement statement(m_db, sql);
    statement.bind(values);
    while (statement.step())
        row(statement);
}
