#pragma once

#include "fakehttpserver.h"
#include "pullrequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One pull request as the fake GitHub reports it.
struct FakePR
{
    QString id;
    qint64 number = 1;
    QString repo = QStringLiteral("acme/app");
    QString author = QStringLiteral("me");
    QString title = QStringLiteral("A change");
    QString body;
    QString headRef = QStringLiteral("feature");
    QString baseRef = QStringLiteral("main");
    QString headSha = QStringLiteral("sha-1");
    QString mergeable = QStringLiteral("MERGEABLE");
    QString mergeState = QStringLiteral("CLEAN");
    QString reviewDecision;
    QStringList reviewers;
    QStringList reviewedBy; // authors of "COMMENTED" reviews
    bool isDraft = false;
    QString updatedAt = QStringLiteral("2024-05-01T10:00:00Z");
    QStringList labels;
    qint64 additions = 0;
    qint64 deletions = 0;
    qint64 changedFiles = 0;
    QStringList approvedBy; // authors of "APPROVED" reviews
    // The head commit's check rollup: its state ("SUCCESS", "FAILURE", "PENDING") and its
    // runs as check-run name and conclusion (empty for one still running); none without a state.
    QString checksState;
    QList<std::pair<QString, QString>> checkRuns;

    // The GraphQL node of the dashboard search.
    QJsonObject node() const;
    // The pull request the search makes of it.
    PullRequest toPullRequest() const;
};

// A scripted GitHub on a fake HTTP server: the dashboard searches, each pull request's
// checks, diff, review comments and rendered description, and the edits.
class FakeGitHub
{
public:
    explicit FakeGitHub(TestSupport::FakeHttpServer &server);

    // Both searches answer from these lists until they change.
    void setDashboard(QString viewer, QList<FakePR> mine, QList<FakePR> toReview);
    // Both searches fail with this reply; a null reply restores the dashboard.
    void setSearchReply(std::optional<TestSupport::FakeReply> reply) { m_searchReply = std::move(reply); }
    void holdSearches(bool hold) { m_holdSearches = hold; }
    // How many dashboards were searched (own searches).
    qsizetype searchCount() const;

    void serveDiff(const FakePR &pr, QByteArray diff, bool held = false);
    void serveComments(const FakePR &pr, QJsonArray comments);
    void serveChecks(const QString &prID, QString rollupState);
    void serveBody(const QString &prID, QString html);
    // Any request to the path answers with this status and message.
    void fail(QByteArray method, const QString &path, int status, QByteArray message = "Validation Failed");
    void answer(QByteArray method, const QString &path, TestSupport::FakeReply reply);

    static QString pullPath(const FakePR &pr, QStringView rest = {});
    static QJsonObject comment(qint64 id, QString body, std::optional<qint64> inReplyTo = std::nullopt,
        QString createdAt = QStringLiteral("2024-05-01T10:00:00Z"));
    // A unified diff of `files` files, each with one changed line carrying `marker`.
    static QByteArray diff(int files, QStringView marker);

private:
    TestSupport::FakeReply searchReply(const TestSupport::RecordedRequest &request) const;

    TestSupport::FakeHttpServer &m_server;
    QString m_viewer = QStringLiteral("me");
    QList<FakePR> m_mine;
    QList<FakePR> m_toReview;
    std::optional<TestSupport::FakeReply> m_searchReply;
    bool m_holdSearches = false;
    QHash<QString, QString> m_checks;
    QHash<QString, QString> m_bodies;
};
