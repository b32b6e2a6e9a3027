/*
 * Provides the shared fixture for the GitHub client tests: a fake server, a client pointed at it,
 * a sample pull request, fixture files and a helper for expected errors. A test scripts routes on
 * the server, then runs the client's tasks against them.
 */
#pragma once

#include "fakehttpserver.h"
#include "githubclient.h"
#include "taskrunner.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// Readable test failures for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A GitHub client talking to a fake GitHub on 127.0.0.1.
class GitHubTest : public ::testing::Test
{
protected:
    static constexpr char token[] = "ghp_testtoken123";

    static QByteArray fixture(const char *name)
    {
        QFile file(QString::fromUtf8(GITHUB_FIXTURES) + u'/' + QString::fromUtf8(name));
        // Throwing ends the test at once; an empty array would surface later as a puzzling
        // decoding failure.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("missing fixture ") + name);
        return file.readAll();
    }

    static PullRequest pullRequest()
    {
        PullRequest pr;
        pr.id = QStringLiteral("PR_kwDOAAABc85aAAAq");
        pr.number = 42;
        pr.repo = QStringLiteral("octo/tools");
        pr.headSha = QStringLiteral("5f1c0e9d8c7b6a5f4e3d2c1b0a9f8e7d6c5b4a3f");
        return pr;
    }

    // Runs a task that must fail with E and gives the error's text.
    template<class E, class T>
    static QString failure(QCoro::Task<T> task)
    {
        // Only E is caught, so an error of an unrelated type escapes and fails the test.
        try {
            TestSupport::runTask(std::move(task));
        } catch (const E &error) {
            return error.description();
        }
        ADD_FAILURE() << "the task did not fail as expected";
        return {};
    }

    TestSupport::FakeHttpServer server;
    // Needs server.url(), so the server has to stay declared above it.
    GitHubClient client { QString::fromLatin1(token), server.url() };
};
