/*
 * Caches the user's dashboard and the details of single pull requests in an SQLite file. The
 * public calls queue jobs on an executor with one thread, so jobs run one at a time and can share
 * m_connection, m_hasRead and the lock state without a mutex. Reads pass through guardedRead(),
 * which turns a StoreError into an empty result, and writes through guardedWrite(), which throws
 * it on. Both open the connection when it is first needed, set a damaged file aside and leave the
 * file alone for a while after a lock was met on opening.
 */
#include "store.h"

#include "background.h"
#include "logging.h"
#include "lossyutf8.h"
#include "parallelmap.h"
#include "storeerror.h"
#include "takeresult.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Reads never fail: a failed query ends with the rows handled before the failure. A damaged
// file and a lock held by another program go on to the caller, which sets the file aside or
// goes on without it; so does every failure of a `strict` read.
void readRows(SqlConnection &connection, bool strict, const char *sql, const QList<SqlValue> &values,
    const std::function<void(const SqlStatement &)> &row)
{
    try {
        connection.query(sql, values, row);
    } catch (const StoreError &error) {
        // Both readers pass !m_hasRead as `strict`: a failure during the first read must reach
        // guardedRead(), which then sets the file aside instead of returning part of it.
        if (strict || error.isCorruption() || error.isLocked())
            throw;
        qCWarning(lcStore).noquote() << "Reading the cache failed:" << error.description();
    }
}

// One read transaction, so that the reads within it see one save and not parts of two.
class ReadTransaction
{
public:
    explicit ReadTransaction(SqlConnection &connection)
        : m_connection(connection)
    {
        // A plain BEGIN takes no lock yet; the snapshot starts with the first SELECT, so a lock
        // may show up only there.
        m_connection.exec("BEGIN");
    }
    ~ReadTransaction()
    {
        // A destructor that lets an exception out ends the program, above all while a failed read
        // is already unwinding.
        try {
            m_connection.exec("COMMIT");
        } catch (const StoreError &) {
            // Nothing was written: ending the transaction cannot lose anything.
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    SqlConnection &m_connection;
};

// A JSON column read as a record: absent when NULL, empty or undecodable.
template<class Decode>
auto decoded(QByteArrayView json, Decode decode) noexcept -> std::optional<decltype(decode(json))>
{
    if (json.isEmpty())
        return std::nullopt;
    // Only a DecodingError costs just this record; because of noexcept, an exception of another
    // type ends the program.
    try {
        return decode(json);
    } catch (const DecodingError &error) {
        qCWarning(lcStore).noquote() << "A cached record could not be read:" << error.description();
        return std::nullopt;
    }
}

PullRequest decodePullRequest(QByteArrayView json)
{
    return PullRequest::fromJson(JsonReader::parseObject(json));
}

// A row of the pull_requests table as stored, before its JSON is decoded.
struct StoredPullRequest
{
    std::optional<QString> list;
    // A copy, since the blob's memory is valid only until the next step and decoding starts after
    // the last row.
    QByteArray json;
};

}

std::unique_ptr<Store> Store::open(const QString &path, std::chrono::milliseconds lockRetry)
{
    std::unique_ptr<Store> store(new Store(path, lockRetry));
    // Opening on the executor spares the caller the wait for the file. The raw pointer stays valid
    // because the destructor waits for the queue. A failure here is not final: the next job tries
    // to open again.
    store->m_executor.start([raw = store.get()] {
        try {
            raw->openedConnection();
        } catch (const StoreError &error) {
            // holdOff() has logged a lock already.
            if (!error.isLocked())
                qCWarning(lcStore).noquote() << "Opening the cache failed:" << error.description();
        }
    });
    return store;
}

QString Store::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nimbrel/cache.sqlite";
}

bool Store::createFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // The parents get the default permissions and only the last folder is restricted to its
        // owner, hence two calls. Their results are ignored because the check at the end decides,
        // which also accepts a folder created by someone else in the meantime.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(folder).isDir();
}

