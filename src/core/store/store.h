#pragma once

#include "dashboard.h"
#include "date.h"
#include "reviewcomment.h"
#include "sqlconnection.h"
#include "storeerror.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>

// The local cache: the last dashboard and, per pull request, the last diff, review comments
// and rendered description, in one SQLite file.
//
// The store owns one connection and runs every operation on an executor of its own: one
// worker thread that runs the operations one at a time, in the order of the calls. Each
// operation is handed to the worker when it is called and returns a QCoro::Task that the
// caller (the main thread) awaits; writes throw StoreError, reads never fail. The file is
// opened on the worker too, so that a locked file never holds up the caller. A file that is
// not a database, whose pages turn out damaged, whose tables are not ours, or whose first read
// fails, is set aside (renamed with the time, never deleted) and a fresh cache takes its place:
// the cache holds nothing GitHub cannot give back. A file that another program holds locked is
// given up at once: the store goes without it (reads give nothing, writes fail) and tries it
// again after the lock retry time; it is neither set aside nor changed.
// Destroying the store waits for the operations already handed to it, then closes the
// connection.
class Store
{
public:
    // What the cache holds for one pull request; every part may be missing.
    struct Detail
    {
        std::optional<QString> headSha; // the head commit that diff and comments belong to
        std::optional<QByteArray> diff; // the diff's UTF-8 bytes as fetched
        std::optional<QList<ReviewComment>> comments;
        std::optional<QString> descriptionSource; // the body the description was rendered from
        std::optional<QString> descriptionHTML;

        bool operator==(const Detail &) const = default;
    };

    // The cached dashboard with the time it was saved.
    struct CachedDashboard
    {
        Dashboard dashboard;
        Date syncedAt;
    };

    // The store of the cache file at `path`, whose folder must exist. Opening (creating when
    // missing) and migrating the file is the worker's first operation; when it fails, every
    // later operation tries again, reads giving nothing and writes the failure.
    static std::unique_ptr<Store> open(
        const QString &path, std::chrono::milliseconds lockRetry = std::chrono::seconds(30));
    // <generic data location>/Nimbrel/cache.sqlite
    static QString defaultPath();
    // Creates the folder of the file at `path`, with any missing parents, the folder itself
    // readable by its owner only. Returns whether the folder exists afterwards.
    static bool createFolder(const QString &path);

    // Waits for every read and write handed to the store so far, as destroying it does.
    void finish();

    // Finishes first.
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The cached dashboard, or nothing; read failures yield nothing (or what was read).
    QCoro::Task<std::optional<CachedDashboard>> dashboard();
    // Replaces the cached dashboard as a whole and drops the details of pull requests on
    // neither list; all or nothing.
    QCoro::Task<void> saveDashboard(const Dashboard &dashboard, Date syncedAt);
    // The cached details of one pull request, or nothing.
    QCoro::Task<std::optional<Detail>> detail(const QString &prId);
    // Keeps the diff (its UTF-8 bytes, stored as they are) and comments of a head commit; the
    // description stays.
    QCoro::Task<void> saveDiff(
        const QString &prId, const QString &headSha, const QByteArray &diff, const QList<ReviewComment> &comments);
    // Replaces the comments of a pull request that has cached details; nothing otherwise.
    QCoro::Task<void> saveComments(const QString &prId, const QList<ReviewComment> &comments);
    // Keeps a rendered description with the body it came from; diff and comments stay.
    QCoro::Task<void> saveDescription(const QString &prId, const QString &source, const QString &html);

private:
    Store(QString path, std::chrono::milliseconds lockRetry);

    template<class Function>
    auto enqueue(Function function);
    // The open connection, opened first when there is none. Throws StoreError.
    SqlConnection &connection();
    // connection(), holding the cache off for the lock retry time when another program locks it.
    SqlConnection &openedConnection();
    // Goes without the cache until the lock retry time has passed.
    void holdOff(const StoreError &error);
    // Closes the connection and renames the damaged file and its journals out of the way.
    void setAside(const StoreError &error);
    // Runs a read inside one read transaction; nothing when it fails.
    template<class Read>
    auto guardedRead(Read read) -> decltype(read());
    template<class Write>
    void guardedWrite(Write write);

    std::optional<CachedDashboard> readDashboard();
    std::optional<CachedDashboard> readDashboardRows();
    void writeDashboard(const Dashboard &dashboard, Date syncedAt);
    void writeDashboardTransaction(const Dashboard &dashboard, Date syncedAt);
    void writeDashboardRows(const Dashboard &dashboard, Date syncedAt);
    std::optional<Detail> readDetail(const QString &prId);
    std::optional<Detail> readDetailRow(const QString &prId);

    QString m_path;
    std::chrono::milliseconds m_lockRetry;
    std::unique_ptr<SqlConnection> m_connection;
    // Until when the cache is left alone, and the lock that made it so.
    QDeadlineTimer m_heldOff;
    std::optional<StoreError> m_lockError;
    // Whether a read of this file has succeeded since the store began.
    bool m_hasRead = false;
    QThreadPool m_executor;
};
