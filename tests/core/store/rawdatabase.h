#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

// A second, plain connection to a cache file: to look at what the store wrote, to spoil it,
// and to hold locks against it.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    void exec(const char *sql)
    {
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
    }

    // The first column of the first row as text; "<none>" without a row, "<null>" for NULL.
    QString scalar(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        QString value = QStringLiteral("<none>");
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            value = text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, 0)) : QStringLiteral("<null>");
        }
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3 *m_db = nullptr;
};