Store::Store(QString path, std::chrono::milliseconds lockRetry)
    : m_path(std::move(path))
    , m_lockRetry(lockRetry)
{
    // One thread is what keeps jobs from overlapping, and SqlConnection may be used by only one
    // thread at a time. The negative expiry keeps that thread alive between jobs.
    m_executor.setMaxThreadCount(1);
    m_executor.setExpiryTimeout(-1);
}

Store::~Store()
{
    // Queued jobs hold `this`, so they have to end before the members go.
    finish();
}

void Store::finish()
{
    m_executor.waitForDone();
}

template<class Function>
auto Store::enqueue(Function function)
{
    return takeResult(runInBackground(std::move(function), &m_executor));
}

SqlConnection &Store::connection()
{
    if (m_connection)
        return *m_connection;
    try {
        m_connection = std::make_unique<SqlConnection>(m_path);
    } catch (const StoreError &error) {
        // Only corruption condemns the file. A lock or a missing folder says nothing about its
        // contents, so it stays where it is. After setting a file aside there is one more attempt,
        // whose failure goes to the caller.
        if (!error.isCorruption())
            throw;
        setAside(error);
        m_connection = std::make_unique<SqlConnection>(m_path);
    }
    return *m_connection;
}

SqlConnection &Store::openedConnection()
{
    try {
        return connection();
    } catch (const StoreError &error) {
        if (error.isLocked())
            holdOff(error);
        throw;
    }
}

void Store::holdOff(const StoreError &error)
{
    // Until this time runs out, reads answer with nothing and writes throw m_lockError, both
    // without touching the file. Otherwise each job would sit through the busy timeout again,
    // delaying those queued behind it.
    m_heldOff.setRemainingTime(m_lockRetry);
    m_lockError = error;
    qCWarning(lcStore).noquote() << "The cache is locked by another program (" << error.description()
                                 << "): going on without it, trying again in" << m_lockRetry.count() << "ms";
}

void Store::setAside(const StoreError &error)
{
    // Closed before the renames, so that SQLite no longer works on the files being moved.
    // References from connection() are invalid from here on.
    m_connection.reset();
    // The fresh file is our own: its reads may fail without costing it its place.
    m_hasRead = true;
    // QFile::rename() does not overwrite an existing file; the time down to the millisecond keeps
    // the names of several damaged files apart.
    const QString aside = m_path + u".damaged-" + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz");
    const bool moved = QFile::rename(m_path, aside);
    for (const QStringView journal : { u"-wal", u"-shm" }) {
        // SQLite finds these files by the database's name. Left behind, an old log would sit
        // beside the fresh database; moved with the same suffix, it stays with the data it belongs
        // to.
        if (QFile::exists(m_path + journal))
            QFile::rename(m_path + journal, aside + journal);
    }
    qCWarning(lcStore).noquote() << "The cache is damaged (" << error.description() << "):"
                                 << (moved ? QString(u"moved to " + aside) : QString(u"could not move " + m_path));
}

template<class Read>
auto Store::guardedRead(Read read) -> decltype(read())
{
    if (!m_heldOff.hasExpired())
        return {};
    try {
        // Declared inside the try block, so it ends before the handler runs: setAside() destroys
        // the connection that the transaction refers to.
        const ReadTransaction transaction(openedConnection());
        auto result = read();
        // Set only once a whole read went through. From then on an ordinary query failure is
        // logged and costs some rows, not the file.
        m_hasRead = true;
        return result;
    } catch (const StoreError &error) {
        if (error.isLocked()) {
            holdOff(error);
        } else if (error.isCorruption() || !m_hasRead) {
            // A file whose first read fails is not a cache this program can use, whatever it is.
            setAside(error);
        } else {
            qCWarning(lcStore).noquote() << "Reading the cache failed:" << error.description();
        }
        return {};
    }
}

template<class Write>
void Store::guardedWrite(Write write)
{
    // holdOff() sets the error together with the deadline, so there is one to throw while the
    // deadline runs.
    if (!m_heldOff.hasExpired())
        throw *m_lockError;
    // Outside the try block, because opening deals with corruption and locks itself; a second
    // setAside() here could move the fresh file. Once it returns, m_connection is set and the
    // write can use it directly.
    openedConnection();
    try {
        write();
    } catch (const StoreError &error) {
        if (error.isCorruption())
            setAside(error);
        // Thrown on even after the file was set aside: the write is not repeated on the fresh
        // file, and the caller learns that nothing was saved.
        throw;
    }
}

