/*
 * Tests how the model finds Linear issues named in pull request titles, from the search for an API
 * key to the order in which issues are listed. The fixture scripts the dashboard and Linear's
 * reply before a model starts, and each test picks the keys the World offers. Requests that reach
 * the fake Linear server show whether a lookup took place, what it asked for and which key it
 * carried. Later steps change the reply, the switch or the key on a running model and check which
 * issues stay.
 */
#include "modeltest.h"

#include <QJsonArray>
#include <QSignalSpy>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;
using TestSupport::runTask;
using TestSupport::waitUntil;

namespace {

QJsonObject issue(const QString &identifier, qint64 priority)
{
    return QJsonObject {
        { u"identifier"_qs, identifier },
        { u"title"_qs, QString(u"Issue " + identifier) },
        { u"url"_qs, QString(u"https://linear.app/acme/issue/" + identifier) },
        { u"priority"_qs, priority },
        { u"priorityLabel"_qs, QString(u"P" + QString::number(priority)) },
        { u"state"_qs, QJsonObject { { u"name"_qs, u"Todo"_qs }, { u"type"_qs, u"unstarted"_qs } } },
    };
}

FakeReply issues(const QJsonArray &nodes)
{
    return FakeReply::json(
        QJsonObject { { u"data"_qs, QJsonObject { { u"issues"_qs, QJsonObject { { u"nodes"_qs, nodes } } } } } });
}

// The keys one lookup asked for, as "TEAM-number".
QStringList askedFor(const RecordedRequest &request)
{
    QStringList keys;
    // Each entry of the "or" list names one issue by team key and number: "ENG" and 3 become
    // "ENG-3". The order of the request is kept, and an entry without these fields would show as
    // "-0".
    for (const QJsonValue &filter : request.variables().value(u"filter").toObject().value(u"or").toArray()) {
        const QJsonObject object = filter.toObject();
        keys.append(QString(object.value(u"team").toObject().value(u"key").toObject().value(u"eq").toString() + u'-'
            + QString::number(object.value(u"number").toObject().value(u"eq").toInteger())));
    }
    return keys;
}

}

// A model whose pull requests name Linear issues in their titles.
class LinearTest : public ModelTest
{
protected:
    void SetUp() override
    {
        FakePR first = reviewPR(u"R"_qs, 1);
        first.title = u"ENG-3 and ENG-1 and ENG-2"_qs;
        FakePR second = minePR(u"M"_qs, 2);
        // ENG-3 is named in both titles, to show that it is asked for once.
        second.title = u"ENG-3 again, OPS-9"_qs;
        github.setDashboard(u"me"_qs, { second }, { first });
        // The reply is the same whatever is asked, and it has no OPS-9, so a lookup of four keys
        // finds three issues.
        linearServer.routeGraphQL(
            u"Issues"_qs, issues({ issue(u"ENG-1"_qs, 0), issue(u"ENG-2"_qs, 3), issue(u"ENG-3"_qs, 1) }));
    }

    qsizetype lookups() const { return linearServer.graphQLRequests(u"Issues").size(); }
};

TEST_F(LinearTest, AnEnvironmentKeyLooksTheNamedIssuesUpOnceEach)
{
    // With both keys set, the Authorization header below shows that the environment's key is used.
    world->environmentLinearKey = u"lin_env"_qs;
    world->savedLinearKey = u"lin_saved"_qs;
    startedModel();
    ASSERT_EQ(lookups(), 1);
    const RecordedRequest request = linearServer.graphQLRequests(u"Issues").first();
    // The pull request to review comes first, with its keys in title order; the viewer's own then
    // adds only OPS-9.
    EXPECT_EQ(askedFor(request), (QStringList { u"ENG-3"_qs, u"ENG-1"_qs, u"ENG-2"_qs, u"OPS-9"_qs }));
    EXPECT_EQ(request.header("Authorization"), "lin_env");
    EXPECT_EQ(model->linearIssues().size(), 3);

    QStringList order;
    for (const LinearIssue &found : model->linearIssues(pr(u"R"_qs)))
        order.append(found.identifier);
    // Issues are sorted by priority and not by their place in the title: 1, then 3, and 0 last, as
    // Linear uses 0 for no priority.
    EXPECT_EQ(order, (QStringList { u"ENG-3"_qs, u"ENG-2"_qs, u"ENG-1"_qs }));

    runTask(model->refresh()); // the key is looked for once
    EXPECT_EQ(world->linearKeyLookups, 1);
    EXPECT_EQ(lookups(), 2);
}

