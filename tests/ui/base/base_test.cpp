/*
 * Tests small helpers that the views share: logging categories, plain-text labels and tooltips,
 * the opening of links, and the status of a running action. Logging rules and link handlers belong
 * to the whole process, so the tests that set them also reset them at their end. The action tests
 * use short timer-based coroutines and wait for them to finish.
 */
#include "actionstatus.h"
#include "error.h"
#include "linkrecorder.h"
#include "links.h"
#include "logging.h"
#include "plaintext.h"
#include "taskrunner.h"
#include "uilog.h"

#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(Logging, DebugMessagesStayOffUnlessTheRulesTurnThemOn)
{
    // Rules from the environment would override the defaults that are checked here.
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        GTEST_SKIP() << "the environment sets the logging rules";
    const QList<const QLoggingCategory *> categories { &lcUi(), &lcStore(), &lcLinear(), &lcModel() };
    for (const QLoggingCategory *category : categories) {
        EXPECT_FALSE(category->isDebugEnabled()) << category->categoryName();
        EXPECT_TRUE(category->isInfoEnabled()) << category->categoryName();
        EXPECT_TRUE(category->isWarningEnabled()) << category->categoryName();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("nimbrel.*.debug=true"));
    for (const QLoggingCategory *category : categories)
        EXPECT_TRUE(category->isDebugEnabled()) << category->categoryName();
    QLoggingCategory::setFilterRules(QString());
}

TEST(PlainText, LabelsAndTooltipsShowMarkupVerbatim)
{
    const QString hostile = QStringLiteral("<b>bold</b> <img src=file:///etc/passwd> & more\nline two");
    std::unique_ptr<QLabel> label(PlainText::label(hostile));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QTextDocument document;
    // The tooltip is rendered as HTML and read back as text, so the comparison is with what a user
    // would see: the tags must come out as typed and the line break must survive.
    document.setHtml(PlainText::toolTip(hostile));
    EXPECT_EQ(document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), hostile);
    EXPECT_TRUE(PlainText::toolTip(QString()).isEmpty());
}

TEST(Links, OnlyWebAddressesAreOpened)
{
    LinkRecorder recorder;
    // The refused schemes get the recorder as well, so a link let through by mistake is recorded
    // and fails the test instead of starting a program.
    for (const char *scheme : { "http", "https", "file", "javascript", "ssh", "mailto" })
        QDesktopServices::setUrlHandler(QString::fromUtf8(scheme), &recorder, "open");
    for (const char *link : { "https://github.com/acme/app/pull/1", "HTTP://example.com/a", "file:///etc/passwd",
             "javascript:alert(1)", "ssh://host/x", "mailto:a@b.c", "https://", "not a link" })
        Links::openWebLink(QUrl(QString::fromUtf8(link)));
    EXPECT_EQ(recorder.opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://github.com/acme/app/pull/1")),
            QUrl(QStringLiteral("HTTP://example.com/a")) }));
    // The recorder is a local, and a handler left registered would point to a destroyed object.
    for (const char *scheme : { "http", "https", "file", "javascript", "ssh", "mailto" })
        QDesktopServices::unsetUrlHandler(QString::fromUtf8(scheme));
}

QCoro::Task<> failing()
{
    // The pause makes the task suspend before it throws, so the caller can see the status busy.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw MessageError(QStringLiteral("Pull request is not mergeable"));
}

QCoro::Task<> succeeding()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
}

TEST(ActionStatus, BusyWhileRunningThenTheFailureText)
{
    ActionStatus status;
    status.run(failing());
    EXPECT_TRUE(status.busy());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !status.busy(); }));
    EXPECT_EQ(status.error(), QStringLiteral("Pull request is not mergeable"));

    bool succeeded = false;
    status.run(succeeding(), [&] { succeeded = true; });
    // Starting another action clears the previous error at once, before the new one has ended.
    EXPECT_FALSE(status.error());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return succeeded; }));
    EXPECT_FALSE(status.busy());
    EXPECT_FALSE(status.error());
}

TEST(ActionStatus, ATaskOutlivesItsView)
{
    bool finished = false;
    // The flag is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures live in the lambda object.
    auto action = [](bool *finished) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        *finished = true;
    };
    {
        // The status is destroyed at the end of this block, while the action is still in its 20 ms
        // sleep; the action must run on and set the flag.
        ActionStatus status;
        status.run(action(&finished));
    }
    EXPECT_TRUE(TestSupport::waitUntil([&] { return finished; }));
}

}