QCoro::Task<std::optional<Store::CachedDashboard>> Store::dashboard()
{
    return enqueue([this] { return readDashboard(); });
}

QCoro::Task<void> Store::saveDashboard(const Dashboard &dashboard, Date syncedAt)
{
    // The job runs after this call may have returned, so it captures copies and not the
    // references; the other calls do the same.
    return enqueue([this, dashboard, syncedAt] { writeDashboard(dashboard, syncedAt); });
}

QCoro::Task<std::optional<Store::Detail>> Store::detail(const QString &prId)
{
    return enqueue([this, prId] { return readDetail(prId); });
}

QCoro::Task<void> Store::saveDiff(
    const QString &prId, const QString &headSha, const QByteArray &diff, const QList<ReviewComment> &comments)
{
    return enqueue([this, prId, headSha, diff, comments] {
        const QByteArray json = ReviewComment::encodeList(comments);
        // The column holds text: a download's stray bytes are stored as the parser reads them.
        const QByteArray text = LossyUtf8::repaired(diff);
        guardedWrite([&] {
            // On an existing row only the diff's columns change, so a description saved earlier
            // survives. saveDescription() spares the diff and comments in the same way.
            m_connection->run("INSERT INTO pr_details (pr_id, head_sha, diff, comments) VALUES (?1, ?2, ?3, ?4)\n"
                              "ON CONFLICT (pr_id) DO UPDATE SET head_sha = ?2, diff = ?3, comments = ?4",
                { prId, headSha, SqlUtf8Text { text }, json });
        });
    });
}

QCoro::Task<void> Store::saveComments(const QString &prId, const QList<ReviewComment> &comments)
{
    return enqueue([this, prId, comments] {
        const QByteArray json = ReviewComment::encodeList(comments);
        // A plain UPDATE: for a pull request without a row it stores nothing and reports no error.
        guardedWrite([&] { m_connection->run("UPDATE pr_details SET comments = ? WHERE pr_id = ?", { json, prId }); });
    });
}

QCoro::Task<void> Store::saveDescription(const QString &prId, const QString &source, const QString &html)
{
    return enqueue([this, prId, source, html] {
        guardedWrite([&] {
            m_connection->run(
                "INSERT INTO pr_details (pr_id, description_source, description_html) VALUES (?1, ?2, ?3)\n"
                "ON CONFLICT (pr_id) DO UPDATE SET description_source = ?2, description_html = ?3",
                { prId, source, html });
        });
    });
}

std::optional<Store::CachedDashboard> Store::readDashboard()
{
    return guardedRead([this] { return readDashboardRows(); });
}

std::optional<Store::CachedDashboard> Store::readDashboardRows()
{
    std::optional<QString> viewer;
    double syncedAt = 0;
    readRows(
        *m_connection, !m_hasRead, "SELECT viewer, synced_at FROM sync WHERE id = 1", {}, [&](const SqlStatement &row) {
            viewer = row.text(0);
            syncedAt = row.real(1);
        });
    // The sync row marks a saved dashboard. Without it the result is absent, which differs from a
    // saved dashboard with two empty lists.
    if (!viewer)
        return std::nullopt;

    QList<StoredPullRequest> rows;
    // The position restores the order in which each list was saved.
    readRows(*m_connection, !m_hasRead, "SELECT list, json FROM pull_requests ORDER BY list, position", {},
        [&](const SqlStatement &row) {
            rows.append(StoredPullRequest { row.text(0), row.blob(1).toByteArray() });
        });
    // Decoding is most of the work of a start-up read; it runs on several cores.
    QList<std::optional<PullRequest>> prs
        = parallelMap(rows, [](const StoredPullRequest &row) noexcept { return decoded(row.json, decodePullRequest); });

    CachedDashboard cached { Dashboard { *viewer, {}, {} }, Date::fromUnix(syncedAt) };
    const auto mine
        = std::count_if(rows.cbegin(), rows.cend(), [](const StoredPullRequest &row) { return row.list == u"mine"; });
    // Upper limits, as unreadable rows are skipped below: of 10 rows with 4 in "mine", the other 6
    // are reserved for "toReview".
    cached.dashboard.mine.reserve(mine);
    cached.dashboard.toReview.reserve(rows.size() - mine);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // prs[i] is the decoded form of rows[i]. A bad record drops out alone and the rest keep
        // their order.
        if (!rows[i].list || !prs[i])
            continue;
        if (*rows[i].list == u"mine")
            cached.dashboard.mine.append(std::move(*prs[i]));
        else if (*rows[i].list == u"toReview")
            cached.dashboard.toReview.append(std::move(*prs[i]));
    }
    return cached;
}