TEST_F(LinearTest, TheKeychainIsAskedOnlyWhenLinearIsOn)
{
    world->savedLinearKey = u"lin_saved"_qs;
    startedModel();
    // The fake gives out the saved key only when it is told to ask the keychain, so no request is
    // sent while Linear is off.
    EXPECT_EQ(lookups(), 0);
    EXPECT_TRUE(model->linearIssues().isEmpty());

    QSignalSpy enabled(model.get(), &AppModel::linearEnabledChanged);
    model->setLinearEnabled(true);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_TRUE(AppSettings().linearEnabled());
    ASSERT_TRUE(waitUntil([&] { return model->linearIssues().size() == 3; }));
    EXPECT_EQ(linearServer.graphQLRequests(u"Issues").first().header("Authorization"), "lin_saved");

    // Switching it again clears the issues at once, even to the value it holds.
    model->setLinearEnabled(true);
    // Setting the same value again sends no signal, yet it drops the issues and looks them up
    // anew.
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_TRUE(model->linearIssues().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return model->linearIssues().size() == 3; }));
}

TEST_F(LinearTest, NoNamedIssueMeansNoLookupAtAll)
{
    world->environmentLinearKey = u"lin_env"_qs;
    // The default title names no issue, so the model does not even look for a key.
    github.setDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {});
    startedModel();
    EXPECT_EQ(world->linearKeyLookups, 0);
    EXPECT_EQ(lookups(), 0);
}

TEST_F(LinearTest, AFailedLookupKeepsTheIssuesUntilTheNextSuccess)
{
    world->environmentLinearKey = u"lin_env"_qs;
    startedModel();
    ASSERT_EQ(model->linearIssues().size(), 3);

    linearServer.routeGraphQL(u"Issues"_qs,
        FakeReply::json(
            QJsonObject { { u"errors"_qs, QJsonArray { QJsonObject { { u"message"_qs, u"Rate limited"_qs } } } } },
            429));
    runTask(model->refresh());
    EXPECT_TRUE(model->linearError().has_value());
    EXPECT_EQ(model->linearIssues().size(), 3);

    linearServer.routeGraphQL(u"Issues"_qs, issues({ issue(u"OPS-9"_qs, 2) }));
    runTask(model->refresh());
    EXPECT_EQ(model->linearError(), std::nullopt);
    // A success replaces the whole set and does not add to it: the three ENG issues are gone.
    EXPECT_EQ(model->linearIssues().keys(), QList<QString> { u"OPS-9"_qs });
}

TEST_F(LinearTest, ASavedKeyReloadsAndAnEmptyOneLeavesTheLookupIdle)
{
    startedModel();
    runTask(model->setLinearKey(u"  lin_new  "_qs));
    EXPECT_EQ(world->savedLinearKey, u"lin_new"_qs);
    // The task ends only after the reload, so the issues can be checked without waiting.
    EXPECT_EQ(model->linearIssues().size(), 3);
    EXPECT_EQ(linearServer.graphQLRequests(u"Issues").last().header("Authorization"), "lin_new");

    runTask(model->setLinearKey(QString()));
    // An empty key removes the saved one, and refreshes after that send nothing to Linear.
    EXPECT_EQ(world->savedLinearKey, std::nullopt);
    EXPECT_TRUE(model->linearIssues().isEmpty());
    const qsizetype before = lookups();
    runTask(model->refresh());
    EXPECT_EQ(lookups(), before);
}

TEST_F(LinearTest, AKeyThatCannotBeSavedIsReported)
{
    startedModel();
    destroyModel();
    AppEnvironment failing = environment();
    // Only saving is replaced, so the model is built here by hand; makeModel() would use the
    // ordinary environment.
    failing.linearKeys.save = [](const QString &) { throw MessageError(u"The keychain is locked."_qs); };
    model = std::make_unique<AppModel>(failing);
    runTask(model->setLinearKey(u"lin_new"_qs));
    EXPECT_EQ(model->linearError(), u"The keychain is locked."_qs);
}
