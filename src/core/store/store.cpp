#include "store.h"

#include "background.h"
#include "parallelmap.h"
#include "storeerror.h"
#include "takeresult.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Reads never fail: a failed query ends with the rows handled before the failure.
void readRows(SqlConnection &connection, const char *sql, const QList<SqlValue> &values,
              const std::function<void(const SqlStatement &)> &row)
{
    try {
        connection.query(sql, values, row);
    } catch (const StoreError &) {
    }
}

// A JSON column read as a record: absent when NULL, empty or undecodable.
template <class Decode>
auto decoded(QByteArrayView json, Decode decode) noexcept -> std::optional<decltype(decode(json))>
{
    if (json.isEmpty())
        return std::nullopt;
    try {
        return decode(json);
    } catch (const DecodingError &) {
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
    QByteArray json;
};

}

std::unique_ptr<Store> Store::open(const QString &path)
{
    return std::unique_ptr<Store>(new Store(std::make_unique<SqlConnection>(path)));
}

QString Store::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nimbrel/cache.sqlite";
}

bool Store::createFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(folder).isDir();
}

Store::Store(std::unique_ptr<SqlConnection> connection) : m_connection(std::move(connection))
{
    m_executor.setMaxThreadCount(1);
    m_executor.setExpiryTimeout(-1);
}

Store::~Store()
{
    m_executor.waitForDone();
}

template <class Function>
auto Store::enqueue(Function function)
{
    return takeResult(runInBackground(std::move(function), &m_executor));
}

QCoro::Task<std::optional<Store::CachedDashboard>> Store::dashboard()
{
    return enqueue([this] { return readDashboard(); });
}

QCoro::Task<void> Store::saveDashboard(const Dashboard &dashboard, Date syncedAt)
{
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
        m_connection->run("INSERT INTO pr_details (pr_id, head_sha, diff, comments) VALUES (?1, ?2, ?3, ?4)\n"
                          "ON CONFLICT (pr_id) DO UPDATE SET head_sha = ?2, diff = ?3, comments = ?4",
            { prId, headSha, SqlUtf8Text { diff }, json });
    });
}

QCoro::Task<void> Store::saveComments(const QString &prId, const QList<ReviewComment> &comments)
{
    return enqueue([this, prId, comments] {
        const QByteArray json = ReviewComment::encodeList(comments);
        m_connection->run("UPDATE pr_details SET comments = ? WHERE pr_id = ?", {json, prId});
    });
}

QCoro::Task<void> Store::saveDescription(const QString &prId, const QString &source, const QString &html)
{
    return enqueue([this, prId, source, html] {
        m_connection->run(
            "INSERT INTO pr_details (pr_id, description_source, description_html) VALUES (?1, ?2, ?3)\n"
            "ON CONFLICT (pr_id) DO UPDATE SET description_source = ?2, description_html = ?3",
            {prId, source, html});
    });
}

std::optional<Store::CachedDashboard> Store::readDashboard()
{
    std::optional<QString> viewer;
    double syncedAt = 0;
    readRows(*m_connection, "SELECT viewer, synced_at FROM sync WHERE id = 1", {}, [&](const SqlStatement &row) {
        viewer = row.text(0);
        syncedAt = row.real(1);
    });
    if (!viewer)
        return std::nullopt;

    QList<StoredPullRequest> rows;
    readRows(*m_connection, "SELECT list, json FROM pull_requests ORDER BY list, position", {},
             [&](const SqlStatement &row) { rows.append(StoredPullRequest{row.text(0), row.blob(1).toByteArray()}); });
    // Decoding is most of the work of a start-up read; it runs on several cores.
    QList<std::optional<PullRequest>> prs =
        parallelMap(rows, [](const StoredPullRequest &row) noexcept { return decoded(row.json, decodePullRequest); });

    CachedDashboard cached{Dashboard{*viewer, {}, {}}, Date::fromUnix(syncedAt)};
    for (qsizetype i = 0; i < rows.size(); ++i) {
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
    m_connection->exec("BEGIN IMMEDIATE");
    try {
        writeDashboardRows(dashboard, syncedAt);
        m_connection->exec("COMMIT");
    } catch (...) {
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
    m_connection->run("DELETE FROM pull_requests", {});
    const auto insertList = [this](const QString &list, const QList<PullRequest> &prs) {
        for (qsizetype position = 0; position < prs.size(); ++position) {
            const PullRequest &pr = prs[position];
            m_connection->run("INSERT OR REPLACE INTO pull_requests (list, position, id, json) VALUES (?, ?, ?, ?)",
                              {list, qint64(position), pr.id, JsonWriter::compact(pr.toJson())});
        }
    };
    insertList(QStringLiteral("mine"), dashboard.mine);
    insertList(QStringLiteral("toReview"), dashboard.toReview);
    m_connection->run("INSERT OR REPLACE INTO sync (id, viewer, synced_at) VALUES (1, ?, ?)",
                      {dashboard.viewer, syncedAt.toUnix()});
    m_connection->run("DELETE FROM pr_details WHERE pr_id NOT IN (SELECT id FROM pull_requests)", {});
}

std::optional<Store::Detail> Store::readDetail(const QString &prId)
{
    std::optional<Detail> detail;
    readRows(*m_connection,
        "SELECT head_sha, diff, comments, description_source, description_html FROM pr_details WHERE pr_id = ?",
        { prId }, [&](const SqlStatement &row) {
            // The diff's bytes as stored, also where it came from a text before.
            detail = Detail { row.text(0), row.bytes(1), decoded(row.blob(2), &ReviewComment::decodeList), row.text(3),
                row.text(4) };
        });
    return detail;
}