void Store::writeDashboard(const Dashboard &dashboard, Date syncedAt)
{
    guardedWrite([&] { writeDashboardTransaction(dashboard, syncedAt); });
}

void Store::writeDashboardTransaction(const Dashboard &dashboard, Date syncedAt)
{
    // IMMEDIATE asks for the write lock at once, so a lock held elsewhere fails here and not
    // halfway through the rows. It stands before the try block because a failed BEGIN leaves
    // nothing to roll back.
    m_connection->exec("BEGIN IMMEDIATE");
    try {
        writeDashboardRows(dashboard, syncedAt);
        m_connection->exec("COMMIT");
    } catch (...) {
        // SQLite may have rolled back by itself after a serious error, in which case this ROLLBACK
        // fails.
        try {
            m_connection->exec("ROLLBACK");
        } catch (const StoreError &) {
            // The first error is the one to report.
        }
        throw;
    }
}

void Store::writeDashboardRows(const Dashboard &dashboard, Date syncedAt)
{
    // The lists are replaced as a whole, so pull requests that are no longer listed disappear. The
    // surrounding transaction keeps readers from seeing the empty table.
    m_connection->run("DELETE FROM pull_requests", {});
    const auto insertList = [this](const QString &list, const QList<PullRequest> &prs) {
        for (qsizetype position = 0; position < prs.size(); ++position) {
            const PullRequest &pr = prs[position];
            // The key is (list, id), so one pull request may be in both lists. A repeat within a
            // list replaces the earlier row: A, B, A leaves B at 1 and A at 2.
            m_connection->run("INSERT OR REPLACE INTO pull_requests (list, position, id, json) VALUES (?, ?, ?, ?)",
                { list, qint64(position), pr.id, JsonWriter::compact(pr.toJson()) });
        }
    };
    insertList(QStringLiteral("mine"), dashboard.mine);
    insertList(QStringLiteral("toReview"), dashboard.toReview);
    m_connection->run("INSERT OR REPLACE INTO sync (id, viewer, synced_at) VALUES (1, ?, ?)",
        { dashboard.viewer, syncedAt.toUnix() });
    // Must follow both inserts: run while pull_requests is still empty, it would delete the
    // details of every pull request.
    m_connection->run("DELETE FROM pr_details WHERE pr_id NOT IN (SELECT id FROM pull_requests)", {});
}

std::optional<Store::Detail> Store::readDetail(const QString &prId)
{
    return guardedRead([this, &prId] { return readDetailRow(prId); });
}

std::optional<Store::Detail> Store::readDetailRow(const QString &prId)
{
    // pr_id is the primary key, so at most one row arrives. Without a row the result is absent; a
    // row holding only a description gives a Detail whose diff and comments are absent.
    std::optional<Detail> detail;
    readRows(*m_connection, !m_hasRead,
        "SELECT head_sha, diff, comments, description_source, description_html FROM pr_details WHERE pr_id = ?",
        { prId }, [&](const SqlStatement &row) {
            // The diff's bytes as stored, also where it came from a text before.
            detail = Detail { row.text(0), row.bytes(1), decoded(row.blob(2), &ReviewComment::decodeList), row.text(3),
                row.text(4) };
        });
    return detail;
}
