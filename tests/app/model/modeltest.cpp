/*
 * The fixture the model tests share: it builds an AppModel that talks to fake servers, a temporary
 * folder and a World object instead of the real desktop. The constructor redirects the settings
 * and Linear's address before there is a model, and environment() turns the World into the
 * callbacks the model uses. The cache helpers write through a store of their own, so a test calls
 * them before it creates the model that should start from that cache. startedModel() returns after
 * the first refresh, and destroyModel() lets a running one settle first.
 */
#include "modeltest.h"

#include "settingswriter.h"
#include "store.h"

#include <QFile>
#include <QSettings>

namespace {

QList<PullRequest> mapped(const QList<FakePR> &prs)
{
    QList<PullRequest> out;
    for (const FakePR &pr : prs)
        out.append(pr.toPullRequest());
    return out;
}

}

ReviewComment cachedComment(qint64 id, QString body)
{
    ReviewComment comment;
    comment.id = id;
    comment.path = QStringLiteral("src/file0.txt");
    comment.line = 2;
    comment.body = std::move(body);
    comment.author = QStringLiteral("bob");
    // This is 2024-05-01T10:00:00Z, the default time of FakeGitHub::comment(), whose path, line
    // and author are repeated here too.
    comment.createdAt = Date::fromUnix(1714557600);
    return comment;
}

FakePR minePR(const QString &id, qint64 number)
{
    FakePR pr;
    pr.id = id;
    pr.number = number;
    pr.headRef = QStringLiteral("branch-") + id;
    pr.reviewers = { QStringLiteral("carol") };
    return pr;
}

FakePR reviewPR(const QString &id, qint64 number)
{
    FakePR pr = minePR(id, number);
    pr.author = QStringLiteral("dave");
    // The default viewer is "me", so a review by "me" is what puts this one on the list to review.
    pr.reviewers = { QStringLiteral("me") };
    return pr;
}

ModelTest::ModelTest()
    : m_previousLinearOrigin(qgetenv("NIMBREL_LINEAR_API_URL"))
{
    // QSettings applies the path only to objects created later, so this has to run before the
    // first model or settings object.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
    qputenv("NIMBREL_LINEAR_API_URL", linearServer.url().toString().toUtf8());
}

ModelTest::~ModelTest()
{
    // The model goes while the fake servers, which are members, still exist to answer its last
    // requests.
    destroyModel();
    qputenv("NIMBREL_LINEAR_API_URL", m_previousLinearOrigin);
}

AppEnvironment ModelTest::environment()
{
    AppEnvironment environment;
    environment.githubOrigin = githubServer.url();
    // The callbacks hold their own share of the World, so they stay valid even if one runs after
    // the fixture is gone.
    const std::shared_ptr<World> world = this->world;
    environment.discoverGitHubToken = [world] { return world->token; };
    environment.now = [world] { return world->now; };
    environment.openUrl = [world](const QUrl &url) {
        world->opened.append(url);
        return world->browser;
    };
    environment.presentReviewWindow = [world] { ++world->windowPresented; };
    environment.linearKeys.discover = [world](bool keychain) {
        // Each search counts, also one that finds nothing, so tests can tell that no search was
        // made.
        ++world->linearKeyLookups;
        return world->environmentLinearKey ? world->environmentLinearKey
                                           : (keychain ? world->savedLinearKey : std::nullopt);
    };
    environment.linearKeys.save = [world](const QString &key) {
        // A key of blanks only counts as empty and clears the saved one; "  lin_new  " is stored
        // as "lin_new".
        const QString trimmed = key.trimmed();
        world->savedLinearKey = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    };
    environment.agentLaunchWait = agentWait;
    environment.cachePath = cachePath();
    environment.refreshInterval = refreshInterval;
    environment.requestTimeout = requestTimeout;
    return environment;
}

AppModel &ModelTest::makeModel()
{
    model = std::make_unique<AppModel>(environment());
    return *model;
}

AppModel &ModelTest::startedModel()
{
    // The count is taken before the model exists, so searches of an earlier model do not pass for
    // its first refresh. Waiting for isRefreshing() alone could succeed before that refresh has
    // begun.
    const qsizetype searched = github.searchCount();
    makeModel();
    const bool started
        = TestSupport::waitUntil([&] { return github.searchCount() > searched && !model->isRefreshing(); });
    // A fatal assertion needs a function that returns void, so this one only records the failure
    // and goes on.
    EXPECT_TRUE(started) << "the first refresh did not end";
    return *model;
}

void ModelTest::destroyModel()
{
    if (!model)
        return;
    // Let what is on its way settle, so that nothing waits on a model that is gone.
    TestSupport::waitUntil([&] { return !model->isRefreshing(); }, 3000);
    // The model is destroyed even when the wait runs out after three seconds.
    model.reset();
}

void ModelTest::cacheDashboard(
    const QString &viewer, const QList<FakePR> &mine, const QList<FakePR> &toReview, Date syncedAt)
{
    Store::createFolder(cachePath());
    const std::unique_ptr<Store> store = Store::open(cachePath());
    const Dashboard dashboard { viewer, mapped(mine), mapped(toReview) };
    TestSupport::runTask(store->saveDashboard(dashboard, syncedAt));
}

void ModelTest::cacheDiff(const FakePR &pr, const QByteArray &diff, const QList<ReviewComment> &comments)
{
    Store::createFolder(cachePath());
    const std::unique_ptr<Store> store = Store::open(cachePath());
    // The diff is stored under the head commit of the FakePR given; with another commit than the
    // dashboard's, the model does not show it.
    TestSupport::runTask(store->saveDiff(pr.id, pr.headSha, diff, comments));
}

void ModelTest::cacheDescription(const QString &prID, const QString &source, const QString &html)
{
    Store::createFolder(cachePath());
    const std::unique_ptr<Store> store = Store::open(cachePath());
    TestSupport::runTask(store->saveDescription(prID, source, html));
}

PullRequest ModelTest::pr(const QString &id) const
{
    const std::optional<PullRequest> found = model->pr(id);
    if (!found)
        throw std::runtime_error("no such pull request on the dashboard");
    return *found;
}

bool ModelTest::savesSettings(const std::function<void()> &write)
{
    // Writes still under way from before could otherwise create the file again after it is
    // removed.
    SettingsWriter::waitForWrites();
    const QString path = QSettings(QStringLiteral("Nimbrel"), QStringLiteral("Nimbrel")).fileName();
    QFile::remove(path);
    // If the old file cannot be removed, finding it later would prove nothing, so the answer is
    // false.
    if (QFile::exists(path))
        return false;
    write();
    SettingsWriter::waitForWrites();
    return QFile::exists(path);
}
