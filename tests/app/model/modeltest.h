#pragma once

#include "appmodel.h"
#include "fakegithub.h"
#include "fakehttpserver.h"
#include "taskrunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// An application model in a world of its own: settings and cache in a temporary folder, a
// fake GitHub and a fake Linear on 127.0.0.1, a token and Linear keys the test hands out, a
// clock that moves only when told, and a browser and a window that only record.
class ModelTest : public ::testing::Test
{
protected:
    ModelTest();
    ~ModelTest() override;

    AppEnvironment environment();
    // Makes the model; its start sequence runs while the test waits.
    AppModel &makeModel();
    // Makes the model and waits for its first refresh to end.
    AppModel &startedModel();
    void destroyModel();

    // Puts a dashboard into the cache file, as an earlier run would have left it.
    void cacheDashboard(const QString &viewer, const QList<FakePR> &mine, const QList<FakePR> &toReview, Date syncedAt);
    // Puts the diff and comments of a head commit into the cache file.
    void cacheDiff(const FakePR &pr, const QByteArray &diff, const QList<ReviewComment> &comments);
    void cacheDescription(const QString &prID, const QString &source, const QString &html);

    // The model's pull request with that id (which must be on the dashboard).
    PullRequest pr(const QString &id) const;
    // Runs the task to its end and gives the text of the error it raised, or nothing.
    template<class T>
    static std::optional<QString> failureOf(QCoro::Task<T> task)
    {
        try {
            TestSupport::runTask(std::move(task));
        } catch (const Error &error) {
            return error.description();
        }
        return std::nullopt;
    }

    QString cachePath() const { return dir.path() + QStringLiteral("/data/Nimbrel/cache.sqlite"); }
    // Whether `write` saves the settings file: the file is taken away before it, and looked for
    // once every write handed over has finished.
    static bool savesSettings(const std::function<void()> &write);

    QTemporaryDir dir;
    TestSupport::FakeHttpServer githubServer;
    TestSupport::FakeHttpServer linearServer;
    FakeGitHub github { githubServer };

    // What the environment hands out; the lambdas read these when the model asks.
    struct World
    {
        std::optional<QString> token = QStringLiteral("ghp_test");
        Date now = Date::fromUnix(1714557600); // 2024-05-01 10:00 UTC
        bool browser = true;
        QList<QUrl> opened;
        int windowPresented = 0;
        std::optional<QString> environmentLinearKey;
        std::optional<QString> savedLinearKey;
        int linearKeyLookups = 0;
    };
    std::shared_ptr<World> world = std::make_shared<World>();
    std::chrono::milliseconds refreshInterval { std::chrono::minutes(1) };
    std::chrono::milliseconds requestTimeout { std::chrono::minutes(1) };
    std::chrono::milliseconds agentWait { std::chrono::seconds(3) };
    std::unique_ptr<AppModel> model;

private:
    QByteArray m_previousLinearOrigin;
};

// A posted comment as the cache keeps it.
ReviewComment cachedComment(qint64 id, QString body);

// Shorthand: a pull request of the user's own, or awaiting the user's review.
FakePR minePR(const QString &id, qint64 number);
FakePR reviewPR(const QString &id, qint64 number);
